* Degrees of freedom beyond their range as the defaults of new strings: a
* negative one is taken as 0, one above 12 as 12 with the message, from
* entry on (the tables hold no other), and the strings solve, save and read
* back.
REFE
-2000 0 25
RETU
STRING
INPUT river
CU
100 200
500 260
900 250
RETURN
INPUT ditch
CU
100 -200
500 -260
900 -250
RETURN
RETURN
CURE
DOF -3
STRI river
HEAD
BOUNDARY
100 200 12.5 1.0
900 250 11.0 1.0
RETURN
DOF 20
STRI ditch
HEAD
BOUNDARY
100 -200 12.5 1.0
900 -250 11.0 1.0
RETURN
RETURN
SOLV
CHECK
HEAD 500 0
RETU
SAVE
S
dof.sol
READ
S
dof.sol
CHECK
HEAD 500 0
RETU
STOP
