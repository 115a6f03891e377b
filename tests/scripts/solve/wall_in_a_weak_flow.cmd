* A weak flow past a zone.  In layer 1 a ring of head-specified
* line-sinks 50 km out makes a flow of a few thousandths at the zone, and
* a potential of millions there that the layer's constant takes back; a
* double-root wall of six control points whose end stands 1.3 m from a
* side of the zone passes water between its control points by several
* times that weak flow, and is named.  Layer 2 holds the same zone where
* nothing flows (a reference point alone), and a double-root wall of nine
* control points straight across its side: the rounding noise there (its
* condition failing by 1.5 times it) is no flow to measure the wall
* against, and it is not named.
AQUI
LAYE 1
PERM 24.5972
THIC 22.44
BASE -36.98
LAYE 2
PERM 39.6994
THIC 9.79
BASE -53.42
LAYE 1
POLY
INPU K12V5
-602 -75
-654 -189
-537 -226
-520 -98
RETURN
PERM -578.25 -147 52.6294
LAYE 2
POLY
INPU K22V5
-602 -75
-654 -189
-537 -226
-520 -98
RETURN
PERM -578.25 -147 52.6294
RETU
REFE
LAYE 1
-2500 -777.86 -1.36
LAYE 2
-2500 -777.86 -34.16
RETU
LINE
LAYE 1
HEAD
28685.04 38981.77 8930.78 47567.33 -2.17 [e14_a]
HEAD
8930.78 47567.33 -12592.34 46731.6 -2.00888 [e15_a]
HEAD
-12592.34 46731.6 -31621.39 36640.11 -2.41862 [e16_a]
HEAD
-31621.39 36640.11 -44387.43 19291.59 -2.38388 [e17_a]
HEAD
-44387.43 19291.59 -48362 -1877.86 -2.41481 [e18_a]
HEAD
-48362 -1877.86 -42757.88 -22675.38 -2.20973 [e19_a]
HEAD
-28685.04 -38981.77 -8930.78 -47567.33 -2.24828 [e21_a]
HEAD
-8930.78 -47567.33 12592.34 -46731.6 -2.1517 [e22_a]
HEAD
12592.34 -46731.6 31621.39 -36640.11 -2.4646 [e23_a]
HEAD
31621.39 -36640.11 44387.43 -19291.59 -2.55084 [e24_a]
HEAD
44387.43 -19291.59 48362 1877.86 -2.19523 [e25_a]
HEAD
48362 1877.86 42757.88 22675.38 -2.29639 [e26_a]
RETU
DROO
LAYE 1
IMPE
-623 -70 -610.52 -90.77 6 [leaky]
LAYE 2
IMPE
-630 -90 -590 -90 9 [still]
RETU
SOLV
STOP
