* Model A with three measured heads over the polygon DOM, solved, and
* grids of the measured heads and of the heads.  A fourth measured head
* in a second group over DOM: the grid of measured heads is written with
* the warning that it is older than the heads, the grid of heads without
* it; gridded again, the surface passes through all four heads
* (measured_heads_grid.after reads the files).
AQUI
PERM 10
THIC 20
BASE 0
POLY
INPU DOM
-1000 -1000
1000 -1000
1000 1000
-1000 1000
RETURN
MHEA
0 0 20
500 0 19
0 500 21
RETU
GIVE
UNIF 0.5 0
RETU
REFE
-2000 0 25
RETU
SOLV
WIND -1000 -1000 1000 1000
GRID
HEAD
GRID 4
GRID
AWRI
GRID
heads.asc
RETU
RETU
GRID
MHEA
GRID 4
GRID
AWRI
GRID
three.asc
RETU
RETU
AQUI
POLY DOM
MHEA
-300 -300 10
RETU
GRID
AWRI
GRID
three_again.asc
RETU
RETU
GRID
MHEA
GRID 4
GRID
AWRI
GRID
four.asc
RETU
RETU
WIND -400 -400 -200 -200
GRID
MHEA
GRID 2
GRID
AWRI
GRID
near.asc
RETU
RETU
WIND -1000 -1000 1000 1000
GRID
HEAD
GRID 4
AQUI
POLY DOM
MHEA
800 800 18
RETU
GRID
AWRI
GRID
heads_again.asc
RETU
RETU
