* TRACE keeps this run's grid in a scratch file of the run's own: at the end
* of the cursor phase the grid is back, not taken from the file "TVDFLT.GRD"
* another program left in the folder, which is not written either.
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
GRID
GRID 2
GRID
AWRI
GRID
heads.asc
RETU
RETU
STOP
