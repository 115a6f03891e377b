SWIT
OUTP out.txt 21
MESS x.txt 8
LOG ON log2.txt 25
INPU nosuch.txt
CALL nosuch.txt
FOO
OUTP ECHO MAYBE e.txt
RETU
