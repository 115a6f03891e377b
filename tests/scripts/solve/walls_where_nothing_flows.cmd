* Two layers: in the upper one a uniform flow and a well 10 m beside a
* curvilinear wall of three degrees of freedom, which lets water through
* between its control points; in the lower one nothing flows (a reference
* point alone), where a zone of another conductivity is crossed by a
* curvilinear wall and a double-root wall.  The rounding noise of the lower
* layer is no flow to measure its walls against: the upper wall alone is
* named.
* The model is the command file named on the command line; the solve and
* the checks come from standard input.
SOLV
CHEC
LAYE 2
HEAD 500809.99 6000097.31
HEAD 500637 6000340
LAYE 1
HEAD 500660 6000590
RETU
STOP
