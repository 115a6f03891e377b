* Model A with a lens of ten times the conductivity, solved.  The SOLV
* switch of AQUIFER adds the zones' constants to the potential or takes
* them away: every head in the lens changes (the aquifer is 20 m thick), so
* the heads warn until the next solve, which brings them back; outside the
* lens nothing moves.  The switch typed as it stands is no change.
AQUI
PERM 10
THIC 20
BASE 0
POLY
INPU LENS
0 400
0 700
400 700
400 400
RETURN
PERM 200 550 2
RETU
GIVE
UNIF 0.5 0
RETU
REFE
-2000 0 25
RETU
SOLV
CHECK
HEAD 200 550
HEAD 200 -550
RETU
AQUI
SOLV ON
RETU
CHECK
HEAD 200 550
RETU
AQUI
SOLV OFF
RETU
CHECK
HEAD 200 550
HEAD 200 -550
RETU
SOLV
CHECK
HEAD 200 550
RETU
AQUI
SOLV ON
RETU
CHECK
HEAD 200 550
RETU
SOLV
CHECK
HEAD 200 550
RETU
