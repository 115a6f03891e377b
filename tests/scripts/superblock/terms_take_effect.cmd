* Three wells solved with superblocks of 4 columns and 20 terms, and a
* grid of heads.  TERM 4 takes effect as SUPERBLOCK is left: the discharge
* is that of 4 terms at once (BOXS gives it again), and the grid made
* before is written with the warning that it is of an earlier state.
AQUI
PERM 10
THIC 20
BASE 0
RETU
REFE
-3000 0 25
RETU
WELL
GIVE
250 -100 500 0.2
-600 300 800 0.2
1200 -500 300 0.2
RETU
WIND -1000 -1000 1500 1000
SUPE
XBOX 4
RETU
SOLV
CHECK
DISC 800 300
RETU
WIND 0 0 1000 1000
GRID
HEAD
GRID 5
GRID
RETU
SUPE
TERM 4
RETU
CHECK
DISC 800 300
RETU
GRID
AWRI
GRID
before.asc
RETU
RETU
BOXS
CHECK
DISC 800 300
RETU
