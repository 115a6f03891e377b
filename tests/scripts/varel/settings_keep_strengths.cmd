* Varels solved, then a setting of the VAREL module that makes RETURN set
* them up again (FTER): the solved strengths stay in the field (before, the
* set-up dropped them and every head was 0), the change is marked (the grid
* made before is written with the warning), and the solve that follows gives
* what the model entered with FTER 30 from the start gives.  A reset of the
* module marks the change too.
AQUI
PERM 10
THIC 20
BASE 0
RETU
GIVE
UNIF 0.5 0
RETU
REFE
-2000 0 25
RETU
WIND -1000 -1000 1000 1000
POLY
INPU SQ
-100 -100
100 -100
100 100
-100 100
RETURN
RETU
VARE
POLY SQ
RESI
-50 -50 50 12
50 -50 50 12
50 50 50 12
-50 50 50 12
0 0 50 12
RETU
SOLV
CHECK
HEAD -200 -200
HEAD 500 500
RETU
GRID
HEAD
GRID 4
RETU
VARE
FTER 30
RETU
CHECK
HEAD -200 -200
HEAD 500 500
RETU
GRID
AWRI
GRID
after_fter.asc
RETU
RETU
SOLV
ITER 0.00001 20
CHECK
HEAD -200 -200
HEAD 500 500
RETU
GRID
HEAD
GRID 4
RETU
VARE
RESE
YES
RETU
GRID
AWRI
GRID
after_reset.asc
RETU
RETU
