* The section view of trace_section_view at map coordinates: the model,
* its pathlines in plan and in the section, the section streamline file
* and its reading give what they give near the origin of the map, the
* positions moved by (500000, 6000000); the distances and elevations of
* the section are those near the origin.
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
499000 6000000 50
RETU
SOLV
TRAC
CURS OFF
SET
TERM TIME 100
RETU
SSAV
sec.ssv
STAR
499980 6000005 TRAC 4
500000 6000005 SECT
VFAC 2
PLOT
30 6 TRAC
35 16 TRAC
CONT
SREA
sec.ssv
STAR
x
RETU
