* A number of box columns below 1 is refused as it is given, whether the
* boxes are on or off, and the columns in force stay: with the boxes off,
* RETURN leaves at once and a refusal there would never come.  Switched on
* later, the boxes are laid out with the columns that stand (4 over a
* window 1000 by 700: upper right corner 501000 6000750), or, where none
* was ever given, RETURN refuses: a command file, which cannot answer with
* a count, leaves the module with the boxes off, and its next line runs at
* the main level.
AQUI
PERM 10
THIC 20
BASE 0
RETU
REFE
497000 6000000 25
RETU
WELL
GIVE
500250 6000100 500 0.2
RETU
SUPE
OFF
RETU
SUPE
XBOX 0
XBOX -3
RETU
SUPE
ON
RETU
TIME 1
SUPE
ON
XBOX 0
XBOX 2
BWIN 500000 6000000 501000 6000700
XBOX 4
RETU
SOLV
CHECK
HEAD 500700 6000300
RETU
SUPE
OFF
RETU
SUPE
BWIN 500000 6000000 501000 6000700
XBOX 0
RETU
SUPE
ON
RETU
SOLV
CHECK
HEAD 500700 6000300
RETU
SUPE
OFF
RETU
CHECK
HEAD 500700 6000300
RETU
