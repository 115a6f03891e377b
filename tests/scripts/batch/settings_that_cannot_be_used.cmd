* A grid of a model's heads written as a file.  The test's first step runs
* the same lines with values of TAVRO_THREADS and TAVRO_KERNELS that the
* run cannot use as they stand (no count of threads, too many, a variant's
* name misspelt, or one the machine does not run), as a named command file
* and on standard input: standard error says what is used instead, and the
* run gives the same grid, bit for bit.  Values it uses say nothing.
WELL
GIVE
500100 6000100 300 0.2 [well one]
RETU
GIVE
UNIF 0.5 0
RETU
REFE
498000 6000000 25
RETU
SOLV
WIND 500000 5999900 500400 6000300
GRID
HEAD
GRID 60
GRID
AWRI
GRID
heads.asc
RETU
RETU
