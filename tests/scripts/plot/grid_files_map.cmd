* Grid and map files at map coordinates keep their place on the map: a
* grid saved, the model reset, read back where another model origin holds
* (a reference point 20 km away is entered first) and written again as an
* ESRI grid has the corner of the first; the grid subtracted from the same
* grid of the model built again gives zeros (the windows agree at map
* coordinates); a background map saved, reset and read back has its window
* where it was.
SWITCH
OVER ON
RETU
AQUI
PERM 10
THIC 20
BASE 0
RETU
REFE
498000 6001000 25
RETU
WELL
GIVE
500400.5 6000200.25 500 0.2 [w1]
RETU
SOLV
WIND 499000.25 5999500.5 501000.25 6000500.5
GRID
HEAD
GRID 20
GRID
AWRI
GRID
first.asc
RETU
RETU
SAVE
G
heads.grd
MAP
CURV
500100.75 6000100.25
500200.75 6000300.25
MAPW
SAVE
road.map
RETU
RESE
Y
REFE
521000 6011000 25
RETU
READ
G
heads.grd
WIND
GRID
AWRI
GRID
second.asc
RETU
RETU
MAP
RESE
READ
road.map
MAPW
RETU
RESE
Y
AQUI
PERM 10
THIC 20
BASE 0
RETU
REFE
498000 6001000 25
RETU
WELL
GIVE
500400.5 6000200.25 500 0.2 [w1]
RETU
SOLV
WIND 499000.25 5999500.5 501000.25 6000500.5
GRID
HEAD
GRID 20
RETU
READ
D
heads.grd
GRID
AWRI
GRID
difference.asc
RETU
RETU
