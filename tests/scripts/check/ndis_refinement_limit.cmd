* NDIS halves its intervals at most 20 times (2^20 evaluations of the
* discharge): a larger NMAX is refused with the reason, and the same line
* with NMAX 12 gives the flow across a line between the well field and the
* river.
TITL
River valley
AQUI
PERM 10
THIC 20
BASE 0
POLY
INPU clay
0 400
0 700
400 700
400 400
RETURN
PERM 200 550 2
RETU
GIVE
UNIF 0.5 0
POND
-300 -300 60 -0.01
RETU
REFE
-2000 0 25
RETU
WELL
GIVE
400 0 500 0.2 [supply1]
500 100 300 0.2 [supply2]
HEAD
600 -200 18 0.2 [headwell]
RETU
LINESINK
HEAD
1200 -800 1200 -400 15 [river1]
1200 -400 1200 0 15 [river2]
1200 0 1200 400 15.2 [river3]
1200 400 1200 800 15.4 [river4]
RETU
SOLV
CHECK
NDIS 1000 -800 1000 800 0.0001 25
NDIS 1000 -800 1000 800 0.0001 12
RETU
