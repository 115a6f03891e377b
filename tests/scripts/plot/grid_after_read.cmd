* The solution file brings the settings of the grid, not its values: there
* is no grid to write or contour until GRID computes one, and then its file
* holds the heads at the positions of its header.
READ
S
model.sol
GRID
AWRI
GRID
read.asc
RETU
RETU
PLOT
GRID
GRID 4
GRID
AWRI
GRID
computed.asc
RETU
RETU
