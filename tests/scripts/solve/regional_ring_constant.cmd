* The regional ring of 460 head line-sinks 15 to 60 km around a 10 km
* window (tests/support/regional_ring.dat at map coordinates, its window's
* corner the model's origin) from the command file named on the command
* line.  Its layer constant, 5.7e6, is held in double precision: the
* reference point holds its head (36.0021 with the constant in single
* precision), two line-sinks theirs, 16.016 and 21.557, to a third of a
* millimetre (16.0184 and 21.5594 before), and the model saved and read
* back gives the same heads.
SOLV
CHEC
REFE
CONT
CONS
RETU
HEAD 472107.25 5992031.2
HEAD 521779.05 6003114.85
HEAD 505000 6005000
RETU
SAVE
S
ring.sol
READ
S
ring.sol
CHEC
REFE
CONT
CONS
RETU
HEAD 472107.25 5992031.2
HEAD 521779.05 6003114.85
HEAD 505000 6005000
RETU
STOP
