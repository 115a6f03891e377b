* A zone lens at map coordinates with a line-sink across its south side
* and a doublet entered by hand: taking the line-sink away moves the cuts
* of the zone sides, and the zone doublets made anew keep the doublet
* entered by hand and the tolerance set; so do a double-root wall and a
* curvilinear wall entered across its north side; a change of the zone itself
* makes them anew on an emptied table and says how many doublets entered
* by hand went with it.
AQUI
PERM 10
THIC 20
BASE 0
POLY
INPU LENS
500000 6000000
500400 6000000
500400 6000400
500000 6000400
RETURN
PERM 500200 6000200 2
RETU
GIVE
UNIF 0.5 0
RETU
REFE
497000 6000000 25
RETU
LINE
GIVE
500200 5999900 500200 6000100 5 [west drain]
RETU
DOUB
TOLE 1e-7
ELEM
499000 6000000
499000 6000100
RETU
SOLV
LINE
RESE
YES
RETU
SOLV
DOUB
TOLE
RETU
DROO
IMPE
500300 6000300 500300 6000500 4 [north wall]
RETU
STRING
INPUT CW
TIP
500100 6000300
500100 6000350
CU
500100 6000400
500100 6000450
TIP
500100 6000500
RETURN
RETURN
CURE
STRI CW
IMPE
BOUNDARY
500100 6000300 1
RETURN
RETURN
SOLV
DOUB
TOLE
RETU
CHEC
DOUB
SUMM
RETU
RETU
AQUI
POLY LENS
PERM 500200 6000200 3
RETU
SOLV
DOUB
TOLE
RETU
STOP
