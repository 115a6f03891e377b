* Written through links whose targets are not there yet, on a disk that
* takes 40 blocks of a file at most: the grid file (small) is made whole
* beside the target of grid.asc, which it becomes; the solution (larger)
* cannot be written whole, and nothing of it stands in the storage folder.
AQUI
PERM 10
THIC 20
BASE 0
RETU
REFE
-2000 0 25
RETU
WELL
GIVE
253 -1 500 0.2
-639 -16 1000 0.2
RETU
WIND -1000 -1000 1000 1000
SUPE
XBOX 10
RETU
SOLV
GRID
HEAD
GRID 4
GRID
AWRI
GRID
grid.asc
RETU
RETU
SAVE
S
model.sol
R
