* The example model run through a command file with the log on run.log and
* the output on r.txt, every file limited to 8 KiB: the log and the output
* keep under their names what they took before the limit, the grid and the
* solution file (data files) are not left cut short, and the run ends with
* the status of a failed write.  The after-check runs the same lines as a
* command file named on the command line.
SWIT
LOG ON run.log
OUTP r.txt
CALL model.txt
RETU
