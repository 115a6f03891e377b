* Time markers every 1e-6 on a pathline whose travel time is 74 (from 20 m
* to a well of 100 in an aquifer of thickness 20 and porosity 0.3): the
* path takes 10000 markers and goes on without more, so that its recording
* and the canvas stay bounded (the run's files are limited to 10 MB; the
* path is recorded in markers.pth).
AQUI
PERM 10
THIC 20
BASE 0
RETU
REFE
1000 0 30
WELL
GIVE
0 0 100 0.2
RETU
SOLV
TRAC
CURS OFF
SET
MARK TIME 1e-6
RETU
TIME 0
SAVE
markers.pth
STAR
-20 0 TRAC 10
RETU
RETU
STOP
