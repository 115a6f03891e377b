* TRACE keeps the grid in its scratch file while pathlines use the grid's
* storage; when the file cannot be written the user is told that there is
* no grid after the pathlines (before, TRACE said nothing and the grid was
* gone).
AQUI
PERM 10
THIC 20
BASE 0
RETU
GIVE
UNIF 0.5 0
RETU
REFE
-2000 0 25
RETU
WIND -1000 -1000 1000 1000
SOLV
GRID
HEAD
GRID 2
RETU
TRAC
CURS OFF
STAR
-400 50 TRAC 5
CONT
RETU
GRID
AWRI
GRID
after_trace.asc
RETU
RETU
