* A Bessel well entered by hand on a boundary of two corners, at the
* reference point: the control check evaluates the degenerate boundary
* (its series at a point that is not a number) and prints the head it gets.
WARE
MANU
LAMB 100
BOUN
0 0
0 100
MRE
GIVE
0 0 30 40 0.5
RETU
RETU
CHEC
CONT
RETU
