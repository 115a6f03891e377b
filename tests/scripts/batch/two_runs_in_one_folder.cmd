* Run A grids the heads of its model; while it waits, run B, started in the
* same folder, grids its own (another reference head); then A writes its
* grid as A.asc and as the binary grid file A.grd, and checks a head.  This
* run is A alone; the test's first step runs A and B together, and A's
* files and lines are the same as here: no run reads the other's grid.
AQUI
PERM 10
THIC 10
BASE 0
RETU
GIVE
UNIF 0.5 0
RETU
REFE
-2000 0 25
RETU
SOLV
WIND -100 -100 100 100
GRID
HEAD
GRID 4
* Here run B runs.
GRID
AWRI
GRID
A.asc
RETU
RETU
SAVE
G
A.grd
CHECK
HEAD 0 0
RETU
STOP
