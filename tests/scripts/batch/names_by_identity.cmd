* Files are told apart by what they are, not by their names, and with
* overwriting on nothing is made afresh that the program reads or writes
* itself: the command file through a hard link (in run.dat), the file of
* standard input through one (in.dat) and standard output, a file here,
* through /dev/stdout: output sent there follows what is already in it.
TIME 4
SWIT
OUTP in.dat
OUTP /dev/stdout
RETU
TIME 5
TIME 6
SWIT
OUTP CON
RETU
TIME 7
