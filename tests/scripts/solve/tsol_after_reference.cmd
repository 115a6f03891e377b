AQUI
PERM 10
THIC 20
BASE 0
RETU
REFE
-1000 0 25
RETU
WELL
TWEL
100 50 TW1
300 0.2 0 0.1
RETU
SOLV
REFE
-1000 0 26
RETU
SOLV
; the reference heads set anew and solved: a time step goes on from that
; solve's passes (ITERATION 2) and gives the heads SOLV gives at its time
NSTE 1
TSTE 5
TSOL 0.01 20
CHEC
HEAD 130 50
RETU
SOLV
CHEC
HEAD 130 50
RETU
; set anew once more: the passes start again at ITERATION 1
REFE
-1000 0 26
RETU
TSOL 0.01 20
CHEC
HEAD 130 50
RETU
TIME
STOP
