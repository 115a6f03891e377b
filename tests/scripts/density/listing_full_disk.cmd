* The convection listing of WRIT ON on a disk that takes 1 KiB a file (the
* limit's signal at its default disposition): the listing, cut short, is
* reported once with its name and not left under it, and the module goes on.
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
VDEN
INPUT
0 0 5 1010
100 0 5 1011
0 100 5 1012
100 100 5 1013
50 50 5 1014
-50 0 5 1015
0 -50 5 1016
RETURN
VDEN
WRIT ON
conv.lst
CONV 100
CONV 200
CONV 300
WRIT OFF
TIME
RETU
