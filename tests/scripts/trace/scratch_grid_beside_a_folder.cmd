* TRACE keeps the grid in a scratch file of the run's own while pathlines
* use the grid's storage: a folder named TVDFLT.GRD in the working folder
* does not stop it, and after the pathlines the grid is there to write.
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
