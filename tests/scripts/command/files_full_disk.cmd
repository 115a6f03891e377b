* The files of one record that the core writes, on a disk that takes 25 KiB
* a file (the limit's signal at its default disposition): a record goes to
* the disk but for its last bytes, which fail when the file is closed.  A
* map, a pathline recording, density data and the solutions of the steps
* of a transient run: each file whose close fails is reported once, with
* its module's message, none is left cut short, and the session goes on.
AQUI
PERM 10
THIC 10
BASE 0
PORO 0.25
RETU
GIVE
UNIF 1 0
RETU
REFE
-1000 0 50
RETU
SOLV
MAP
CURV
0 0
10 0
10 10
SAVE
m.map
RETU
TRAC
CURS OFF
SET
TERM TIME 100
RETU
SAVE
paths.pth
STAR
-20 5 TRAC 15
CONT
RETU
VDEN
INPUT
0 0 5 1010
100 0 5 1030
RETURN
VDEN
SAVE
dens.vd
RETU
TIME 1
TSTE 0.5
TSAV run
NSTE 2
TSOL 0.01
TIME
