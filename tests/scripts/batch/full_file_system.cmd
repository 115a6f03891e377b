* A model solved and gridded (41 x 41 heads written as heads.asc, some
* 22 KB), its solution saved (some 25 KB), and a head checked.  This run,
* on a disk with room, is the reference; the test's first step runs the
* same lines on a file system of 32 KiB, where the grid file fits and the
* solution file does not, and with standard output on one of 4 KiB.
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
WIND -200 -200 200 200
GRID
HEAD
GRID 40
GRID
AWRI
GRID
heads.asc
RETU
RETU
SAVE
S
valley.sol
CHECK
HEAD 0 0
RETU
STOP
