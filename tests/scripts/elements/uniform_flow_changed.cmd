* A uniform flow changed after the solve acts at once, but the reference
* head is met only after the next solve: every result until then is that of
* a model that was not solved and says so, and the grid made before is
* written with the warning that the model changed.  The same flow entered
* again changes nothing.
AQUI
PERM 10
THIC 20
BASE 0
RETU
GIVE
UNIF 0.5 0
RETU
REFE
498000 6000000 25
RETU
WIND 499000 5999000 501000 6001000
WELL
HEAD
500100 6000100 22 0.3
RETU
SOLV
GRID
HEAD
GRID 2
RETU
GIVE
UNIF 0.5 0
RETU
CHECK
HEAD 500500 6000500
RETU
GIVE
UNIF 0.5 20
RETU
CHECK
HEAD 500500 6000500
RETU
GRID
AWRI
GRID
before.asc
RETU
RETU
SOLV
CHECK
HEAD 500500 6000500
RETU
STOP
