* A grid, whose values go to the default grid file "tvdflt.ra" among the
* run's scratch files.  The after-check runs these lines where no folder
* for them can be made: the run goes on, says so on standard error once,
* and ends with status 4.
WIND 0 0 10 10
GRID
HEAD
GRID 3
GRID
RETU
GRID
GRID
RETU
