* Model A with a lens, solved.  Porosity (of the layer or of the lens,
* which opens a zone of its own) enters no head, and a zone value typed
* again as it was is no change: the solved zone doublets and their heads
* stay, without a warning.  Another conductivity of the lens is a change
* of the zones: the heads warn until the next solve.
AQUI
PERM 10
THIC 20
BASE 0
POLY
INPU LENS
0 400
0 700
400 700
400 400
RETURN
PERM 200 550 2
RETU
GIVE
UNIF 0.5 0
RETU
REFE
-2000 0 25
RETU
SOLV
CHECK
HEAD 200 550
RETU
AQUI
GLOB
PORO 0.25
RETU
CHECK
HEAD 200 550
RETU
AQUI
POLY LENS
PORO 200 550 0.2
RETU
CHECK
HEAD 200 550
RETU
AQUI
POLY LENS
PERM 200 550 2
GLOB
PERM 10
RETU
CHECK
HEAD 200 550
PERM 200 550
RETU
CHECK
AQUI
GLOB
POLY LENS
RETU
RETU
AQUI
POLY LENS
PERM 200 550 3
RETU
CHECK
HEAD 200 550
RETU
SOLV
CHECK
HEAD 200 550
RETU
