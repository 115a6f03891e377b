* A well-area element entered, then RESET of the module answered NO: nothing
* changes, so RETURN sets up the well entered in the same visit (before, the
* answer cleared the mark of the change and the well was never set up: its
* heads differed from those of the model entered without the question, also
* after SOLV).
AQUI
LAYE 1
PERM 10
THIC 20
BASE 0
LAYE 2
PERM 10
THIC 20
BASE -30
LAYE 3
PERM 10
THIC 20
BASE -60
LAYE 1
RETU
POLY
INPU Z1
0 0
100 0
100 100
0 100
RETURN
RETU
GIVE
UNIF 0.5 0
RETU
REFE
-2000 0 25
-2000 0 25
-2000 0 25
RETU
WIND -1000 -1000 1000 1000
WARE
POLY Z1
WELL
50 50 100 0.3
RESI 100
BOUN 1
RESI 200
BOUN 2
RETU
RESE
NO
RETU
CHECK
HEAD 45 50
RETU
SOLV
CHECK
HEAD 45 50
RETU
