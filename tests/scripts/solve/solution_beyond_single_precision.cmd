* A solution file whose model solves to strengths beyond single precision
* (a double-precision solution that the elements' tables cannot hold): the
* solve is refused before any table takes them, and the results refuse.
* The same for the layer constants that a solve fixes first, of a model
* with three layers and no reference point.
READ
S
beyond.sol
SOLV
CHECK
HEAD 10 10
CONT
RETU
READ
S
beyond_layers.sol
SOLV
CHECK
HEAD 10 10
RETU
STOP
