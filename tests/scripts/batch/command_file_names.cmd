* The command files named on the command line ("*model.dat" and
* ";model.dat") ran before these lines, each setting its time.
TIME
