* A switch whose file cannot be opened leaves the channel where it was and
* is reported there: the error channel on the console reports its own
* failed switch, the error channel on e1.txt keeps it (the report and the
* later errors go there), the output channel keeps o1.txt.  The question
* before an existing file is replaced reaches the console while the
* message channel leaves it.
SWIT
ERRO nodir/e.txt
ERRO e1.txt
ERRO nodir/e2.txt
LU
RETU
FOO
SWIT
OUTP o1.txt
OUTP nodir/o2.txt
RETU
TIME 4
SWIT
MESS msg.txt
YES
MESS CON
ERRO CON
RETU
