* Two wells solved with superblocks of 8 columns; then 6 columns, which
* take effect as SUPERBLOCK is left; the solution saved and read back, in
* this run and in a fresh one (the after-check), gives the same heads.
* Then a well added (the expansions wait for the next solve), 4 columns
* (the near lists of the old boxes go with them), saved and read back.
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
253 -1 500 0.2
-639 -16 1000 0.2
RETU
WIND -1000 -1000 1000 1000
SUPE
XBOX 8
RETU
SOLV
SUPE
XBOX 6
RETU
CHECK
HEAD 100 100
HEAD -400 300
RETU
SWIT
OVER ON
RETU
SAVE
S
six.sol
READ
S
six.sol
CHECK
HEAD 100 100
HEAD -400 300
RETU
WELL
GIVE
0 500 300 0.2
RETU
SUPE
XBOX 4
RETU
CHECK
HEAD 100 100
HEAD -400 300
RETU
SAVE
S
four.sol
READ
S
four.sol
CHECK
HEAD 100 100
HEAD -400 300
RETU
