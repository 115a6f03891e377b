* A double-root element entered after a solve sets every double-root
* coefficient to zero until the next solve (solved without it): the results
* until then carry the warning that they are those of a model that was not
* solved; after SOLV they do not.  A new radius of the circle plane changes
* every element's field: it warns the same way.  Leaving the module without
* a change drops nothing.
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
DROO
CANA
-50 0 50 0 20 5
RETU
SOLV
CHECK
HEAD 500 500
RETU
DROO
RETU
CHECK
HEAD 500 500
RETU
DROO
LEAK
3000 3000 3100 3000 100 1 0.3
RETU
CHECK
HEAD 500 500
RETU
GRID
HEAD
GRID 2
RETU
SOLV
CHECK
HEAD 500 500
RETU
DROO
RAD 3
RETU
CHECK
HEAD 500 500
RETU
