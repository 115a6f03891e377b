* ITER, REIT, ZSOL and TSOL with an accuracy or a limit that cannot be
* read are refused before anything runs: no layer constant is fixed, no
* pass runs, the strengths stay, and the grid made before is kept (before,
* the refused line fixed the reference point's constant on a model not yet
* solved and threw the grid away, so that SAVE B then wrote nothing).  At
* map coordinates.
AQUI
PERM 10
THIC 20
BASE 0
RETU
REFE
498000 6002000 25
RETU
WELL
GIVE
500100 6000000 300 0.5
RETU
RETU
WIND 499900 5999800 500300 6000200
GRID
GRID 4
RETU
ITER x
SAVE
B
before_solve.sol
SOLV
GRID
GRID 4
RETU
ITER 0.01 y
REIT x
ZSOL 0 z
TSOL q
CHEC
HEAD 500000 6000000
RETU
SAVE
B
after_solve.sol
ITER 0.01 2
SAVE
B
after_iteration.sol
