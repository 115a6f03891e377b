* A grid needs a window with an area.  A window stored with a negative base
* or height (WIND allows it and says so) is refused by GRID with the
* window's own error, and the grid of the last good window is kept: the
* ESRI file written after the window is put right again still has the 41 x 41
* nodes of GRID 40, not the 11 columns a GRID 10 over the mirrored window
* would have made.  GRID with a word that is not a number computes nothing.
* The model: a river valley with a well field, solved.
TITL
River valley
AQUI
PERM 10
THIC 20
BASE 0
POLY
INPU clay
0 400
0 700
400 700
400 400
RETURN
PERM 200 550 2
RETU
GIVE
UNIF 0.5 0
POND
-300 -300 60 -0.01
RETU
REFE
-2000 0 25
RETU
WELL
GIVE
400 0 500 0.2 [supply1]
500 100 300 0.2 [supply2]
HEAD
600 -200 18 0.2 [headwell]
RETU
LINESINK
HEAD
1200 -800 1200 -400 15 [river1]
1200 -400 1200 0 15 [river2]
1200 0 1200 400 15.2 [river3]
1200 400 1200 800 15.4 [river4]
RETU
SOLV
WIND -500 -1000 1500 1000
GRID 40
WIND 1500 -1000 -500 1000
GRID 10
WIND -500 1000 1500 -1000
GRID
GRID 10
RETU
WIND -500 -1000 1500 1000
GRID
GRID abc
AWRI
GRID
heads.asc
RETU
RETU
