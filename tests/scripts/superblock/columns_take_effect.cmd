* Three wells solved with superblocks of 4 columns and 4 terms, and a grid
* of heads.  XBOX 5 takes effect as SUPERBLOCK is left: the discharge is
* that of 5 columns at once (BOXS gives it again), and the grid made before
* is written with the warning that it is of an earlier state.  A well added
* then sums directly; BOXS builds the expansions of the model as it stands,
* and the grid made before it is written with the warning too.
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
TERM 4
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
XBOX 5
RETU
CHECK
DISC 800 300
RETU
GRID
AWRI
GRID
columns.asc
RETU
RETU
BOXS
CHECK
DISC 800 300
RETU
WELL
GIVE
0 700 100 0.2
RETU
CHECK
DISC 800 300
RETU
GRID
GRID 5
RETU
BOXS
CHECK
DISC 800 300
RETU
GRID
AWRI
GRID
well.asc
RETU
RETU
SUPE
OFF
RETU
CHECK
DISC 800 300
RETU
