* Values beyond what the model can hold, typed after the model of the
* command file named on the command line: BASE 1e154 (its square the
* largest double), a polygon's corner at 1e308, a doublet's end there,
* TIME -1e308, TSTE 1e300, an overspecification factor of 1e300 and COIN
* NAN, INF and XYZ.  Each is refused where it is entered, with the
* module's message, and nothing of the model changes: the base stays 0,
* the second polygon keeps its three other corners, no doublet is stored
* but the lens's own, the time and its step stay 0, the coincidence check
* stays on.  The model solves, its heads are numbers, and the file it is
* saved to reads back with the same heads.
AQUI
GLOB
BASE 1e154
RETU
POLY
INPU LENS2
500800 6000600
500900 6000600
500900 1e308
500800 6000700
RETURN
RETU
DOUB
ELEM
500100 6000100
500200 1e308
RETU
CURE
OVER 1e300
OVER
RETU
TIME -1e308
TSTE 1e300
COIN nan
COIN inf
COIN xyz
TIME
TSTE
COIN
SOLV
CHEC
HEAD 500100 6000100
HEAD 500650 6000650
BASE 500100 6000100
POLY
SUMM
RETU
DOUB
SUMM
RETU
RETU
SAVE
S
state.sol
READ
S
state.sol
CHEC
HEAD 500100 6000100
HEAD 500650 6000650
RETU
STOP
