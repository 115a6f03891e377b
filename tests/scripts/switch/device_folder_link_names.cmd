* Channel files that are not regular files, with overwriting on: an empty
* and a full folder are refused to every channel and stay as they are (a
* write that failed: the reason on standard error, status 4); a
* link stays and its file's contents are replaced; a FIFO is written
* through and stays a FIFO.
SWIT
OVER ON
OUTP emptydir
OUTP fulldir
MESS emptydir
ERRO fulldir
OUTP ECHO ON emptydir
LOG ON fulldir
OUTP link.txt
RETU
TIME 3
SWIT
OUTP ff
RETU
TIME 4
SWIT
OUTP CON
LU
RETU
