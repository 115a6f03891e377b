* INPU makes a file the command input in place of the input that gives
* it.  In a.dat (named on the command line) the lines after INPU b.dat
* are not read (no TIME 2), and b.dat's end ends the file's run.  In f.dat,
* which e.dat CALLs, the same: b.dat's end returns to e.dat, whose next
* lines are SWITCH sub-commands up to RETU (TIME 4 runs, no TIME 5).  On
* standard input b.dat's end comes back here: TIME 7 runs.
TIME 6
SWIT
INPU b.dat
TIME 7
