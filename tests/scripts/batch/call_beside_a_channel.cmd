* A called file sends the output to unit 33, the unit of the third level of
* nesting, and then CALLs a file: the CALL reads that file on a unit that no
* channel holds, and the output of both files goes on to r33.txt.  In the
* same way a command file switched to from standard input is not read on
* the input channel's unit 1 when the output channel holds it.
SWIT
CALL second.dat
RETU
TIME 6
SWIT
LU
OUTP r1.txt 1
RETU
TIME 7
SWIT fourth.dat
TIME 9
SWIT
LU
RETU
