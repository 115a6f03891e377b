* A READ of a file that is not a solution file (a text note) is refused
* and leaves the model and the session as they were: the current layer
* (2, in the banners), the leakage boundary (the lower one: the leakage
* grid under the pond in layer 1 is that of its base, 0, not the pond's
* infiltration at its top), the window and the heads; no reset line is
* written.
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
POND
-300 -300 60 -0.01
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
RETU
SOLV
LAYE 2
LKUP OFF
WIND -500 -1000 1500 1000
CHECK
HEAD 300 -99.8
LAYE 1
HEAD 400 0.2
RETU
READ
s
notes.txt
WIND
CHECK
HEAD 300 -99.8
LAYE 1
HEAD 400 0.2
RETU
LAYE 1
WIND -310 -310 -290 -290
GRID
LEAK
GRID 2
GRID
AWRI
GRID
leakage.asc
RETU
RETU
