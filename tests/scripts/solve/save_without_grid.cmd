* SAVE of a grid file, of both solution and grid, or of layout and grid,
* when there is no grid: the name is taken, the user is told and no file is
* written (before, each reported success and wrote a grid of 11 by 0 that
* READ took).  After a solve that was aborted the refusal says why.  SAVE
* of the solution alone writes as before.
AQUI
PERM 10
THIC 20
BASE 0
RETU
REFE
-2000 0 25
RETU
WIND -100 -100 100 100
SAVE
G
none.grd
SAVE
B
none.sol
SAVE
P
none.lay
LINE
HEAD
0 -50 0 50 15
0 -50 0 50 16
RETU
SOLV
SAVE
B
aborted.sol
SAVE
S
solution.sol
