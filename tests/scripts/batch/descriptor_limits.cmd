* A run with its output and its log on files, a grid written as a file
* and its scratch files: this run has the files it needs.  The test's first
* step runs the same lines under limits on open files (ulimit -n 3 to 8,
* as a named command file and on standard input), each of which is too low
* for the files a run may hold open at once: a fatal stop with the reason
* on standard error and status 1, before anything else happens (at 3 the
* system's loader itself cannot open the program's libraries).  A limit
* set for this run alone (ulimit -Sn 4, below a higher hard limit) is
* raised by the run as far as it needs: the run has its output.
SWIT
OVER ON
OUTP res.txt
LOG ON run.log
RETU
WIND 0 0 10 10
GRID
GRID 30
GRID
AWRI
GRID
heads.asc
RETU
RETU
TIME 3
STOP
