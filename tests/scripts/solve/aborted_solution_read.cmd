* A solution file saved after an aborted solve, read by a fresh run: CHECK,
* GRID, the grid writers and TRACE refuse, also after a module reset; a
* solution file of a valid solution lifts the refusal.
READ
S
aborted.sol
CHECK
HEAD 20 20
RETU
GRID
HEAD
GRID 4
GRID
AWRI
GRID
aborted.asc
RETU
RETU
TRAC
CURS OFF
STAR
-50 20 TRAC 10
CONT
RETU
POLY
RESE
YES
RETU
CHECK
HEAD 20 20
RETU
READ
S
valid.sol
CHECK
HEAD 20 20
RETU
