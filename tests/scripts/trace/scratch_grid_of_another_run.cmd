* TRACE cannot keep this run's grid in its scratch file: at the end of the
* cursor phase the grid is gone, not taken from the file another run left.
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
WIND -200 -200 200 200
GRID
HEAD
GRID 2
TRAC
CURS OFF
STAR
-50 0 TRAC 2
CONT
RETU
GRID
AWRI
GRID
leftover.asc
RETU
RETU
PLOT
GRID
GRID 2
GRID
AWRI
GRID
heads.asc
RETU
RETU
STOP
