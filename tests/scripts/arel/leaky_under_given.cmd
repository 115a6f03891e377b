* A leaky area element between two layers under a given area element on
* the same boundary (a known leakage through the window besides its own):
* the leaky element's condition takes the given leakage as known, so that
* the solve meets it at its first pass ("(DIFF IN HEAD/RESISTANCE-LEAKAGE)
* /AVERAGE LEAKAGE" nil).
AQUI
LAYE 1
BASE 10
THIC 20
PERM 10
LAYE 2
BASE -20
THIC 20
PERM 10
LAYE 1
RETU
REFE
LAYE 1
503000 6000000 40
LAYE 2
503000 6000000 38
RETU
AREL
LAYE 1
LEAK
500000 6000000 500200 6000000 500200 6000200 500000 6000200 500 [window]
BOTT
GIVE
500000 6000000 500200 6000000 500200 6000200 500000 6000200 0.002 [drip]
TOP
RETU
SOLV
CHECK
LAYE 1
AREL
RANG LEAK 1
CONT
RETU
RETU
STOP
