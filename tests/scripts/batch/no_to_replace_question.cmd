* A command file that answers NO, or an empty line, to the question before
* a file is replaced: the file is not written, and the file's next line
* runs as the command it is (no file "RETU" is made of it).
AQUI
PERM 10
THIC 10
BASE 0
RETU
GIVE
UNIF 0.5 0
RETU
REFE
-2000 0 25
RETU
SOLV
WIND -100 -100 100 100
GRID
HEAD
GRID 2
GRID
AWRI
GRID
old.asc
NO
RETU
AWRI
GRID
old.asc

RETU
RETU
TIME 3
