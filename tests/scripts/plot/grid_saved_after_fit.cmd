* An aquitard fit after GRID uses the work storage that holds the grid's
* values: SAVE of the grid and DIFGRID take the values as they were made
* (the grid file saved after the fit holds the heads of before.asc; the
* grid less its file saved before the fit is zero), with the warning that
* the model changed since.
AQUI
PERM 10
THIC 10
BASE 0
POLY
INPU LENS
0 400
0 700
400 700
400 400
RETURN
RETU
GIVE
UNIF 0.5 0
RETU
REFE
-2000 0 25
RETU
SOLV
WIND -1000 -1000 1000 1000
GRID
HEAD
GRID 10
GRID
AWRI
GRID
before.asc
RETU
RETU
SAVE
G
before.grd
ATAR
POLY LENS
RRES
100 500 50
300 600 60
RETU
SAVE
G
saved.grd
READ
D
before.grd
GRID
AWRI
GRID
difference.asc
RETU
RETU
READ
G
saved.grd
GRID
AWRI
GRID
read.asc
RETU
RETU
STOP
