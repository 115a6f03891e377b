* A solved model; READ of a solution file of another model cut short after
* its first record, and of one with a word of a later section damaged:
* each is refused, and the heads and discharges of the model stand as they
* were (this run reads its lines from standard input; the after-check runs
* the same lines as a named command file).
AQUI
PERM 10
THIC 20
BASE 0
RETU
REFE
-2000 0 25
RETU
WELL
GIVE
253 -1 500 0.2 [east]
-639 -16 1000 0.2
RETU
WIND -1000 -1000 1000 1000
SUPE
XBOX 8
RETU
SOLV
CHECK
HEAD 100 100
DISC -400 300
RETU
READ
S
cut.sol
READ
S
damaged.sol
CHECK
HEAD 100 100
DISC -400 300
RETU
