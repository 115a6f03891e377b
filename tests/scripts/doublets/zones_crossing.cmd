* A zone across the corner of another, smaller than it, so that the
* overlap takes its conductivity: each side is cut where the other zone's
* side crosses it, the pieces inside the smaller zone join equal
* conductivities, and the head is the same on both sides of every piece.
AQUI
PERM 10
THIC 20
BASE 0
POLY
INPU ZA
0 0
400 0
400 400
0 400
RETURN
PERM 100 100 50
POLY
INPU ZB
200 200
500 200
500 500
200 500
RETURN
PERM 450 450 2
RETU
GIVE
UNIF 0.5 30
RETU
REFE
-3000 0 60
RETU
SOLV
CHECK
HEAD 399.95 100
HEAD 400.05 100
HEAD 399.95 300
HEAD 400.05 300
HEAD 300 199.95
HEAD 300 200.05
HEAD 450 199.95
HEAD 450 200.05
HEAD 199.95 300
HEAD 200.05 300
HEAD 199.95 450
HEAD 200.05 450
DOUB
RANG 1 12
NODE
PROP
RETU
RETU
STOP
