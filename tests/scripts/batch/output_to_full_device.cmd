* A model solved and gridded, its grid written as heads.asc, its solution
* saved and a head checked.  This run is the reference; the test's first
* step runs the same lines with standard output on the full device: it is
* said on standard error, the files are written whole, and the run ends
* with the status of a failed write.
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
GRID 10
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
