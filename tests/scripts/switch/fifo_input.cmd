* A FIFO is no command file and no solution file (without a writer it
* would wait for ever), nor is a device that never ends: SWIT, INPU and
* CALL refuse them with the reason before the input changes, READ as a
* file that does not open, and the next line runs (status 3).  The null
* device is an empty file.
SWIT ff
RETU
TIME 1
SWIT
INPU ff
CALL zero
CALL /dev/urandom
CALL NUL
RETU
TIME 2
READ
S
ff
TIME 3
READ
S
zero
TIME 4
