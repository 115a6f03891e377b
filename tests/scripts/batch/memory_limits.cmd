* The example model, run from a command file.  This run has no limits; the
* test's first step runs the same lines under limits on the memory of the
* run (ulimit -v) from 40,000 to 400,000 kB, on every thread and on one, as
* a command file named on the command line too,
* and with a pool that cannot start a thread: each run ends as this one
* does, with the same output and files, or as a fatal stop that says why
* (a "+++" line, the reason on standard error, status 1), never by an
* abort, and no run leaves its scratch folder or a file half written.
SWIT
CALL model.txt
