* A given varel's strength typed in CHECK's VAREL module: the same value
* leaves every head as it was (before, the set-up it runs dropped the solved
* strengths of the resistance varels); another value is a change of the
* model like any other (the grid made before is written with the warning).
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
POLY
INPU SQ
-100 -100
100 -100
100 100
-100 100
RETURN
RETU
POLY
INPU GQ
300 300
400 300
400 400
300 400
RETURN
RETU
VARE
POLY SQ
RESI
-50 -50 50 12
50 -50 50 12
50 50 50 12
-50 50 50 12
0 0 50 12
POLY GQ
GIVE
320 320 0.001
380 380 0.002
RETU
SOLV
GRID
HEAD
GRID 4
RETU
CHECK
HEAD -200 -200
HEAD 350 350
VARE
INPU 6 0.001
RETU
HEAD -200 -200
HEAD 350 350
RETU
GRID
AWRI
GRID
same.asc
RETU
RETU
CHECK
VARE
INPU 6 0.003
RETU
HEAD -200 -200
HEAD 350 350
RETU
GRID
AWRI
GRID
other.asc
RETU
RETU
