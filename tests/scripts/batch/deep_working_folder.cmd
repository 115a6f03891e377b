* A log, a grid file and a solution written by their relative names.  This
* run is in the test's folder; the after-check runs the same lines in a
* working folder whose path is longer than 4,096 characters (the longest
* path the system takes), from standard input and as a command file named
* on the command line: the same output and the same files.
SWIT
OVER ON
LOG ON run.log
RETU
AQUI
PERM 10
THIC 10
BASE 0
RETU
REFE
-2000 0 25
RETU
SOLV
WIND -100 -100 100 100
GRID
HEAD
GRID 3
GRID
AWRI
GRID
heads.asc
RETU
RETU
SAVE
S
model.sol
READ
S
model.sol
STOP
