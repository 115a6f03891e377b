* A transient well in a confined aquifer of one conductivity and thickness
* draws the head down as Theis has it: s = Q / (4 pi T) W(u), with
* u = S r^2 / (4 T t), after the time t from its start (the well at map
* coordinates; the reference point far enough that the drawdown there is
* nil).  Three distances and two times: u from 0.0025 to 22.5.
AQUI
PERM 10
THIC 20
BASE 0
RETU
REFE
498000 6000000 25
RETU
WELL
TWEL
500000 6000000
500 0.3 0 0.2
RETU
TIME 10
SOLV
CHECK
HEAD 500100 6000000
HEAD 500000 5999700
HEAD 499990 6000000
RETU
TIME 100
SOLV
CHECK
HEAD 500100 6000000
HEAD 500000 5999700
HEAD 500000 6001500
RETU
STOP
