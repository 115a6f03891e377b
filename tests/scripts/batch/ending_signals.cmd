* A run with files open: its output channel on res.txt and its log on
* log.txt, both still to take their names, and its scratch files in a
* folder of its own.  This run ends normally: both files stand.  The test's
* first step ends the same run by SIGTERM, by SIGINT and by a closed pipe
* (the reader of standard output gone): each time the run ends as the signal
* ends it, and leaves neither file, nor anything beside them, nor its
* scratch folder.
SWIT
OUTP res.txt
LOG ON
RETU
TIME 3
