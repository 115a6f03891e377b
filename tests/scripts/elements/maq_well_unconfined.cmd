* A multi-aquifer well through two layers, the upper one unconfined at the
* well (its head below its top): the well has one head in both layers, its
* discharge split between them so that it does, and the iteration reaches
* the accuracy asked well within its passes.  The transmissivity of the
* unconfined layer follows the head in the well, the mean of the layers'.
AQUI
LAYE 1
BASE 0
THIC 20
PERM 10
LAYE 2
BASE -30
THIC 20
PERM 5
LAYE 1
RETU
REFE
LAYE 1
501000 6000000 15
LAYE 2
501000 6000000 16
RETU
WELL
LAYE 1
MULT 2
500000 6000000 300 0.3 [m1]
RETU
SOLV
CHECK
WELL
RANG MULT 1
DISC
CONT
RETU
LAYE 1
HEAD 500000.3 6000000
LAYE 2
HEAD 500000.3 6000000
RETU
STOP
