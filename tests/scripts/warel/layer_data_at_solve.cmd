* The layer data of a well-area element's layers (conductivity and
* thickness at the well) are taken again at the solve: the conductivity of
* layer 1 changed after the element was entered gives the heads of the
* model that had it from the start (before, the element kept the data of
* its entry).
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
RETU
AQUI
LAYE 1
PERM 50
RETU
SOLV
CHECK
HEAD 45 50
LAYE 2
HEAD 45 50
HEAD 60 50
RETU
