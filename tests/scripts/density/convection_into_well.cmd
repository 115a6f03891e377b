* Density points carried by the flow towards a well of discharge 100 in a
* confined aquifer (k = 10, H = 20, porosity 0.25).  The point 5 m from the
* well reaches it after pi n H r^2 / Q = 3.9 days and is switched off; the
* point 100 m away moves 1.6 m closer in 50 days; the point outside the
* window cannot start and stays where it is.  A second well of radius 0.01
* then takes a new point 5 m from it: the engine stops that path where the
* velocity turns back across its last step, next to the well.
AQUI
PERM 10
THIC 20
BASE 0
PORO 0.25
RETU
REFE
1000 0 30
WELL
GIVE
0 0 100 0.2 [w]
RETU
SOLV
WIND -100 -100 100 100
VDEN
INPUT
5 0 2 1020
80 60 2 1010
150 0 2 1015
WRIT ON
conv.lst
CONV 50
WRIT OFF
RETU
CHEC
VDEN
SUMM
RETU
RETU
WELL
GIVE
-60 -60 100 0.01 [w2]
RETU
SOLV
VDEN
INPUT
-55 -60 2 1030
WRIT ON
conv2.lst
CONV 100
WRIT OFF
RETU
CHEC
VDEN
SUMM
RETU
RETU
STOP
