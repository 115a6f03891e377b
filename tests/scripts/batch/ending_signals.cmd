* A run with files open: its output channel on res.txt and its log on
* log.txt (records of the run), a plot recording plot.rec (a data file),
* the last still to take its name, and its scratch files in a folder of its
* own.  This run ends normally: the three files stand.  The test's first
* step ends the same run by SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGXCPU,
* SIGALRM, SIGUSR1 and by a closed pipe (the reader of standard output
* gone): each time the run ends as the signal ends it, res.txt and log.txt
* stand under their names with what they held, and neither the plot file
* nor anything beside the names nor the scratch folder is left.
SWIT
OUTP res.txt
LOG ON
RETU
FIPL
RECO ON
plot.rec
RETU
WIND 0 0 10 10
GRID
GRID 3
GRID
RETU
TIME 3
* The run waits here.
