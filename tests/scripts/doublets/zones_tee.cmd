* Two zones beside each other, the second one's left side along the middle
* of the first one's right side (a T-junction), in a uniform flow across
* the shared side: the first zone's right side is cut where the second
* zone's vertices meet it, the shared piece carries one doublet, and the
* head is the same on both sides of every piece.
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
PERM 200 200 50
POLY
INPU ZB
400 100
800 100
800 300
400 300
RETURN
PERM 600 200 2
RETU
GIVE
UNIF 0.5 0
RETU
REFE
-3000 0 60
RETU
SOLV
CHECK
HEAD 399.95 50
HEAD 400.05 50
HEAD 399.95 200
HEAD 400.05 200
HEAD 399.95 350
HEAD 400.05 350
HEAD 600 99.95
HEAD 600 100.05
DOUB
RANG 1 9
NODE
PROP
RETU
RETU
STOP
