* A grid file and a log that anyone may write, of another user, in a sticky
* folder.  The log is written in place; the grid is replaced by a new file,
* which in a sticky folder only the file's owner, the folder's and root may
* do.  This run is root's and replaces the grid; the after-check runs the
* same lines as another user: the grid is refused with the reason that
* names that rule (status 4), the log written in place all the same.
SWIT
OVER ON
LOG ON team/log.txt
RETU
WIND 0 0 10 10
GRID
GRID 3
GRID
AWRI
GRID
team/grid.asc
RETU
RETU
