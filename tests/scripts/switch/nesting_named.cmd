* c1.dat, named on the command line, CALLs c2.dat, which CALLs c3.dat, and
* so on to c6.dat: c1.dat is the first of the five levels, and the CALL
* of c6.dat in c5.dat is one too many.  It is refused with the limit on
* standard error, every file of the nesting is closed (c1.dat too: none of
* their later lines run) and the run goes on here, with status 3.
TIME 9
