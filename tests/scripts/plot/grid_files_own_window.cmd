* Confined uniform flow: the head is h = 25 - 0.005 (x + 2000).  After a
* solve there is no grid: the writers say so and write no file.  A grid
* computed on one window and written after WIND changed it is written on
* the window it was computed on.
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
GRID
AWRI
GRID
none.asc
RETU
SWRI
GRID
none.grd
RETU
WRIT
none.txt
RETU
WIND -100 -100 100 100
GRID
HEAD
GRID 4
WIND 0 0 1000 1000
GRID
AWRI
GRID
g4.asc
RETU
SWRI
GRID
g4.grd
RETU
WRIT
g4.txt
RETU
