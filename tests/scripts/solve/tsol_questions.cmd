* TSOL without an accuracy asks for one at each step.  In tsol.dat (named
* on the command line) the line after TSOL is TIME 9, no answer: it runs
* as written and TSOL solves no further step.  Here a refused answer ends
* TSOL at its first step (TIME shows 10, the first step's time), and two
* good answers solve both steps.
TIME
TSOL
0.05 x
TIME
TIME 20
TSOL
0.01
0.01
TIME
STOP
