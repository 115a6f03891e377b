* Model A with four density points, solved.  VDEN RESE answered YES
* leaves no point: the heads warn until the next solve, and the density
* and the fresh-water head are those of the model that never had points
* (a density of 1000, the fresh-water head equal to the head).
AQUI
PERM 10
THIC 20
BASE 0
PORO 0.25
RETU
GIVE
UNIF 0.5 0
RETU
REFE
1000 0 30
RETU
WELL
GIVE
0 0 100 0.2
RETU
VDEN
INPU
5 0 2 1020
80 60 2 1010
-50 -60 2 1015
150 0 5 1030
RETURN
SOLV
CHECK
HEAD 40 20
DENS 40 20 2
FWHE 40 20 2
RETU
VDEN
RESE
NO
RESE
YES
RETU
CHECK
HEAD 40 20
DENS 40 20 2
FWHE 40 20 2
RETU
SOLV
CHECK
HEAD 40 20
DENS 40 20 2
FWHE 40 20 2
RETU
