* A solution file of three layers with uniform flow in each, refused at its
* wells: the model of one layer before the READ stands as it was, with no
* uniform flow left behind in the layers the file brought.
AQUI
PERM 10
THIC 20
BASE 0
RETU
GIVE
UNIF 0.5 30
RETU
REFE
499000 6001000 25
RETU
SOLV
CHEC
HEAD 500100 6000200
RETU
READ
S
three_layers.sol
SOLV
CHEC
HEAD 500100 6000200
RETU
STOP
