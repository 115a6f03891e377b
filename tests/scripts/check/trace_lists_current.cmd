* CHECK's TRACE takes the tracing element lists from the model as it
* stands, not from the last TRACE run: a well added after the run is found
* at a point 0.1 m from it (no pathline may start there), and the wells
* deleted by a reset are no longer listed.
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
GIVE
0 0 100
RETU
SOLV
TRAC
CURS OFF
STAR
-400 50 TRAC 5
CONT
RETU
WELL
GIVE
200 200 100
RETU
SOLV
CHECK
TRAC
FUNC 200.1 200 10
ELEM
RETU
RETU
WELL
RESE
YES
RETU
CHECK
TRAC
ELEM
RETU
RETU
