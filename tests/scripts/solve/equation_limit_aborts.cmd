* A solve refused because the system would take more equations than it can
* hold is an aborted solve: the strengths of the solve before are no
* solution of the model, so CHECK, GRID and the grid files refuse (before,
* the head at a new head well of head 25 came out near 25.1 without a
* word, and GRID computed).
READ
S
large.sol
SOLV
CHECK
HEAD 20 100
RETU
GRID
HEAD
GRID 2
GRID
AWRI
GRID
large.asc
RETU
RETU
