* A model solved and gridded, its grid written as A.asc and its solution
* saved, and a head checked.  This run, in a folder it may write, is the
* reference; the test's first step runs the same lines where no file can be
* made: in a folder of mode 555 as a user who does not own it, and on a
* file system mounted read-only.  There the run goes on with a note on
* standard error, and the two commands that write files say they cannot.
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
GRID 4
GRID
AWRI
GRID
A.asc
RETU
RETU
SAVE
S
A.sol
CHECK
HEAD 0 0
RETU
STOP
