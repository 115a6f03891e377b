* A solve aborted by the layer check (a second layer put in use by
* REFERENCE with its start geometry overlaps the first): the strengths are
* those of the one-layer model, which is no solution of the model as it
* stands, so CHECK, GRID and the solution saved refuse (before, layer 2's
* head printed as its base and GRID computed).
AQUI
PERM 10
THIC 20
BASE -100
RETU
GIVE
UNIF 0.5 0
RETU
REFE
-2000 0 25
RETU
WIND -1000 -1000 1000 1000
AREL
LEAK
-50 -50 50 -50 50 50 -50 50
RETU
SOLV
REFE
LAYE 2
-2000 0 25
RETU
SOLV
CHECK
LAYE 2
HEAD 0 0
RETU
GRID
HEAD
GRID 2
SAVE
S
layers.sol
READ
S
layers.sol
CHECK
HEAD 0 0
RETU
