* A curvilinear crack (a thin conducting slot, transmissivity 5000) in a
* uniform flow at 30 degrees to it carries the flow along it that its
* transmissivity asks: at every control point the change of the
* stream function across the crack equals minus the transmissivity over the
* conductivity times the discharge along it (CHECK CURE CONT).
AQUI
PERM 10
THIC 20
BASE 0
RETU
GIVE
UNIF 0.5 30
RETU
REFE
497000 6000000 60
RETU
STRING
INPUT c
TIP
499800 6000030
499850 6000032.5
CU
499900 6000035
499950 6000037.5
CU
500000 6000040
500050 6000042.5
CU
500100 6000045
500150 6000047.5
TIP
500200 6000050
RETURN
RETURN
CURE
STRI c
DOF 3
CRAC
BOUNDARY
499800 6000030 5000 1 0.3
RETURN
RETURN
SOLV
CHECK
CURE
RANG CRAC 1
CONT
RETU
RETU
STOP
