* A command file that does not foresee the question before a file is
* replaced (overwriting off): the line after the question is put back and
* runs exactly as it was written, OUTP with its name, TIME with its value;
* NSTE 5, which begins with N, is no answer "no" to RESE either.  The
* files asked about are kept, standard error names them and the run ends
* with status 4.  The same lines run as a named command file and, as
* another user, in a folder the run cannot write (unanswered_replace.before).
AQUI
PERM 10
RETU
REFE
0 0 10
RETU
WELL
GIVE
5 5 10 0.1
RETU
SOLV
SWIT
LOG ON run.log
OUTP new.txt
RETU
TIME 7
SWIT
OUTP CON
RETU
SAVE
S
exists.sol
TIME 8
RESE
NSTE 5
CHECK
HEAD 20 0
RETU
STOP
