* A varel contour chosen with POLY but given no varel yet is saved and read
* back; varels entered on it afterwards act as in a model never saved
* (heads 19.2250 and 19.5077, as without the SAVE and READ).
POLY
INPU T
200 0
300 0
300 100
200 100
RETU
RETU
REFE
1000 0 20
RETU
VARE
POLY T
RETU
SAVE
S
v.sol
READ
S
v.sol
VARE
POLY T
GIVE
220 20 0.001
270 30 0.002
RETU
RETU
SOLV
CHEC
HEAD 250 50
HEAD 150 50
RETU
STOP
