* A TIP segment between two segments of an open string, or in a closed
* string, has no free end: every kind of string over it is refused with
* the segment and the reason, and its lines are passed over.  Tips at the
* two open ends of a string are taken.
STRING
INPUT MIDDLE
CU
0 0
100 0
200 0
TIP
300 0
CU
400 0
500 0
RETURN
INPUT ENDS
TIP
0 100
100 100
CU
200 100
300 100
TIP
400 100
RETURN
CLOSED
INPUT RING
CU
0 300
100 300
200 300
TIP
200 400
CU
100 400
0 300
RETURN
RETURN
CURE
STRI MIDDLE
HEAD
BOUNDARY
0 0 35 1
RETURN
IMPE
BOUNDARY
0 0 1
RETURN
STRI RING
DRAI
BOUNDARY
0 300 1
RETURN
STRI ENDS
HEAD
BOUNDARY
0 100 35 1
RETURN
RETURN
CHECK
CURE
SUMM
RETURN
RETURN
STOP
