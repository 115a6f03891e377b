* Channels on files that a file-size limit of 1 KiB cuts short, with the
* limit's signal at its default disposition: each failing file is reported
* once, at the write that fails, and the run goes on to its normal end; each
* file keeps under its name what it took, and the run ends with status 4.
SWIT
OUTP out.txt
OUTP ECHO ON echo.txt
MESS msg.txt
LOG ON
RETU
SWIT ten.txt
SWIT ten.txt
SWIT ten.txt
SWIT
OUTP CON
OUTP ECHO OFF
MESS CON
LOG OFF
ERRO err.txt
RETU
SWIT errors.txt
SWIT errors.txt
SWIT errors.txt
SWIT
ERRO CON
RETU
TIME 99
