* A lens of deeper base and higher conductivity in a uniform flow: its
* doublets take the heads of the pass before, so the iteration runs on
* until the mean error of its control points is within the accuracy asked.
AQUI
PERM 10
THIC 100
BASE 0
RETU
AQUI
POLY
INPU lens
500050.0000 6000000.0000
500043.3013 6000025.0000
500025.0000 6000043.3013
500000.0000 6000050.0000
499975.0000 6000043.3013
499956.6987 6000025.0000
499950.0000 6000000.0000
499956.6987 5999975.0000
499975.0000 5999956.6987
500000.0000 5999950.0000
500025.0000 5999956.6987
500043.3013 5999975.0000
RETURN
PERM 500000 6000000 40
BASE 500000 6000000 -10
RETU
GIVE
UNIF 1
RETU
REFE
501000 6000000 20
RETU
* The first pass leaves a mean error within 0.1, not 0.01: a second pass.
ITER 0.01 30
* The accuracy at least the mean error of the first pass: one pass.
ZSOL 0.1 5
* A limit of one pass below the accuracy: the iteration says so.
ZSOL 0.01 1
STOP
