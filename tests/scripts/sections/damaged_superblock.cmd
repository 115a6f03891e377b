* A solution file with superblocks whose derived values were damaged (the
* far-field scale, half the box size, the box radius) reads as the file
* undamaged: they are computed again from the box size, the columns and
* rows and the window.  A value that no grid holds (a tolerance, a box
* size or a column centre of NaN, a grid window of NaN) is refused, and
* the model read before stays, its heads as they were.
READ
S
plain.sol
CHECK
HEAD 100 100
HEAD 1400 -1300
RETU
READ
S
far.sol
CHECK
HEAD 100 100
HEAD 1400 -1300
RETU
READ
S
half.sol
CHECK
HEAD 100 100
HEAD 1400 -1300
RETU
READ
S
radius.sol
CHECK
HEAD 100 100
HEAD 1400 -1300
RETU
READ
S
tolerance.sol
READ
S
box.sol
READ
S
column.sol
READ
S
window.sol
CHECK
HEAD 100 100
HEAD 1400 -1300
RETU
STOP
