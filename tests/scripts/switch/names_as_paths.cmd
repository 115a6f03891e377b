* A channel's file is named by its whole path: a new output prefix, or a
* name that ends like the current one, opens a new file; only the null
* device's own name switches the output off, not a name that begins with
* "nul".
SWIT
PREF OUTP run1
OUTP out.txt
RETU
TIME 1
SWIT
PREF OUTP run2
OUTP out.txt
RETU
TIME 2
SWIT
PREF OUTP
OUTP run1.txt
RETU
TIME 3
SWIT
OUTP prerun1.txt
RETU
TIME 4
SWIT
OUTP nul.txt
RETU
TIME 5
SWIT
OUTP null_run.out
RETU
TIME 6
SWIT
OUTP NUL
RETU
TIME 7
SWIT
OUTP CON
LU
RETU
