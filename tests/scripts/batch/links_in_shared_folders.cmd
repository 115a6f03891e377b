* Links and files in folders that are sticky and that anyone may write: a
* link there (to a file or to a folder on the way) is followed only when it
* belongs to the user who runs, or to the folder's owner; a file there of
* another user is not written in place.
* Each refusal says the rule on standard error, and the run ends with
* status 4; the file a refused link leads to stays as it was.
SWIT
OVER ON
RETU
AQUI
PERM 10
THIC 10
BASE 0
RETU
REFE
-2000 0 25
RETU
SOLV
WIND -100 -100 100 100
GRID
HEAD
GRID 3
GRID
AWRI
GRID
shared/heads.asc
GRID
shared/mine.asc
GRID
owned/owners.asc
GRID
shared/store/via.asc
RETU
RETU
SAVE
S
shared/heads.asc
SWIT
LOG ON shared/run.log
OUTP shared/planted.txt
MESS shared/quiet.out
RETU
STOP
