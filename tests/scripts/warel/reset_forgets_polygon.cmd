* A polygon chosen for the next well-area element goes with the polygons at
* the main reset: a well typed after it asks for a polygon again instead of
* taking one that no longer stands.
POLY
INPU west field
500411 6002569
500268 6002696
500114 6002517
500316 6002432
RETURN
WARE
POLY west field
RETU
RESE
YES
WARE
WELL
500277.25 6002553.5 18.61 0.47 [well one]
RETU
POLY
INPU west field
500411 6002569
500268 6002696
500114 6002517
500316 6002432
RETURN
WARE
POLY west field
WELL
500277.25 6002553.5 18.61 0.47 [well one]
RETU
RETU
STOP
