* Given-discharge strings of 0.1 per unit length, one between two tips and
* one of CU segments only, each with an arc in its middle: the check lists
* what each element takes over its arc beside what it is given, and the
* jump of the normal discharge across the string at the control point
* (11.5 % more at the middles of the tips, whose strength goes as
* sqrt(chi); within a few per cent elsewhere).
REFE
0 3000 25
RETU
AQUI
PERM 10
THIC 20
BASE 0
RETU
GIVE
UNIF 1 30
RETU
STRING
INPUT s1
TIP
-300 0
-100 0
CU
0 30
100 0
TIP
300 0
RETURN
INPUT s2
CU
-300 -500
-200 -500
-100 -500
CU
0 -470
100 -500
CU
200 -500
300 -500
RETURN
RETURN
CURE
DOF 3
OVER 1
STRI s1
GIVE
BOUNDARY
-300 0 0.1 1
RETURN
STRI s2
GIVE
BOUNDARY
-300 -500 0.1 1
RETURN
RETURN
SOLV
CHECK
CONT
RETU
STOP
