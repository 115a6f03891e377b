* Grid files written on a disk that takes 1 KiB a file (the limit's signal
* at its default disposition): a new file cut short is not left under its
* name and an existing one it was to replace is left as it was; each is
* reported, as the default grid file is, and the session goes on.
GIVE
UNIF 0.5 0
RETU
REFE
-2000 0 25
RETU
SOLV
WIND -100 -100 100 100
GRID
HEAD
GRID 10
GRID
AWRI
GRID
new.asc
RETU
RETU
SWIT
OVER ON
RETU
GRID
AWRI
GRID
old.asc
RETU
RETU
TIME 2
