* With overwriting on, nothing is written onto a file the commands are
* read from, by any name of it: self.dat (named on the command line, and
* its hard link hard.dat) and the file of standard input (this file, read
* from in.dat's other name .stdin).  SAVE, GRID's file and the channels
* are refused with the reason on standard error, the files are kept and
* the run ends with status 4.  The same where the run cannot write its
* folder (writes_onto_commands.before).
SAVE
S
.stdin
GRID
AWRI
GRID
in.dat
RETU
RETU
SWIT
OUTP in.dat
MESS .stdin
RETU
TIME 8
