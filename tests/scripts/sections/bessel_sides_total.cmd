* A solution file whose Bessel wells have side counts that together pass
* the largest integer: READ refuses it and the model stays empty.
READ
s
sides.sol
CHECK
HEAD 0 0
RETU
