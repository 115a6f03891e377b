* POLYGON RESET while elements stand on the polygons: a vertical area
* element, then a well-area element keeps its polygon, and the question is
* not asked (the answer lines are illegal commands).  Once their modules are
* reset, the store empties; the well-area module's bounding polygon went
* with it.  A reset inside the aquifer's polygon entry, after a selection,
* hands back no polygon: the entry that follows is the layer's, and the
* zone entered before went with its polygon.
AQUI
PERM 10
THIC 20
BASE 0
RETU
REFE
498000 6000000 25
RETU
POLY
INPU square
500000 6000000
500100 6000000
500100 6000100
500000 6000100
RETU
VARE
POLY square
RESI
500020 6000020 100 -5
RETU
POLY
RESE
YES
AREA 1
RETU
VARE
RESE
YES
RETU
WARE
POLY square
WELL
500050 6000050 100 0.3
RESI 100
BOUN 1
RETU
RETU
POLY
RESE
YES
AREA 1
RETU
WARE
RESE
YES
RETU
POLY
RESE
YES
AREA 1
RETU
WARE
WELL
500050 6000050 100 0.3
RETU
AQUI
POLY
INPU lens
500000 6000000
500100 6000000
500100 6000100
500000 6000100
RETURN
PERM 500050 6000050 3
POLY
SELE 1
RESE
YES
RETU
PERM 4
RETU
CHECK
PERM 500050 6000050
RETU
