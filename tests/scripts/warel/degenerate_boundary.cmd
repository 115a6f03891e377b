* Bessel wells entered by hand on boundaries that enclose nothing, or with
* a corner in the well, are refused: two corners, three corners on one
* line, a well on a corner of a square and one whose disc holds a corner.
* The table keeps its last state: after the refusals no well acts, and the
* control check gives a head that is a number.  A square that holds the
* well is taken, and the model saved reads back with the same head.
WARE
MANU
LAMB 100
BOUN
0 0
0 100
GIVE
0 0 30 0.5
BOUN
0 0
50 0
100 0
GIVE
50 0 30 0.5
BOUN
0 0
100 0
100 100
0 100
GIVE
0 0 30 0.5
0.2 0.2 30 0.5
RETU
RETU
CHEC
CONT
RETU
WARE
MANU
GIVE
50 50 30 0.5
RETU
RETU
CHEC
CONT
RETU
SAVE
S
bw.sol
READ
S
bw.sol
CHEC
CONT
RETU
STOP
