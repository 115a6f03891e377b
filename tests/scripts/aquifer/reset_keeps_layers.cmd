* Varels in layer 3 of three: the aquifer's reset keeps the three layers
* in use (the varels stand in the third), so that the solution file saved
* after it reads back, here and in a fresh run (.after); a solution file of
* one layer read while layer 3 is the current one makes layer 1 current,
* and the line-sink entered next goes there.
SWIT
OVER ON
RETU
AQUI
LAYE 1
PERM 10
THIC 10
BASE 0
LAYE 2
PERM 10
THIC 10
BASE -11
LAYE 3
PERM 10
THIC 10
BASE -22
RETU
REFE
LAYE 1
5000 0 30
5000 0 30
5000 0 30
RETU
POLY
INPU GQ
700 700
800 700
800 800
700 800
RETURN
VARE
LAYE 3
POLY GQ
GIVE
720 720 0.001
780 780 0.002
RETU
AQUI
RESE
YES
RETU
CHEC
VARE
SUMM
RETU
RETU
SAVE
S
three_layers.sol
READ
S
three_layers.sol
RESE
YES
REFE
0 0 20
RETU
SAVE
S
one.sol
AQUI
LAYE 3
RETU
READ
S
one.sol
LINE
GIVE
0 100 100 100 3
RETU
CHEC
LINE
SUMM
RETU
RETU
STOP
