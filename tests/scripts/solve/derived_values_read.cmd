* Solution files (damaged copies of saved models) whose copy of a value
* that the tables derive from others disagrees with them: a doublet's
* length with its end points, a line-sink's mid point and length with its
* end points, an aquitard point's single-precision position with its
* position.  The read takes each from its data, as entry does, so that the
* tables keep their rules (a fault of the table checks before), and the
* model saved from it reads back.
READ
S
doublet_length.sol
CHECK
HEAD 10 10
RETU
SAVE
S
doublet_again.sol
READ
S
doublet_again.sol
READ
S
linesink_midpoint.sol
CHECK
HEAD 10 10
RETU
SAVE
S
linesink_again.sol
READ
S
linesink_again.sol
READ
S
aquitard_position.sol
CHECK
HEAD 10 10
RETU
SAVE
S
aquitard_again.sol
READ
S
aquitard_again.sol
