* An overspecification factor at the top of the real range: each element
* gets as many control points as it can hold, and the count is formed
* without overflow.  One beyond the range the commands take is refused.
STRING
INPUT river
CU
100 200
500 260
900 250
RETURN
RETURN
CURE
OVER 1E300
OVER 1E15
STRI river
HEAD
BOUNDARY
100 200 12.5 1.0
900 250 11.0 1.0
RETURN
RETURN
SOLV
CHECK
HEAD 500 260
HEAD 500 0
RETU
STOP
