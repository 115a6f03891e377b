* A reference point entered again, even the same one, sets its layer's
* constant to 0 until the next solve (it was solved before): every head until
* then is that of a model that was not solved, and the results say so; the
* grid made before is written with the warning that the model changed.
* SOLV gives the heads of before.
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
HEAD
100 100 22 0.3
RETU
SOLV
GRID
HEAD
GRID 2
RETU
CHECK
HEAD 500 500
RETU
REFE
-2000 0 25
RETU
CHECK
HEAD 500 500
RETU
GRID
AWRI
GRID
before.asc
RETU
HEAD
GRID 2
RETU
SOLV
CHECK
HEAD 500 500
RETU
