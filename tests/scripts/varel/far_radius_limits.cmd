* A far radius at the ends of the real range: far from the contour's side
* (every point, for a negative radius) the series keeps no terms, and
* nothing overflows when the term count is formed.  A radius beyond the
* range the commands take is refused.
AQUI
PERM 10
THIC 10
BASE 0
RETU
POLY
INPU SQ
0 0
100 0
100 100
0 100
RETU
VARE
POLY SQ
FAR -1E300
FAR -1E15
RESI
20 20 100 15
80 80 100 12
RETU
SOLV
CHECK
HEAD 50 50
HEAD 150 50
RETU
VARE
FAR 1E300
FAR 1E15
RETU
SOLV
CHECK
HEAD 50 50
HEAD 150 50
RETU
VARE
FAR 1.2
RETU
SOLV
CHECK
HEAD 50 50
HEAD 150 50
RETU
STOP
