* A reference point moved onto a head well's control point after a solve
* conflicts with it: the next solve says which points coincide and refuses.
* The solve before checked its coinciding points (a resistance area element's
* control point is on the well's, which does not conflict with it): the
* reference point's change brings the check back.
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
WELL
HEAD
500000 6000000 22 0.3
RETU
AREL
RESI
499950.3 5999950 500050.3 5999950 500050.3 6000050 499950.3 6000050 10 24
RETU
SOLV
REFE
500000.3 6000000 25
RETU
SOLV
CHECK
HEAD 500100 6000000
RETU
STOP
