* AREL's corners one per line: the command file named on the command line
* enters a given element with its SIGMA on the fourth corner's line, a
* resistance element in five lines with a comment among them, and one
* whose last two corners and values run on one line; all three are stored
* and every command after them runs.  Then from standard input an element
* cut short by RETU: it is refused at once and RETU leaves the module, so
* that SOLV, CHEC and HEAD run at the top level.
AREL
GIVE
500700 6000100
500800 6000100
RETU
SOLV
CHEC
AREL
RANG GIVE 1
CORN
BVAL
RANG RESI 1 2
CORN
BVAL
RETU
HEAD 500150 6000150
HEAD 500750 6000150
RETU
STOP
