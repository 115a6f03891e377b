* A command file that does not answer a question about replacing a file or
* about a reset: the line after the question is no answer, so it runs as
* the command it is, the question counts as answered no and the file is
* kept; a file that answers is taken at its word.
REFE
0 0 20
RETU
WELL
GIVE
10 0 100 0.1 [w1]
RETU
RESE
RETU
CHECK
HEAD 20 0
RETU
SAVE
S
v.sol
CHECK
HEAD 30 0
RETU
WIND -50 -50 50 50
GRID
HEAD
GRID 4
GRID
AWRI
GRID
heads.asc
RETU
RETU
SWITCH
OUTP out.txt
RETU
SAVE
S
v.sol
YES
STOP
