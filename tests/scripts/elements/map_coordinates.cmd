* A head-specified well at map coordinates (x near 500,000, y near
* 6,000,000) holds its head on its screen as the same well near the
* origin of the map does: 18 all round, not 18.23 at one side.  A well
* typed with seven decimals keeps what single precision holds 800 m from
* the model origin (6.1e-5 m); a well a million metres out is taken with
* the step named.  The model saved, reset and read back gives the same
* heads.
AQUI
PERM 10
THIC 20
BASE 0
RETU
REFE
499700 6000800 20
RETU
WELL
HEAD
500700.3 6000800.3 18 0.2 [hw]
GIVE
500800.1234567 6000900.7654321 1 0.2 [typed]
1500000.33 6000800.3 1 0.2 [far]
RETU
SOLV
CHECK
HEAD 500700.3 6000800.1
HEAD 500700.5 6000800.3
HEAD 500700.3 6000800.5
HEAD 500710 6000800.3
RETU
GRID
SWRI
LAYO
layout.txt
RETU
RETU
SAVE
S
model.sol
RESE
Y
READ
S
model.sol
CHECK
HEAD 500700.3 6000800.1
HEAD 500710 6000800.3
RETU
GRID
SWRI
LAYO
layout-read.txt
RETU
RETU
