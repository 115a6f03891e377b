* TRACE's own grid (the potential) takes the place of the grid in memory
* and in the default grid file; the grid of heads comes back when the
* cursor phase ends, and its files hold the heads of uniform flow,
* h = 25 - 0.005 (x + 2000), not the potentials of TRACE's grid.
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
TRAC
CURS OFF
GRID
POTE
GRID 4
STAR
-50 0 TRAC 2
CONT
RETU
GRID
AWRI
GRID
heads.asc
RETU
RETU
STOP
