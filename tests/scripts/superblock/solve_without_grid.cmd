* SOLVE in SUPERBLOCK before any grid was laid out (no columns, then too
* many): there is no window for the boxes and nothing is built.  A command
* file cannot answer the refused RETURN with a count: the module is left
* with the boxes off, the model solves, saves and reads back as without
* superblocks, and SOLVE in the module after OFF builds nothing either.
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
SOLV
XBOX 20
RETU
SUPE
SOLV
OFF
RETU
SOLV
CHECK
HEAD 100 100
RETU
SAVE
S
nogrid.sol
READ
S
nogrid.sol
CHECK
HEAD 100 100
RETU
STOP
