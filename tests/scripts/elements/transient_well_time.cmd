* A transient well takes the conductivity and thickness of the aquifer as
* it stands at the solve (its entry fixed them before: the same final model
* gave other heads when PERM came after the well).  The model time moved by
* TIME, of the interpreter or of TRACE, changes the heads of the transient
* well: the grid made at the time before is written with the warning that
* the model changed.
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
WELL
TWEL
-100 -100
500 0.3 0 0.2
RETU
AQUI
PERM 20
RETU
TIME 10
SOLV
CHECK
HEAD -80 -100
RETU
GRID
HEAD
GRID 2
RETU
TIME 100
CHECK
HEAD -80 -100
RETU
GRID
AWRI
GRID
time_100.asc
RETU
HEAD
GRID 2
RETU
TRAC
TIME 50
RETU
GRID
AWRI
GRID
time_50.asc
RETU
RETU
CHECK
TIME
RETU
