* A reference line for a third layer puts the layer in use with its start
* geometry (base -22, thickness 10), which overlaps layer 2 (base -30): the
* separating boundary between them would be -30 - (-22) - 10 = -18 thick.
* SOLV and ZSOL refuse the model with the AQUIFER module's message; once
* the third layer is given its own base and thickness the model solves.
TITL
Two aquifers
AQUI
PERM 10
THIC 20
BASE 0
LAYE 2
PERM 5
THIC 10
BASE -30
LAYE 1
RETU
GIVE
UNIF 0.5 0
RETU
WELL
GIVE
400 0 500 0.2 [supply1]
LAYE 2
GIVE
300 -100 200 0.2 [deep1]
RETU
REFE
LAYE 1
-2000 0 25
-2000 0 24
-2000 0 23
RETU
SOLV
ZSOL
AQUI
LAYE 3
BASE -50
THIC 15
LAYE 1
RETU
SOLV
CHECK
LAYE 2
HEAD 300 -99.8
LAYE 3
BASE 0 0
THIC 0 0
RETU
