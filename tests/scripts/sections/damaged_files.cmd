READ
s
model.sol
CHECK
HEAD 60 0
RETU
READ
s
zones_max_level.sol
s
plain_max_level.sol
s
zone_level.sol
s
droot_group_first.sol
s
droot_poly_first.sol
s
aquitard_pairs.sol
s
curvi_first_element.sol
s
curvi_first_point.sol
r
SOLV
CHECK
HEAD 60 0
RETU
