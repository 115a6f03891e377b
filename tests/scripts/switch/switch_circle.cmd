* Command files that switch to each other: a.dat runs SWIT b.dat, b.dat
* SWIT a.dat; c.dat runs INPU d.dat, d.dat INPU c.dat.  A file that ran
* already since the input left standard input is refused as a file that
* switches to itself is: the file goes on with its next lines, its end
* brings the input back here, and the run ends with status 3.  A file
* switched to again from standard input runs again.  The same as command
* files named on the command line (switch_circle.before).
SWIT a.dat
TIME 8
SWIT c.dat
TIME 9
SWIT b.dat
TIME 11
