AQUI
PERM 10
THIC 20
BASE 0
RETU
REFE
-2000 0 25
RETU
* A discharge beyond what the model can hold is refused at entry; two head
* wells in one place with heads that differ abort the solve, after which
* the checks of heads and fluxes are refused until a solve succeeds.
WELL
GIVE
0 0 3e38 0.2
HEAD
0 0 20 0.2
0 0 30 0.2
RETU
SOLV
CHECK
HEAD 100 100
NDIS 0 100 100 100
PERM 100 100
RETU
WELL
RESE
YES
GIVE
0 0 100 0.2
RETU
SOLV
CHECK
HEAD 100 100
RETU
