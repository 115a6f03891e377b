* A doublet off every zone side in a layer of variable density, at map
* coordinates: the same properties on its two sides, so it carries no
* jump, and the head after the last solve is the model's without it
* (53.0917).  The pass that first takes the doublet in finds the head at
* its control points below the base by the water's buoyancy, though the
* potential is positive: nothing flows there then, and its rows must not
* vanish, which left the system singular and the solve aborted.
AQUI
LAYE 1
PERM 27.6912
THIC 34.8
BASE 4.33
LAYE 2
PERM 5.04442
THIC 24.48
BASE -23.47
LAYE 1
RETU
GIVE
UNIF 0.806567 325.394
RAIN 0.000775402 497747.3 6002435.36 571.84 453.06 150.128
RETU
REFE
LAYE 1
494835 6002120.98 52.8
LAYE 2
494835 6002120.98 12.22
RETU
VDEN
LAYE 1
INPU
497933.42 6002390.81 28.68 1020.02
RETU
SOLV
CHECK
LAYE 1
HEAD 497945 6002620
RETU
DOUB
LAYE 1
ELEM
497850.9 6002616.67
498040.66 6002625.66
RETU
REFE
LAYE 1
494835 6002120.98 53.41
LAYE 2
494835 6002120.98 11.8
RETU
SOLV
CHECK
LAYE 1
HEAD 497945 6002620
RETU
STOP
