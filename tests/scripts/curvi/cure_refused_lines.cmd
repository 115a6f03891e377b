* Strings refused at their kind keyword, or discarded before their own
* RETURN, take their lines with them while a command file runs: their
* RETURN does not leave CURE, and the next string's lines do not open
* other modules.  A word of another command ends a refused string's lines
* and runs as CURE's next command.
STRING
INPUT river
CU
0 0
50 0
100 0
RETURN
CLOSED
INPUT pond
CU
0 200
50 170
100 200
CU
50 230
0 200
RETURN
RETURN
CURE
* no string selected
HEAD
BOUNDARY
0 0 20 1
RETURN
STRI pond
* a closed left-discharge string
LDIS
BOUNDARY
0 200 0.1 1
RETURN
* a discharge-specified drain without its discharge
QDRA
ELEMENT 1 2 2
BOUNDARY
0 200 1
RETURN
STRI river
* an element number out of range
HEAD
ELEMENT 5 2 2
BOUNDARY
0 0 20 1
RETURN
* a boundary condition without its head
HEAD
BOUNDARY
0 0 abc 1
100 0 20 1
RETURN
* lines that end on the next string's keyword
STRI nothere
HEAD
BOUNDARY
0 0 20 1
STRI river
DRAI
BOUNDARY
0 0 1
RETURN
RETURN
CHECK
CURE
SUMM
RETU
RETU
STOP
