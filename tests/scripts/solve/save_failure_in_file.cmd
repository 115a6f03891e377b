* After the command file, the same lines on standard input, which is not
* interactive either: the failed SAVE ends and CHECK runs.
SAVE
s
again.sol
CHECK
HEAD 60 0
RETU
STOP
