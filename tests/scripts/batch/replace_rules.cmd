* SAVE and AWRI to a name that is a folder: the write fails, with the
* reason on standard error and status 4.  AWRI over an existing grid file
* replaces it with one of the same owner, group and mode.
SWIT
OVER ON
RETU
AQUI
PERM 10
THIC 20
BASE 0
RETU
REFE
-2000 0 25
RETU
WELL
GIVE
0 0 100 0.2
RETU
SOLV
SAVE
S
sol.dir
WIND -100 -100 100 100
GRID
HEAD
GRID 3
GRID
AWRI
GRID
grid.dir
GRID
heads.asc
RETU
RETU
