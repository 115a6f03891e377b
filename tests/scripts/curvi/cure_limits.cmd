* A 251st curvilinear string, and one whose nodes pass the 2500 nodes of
* all curvilinear strings, are refused with the limit they met, and their
* lines are passed over to their RETURN: CURE's own RETURN leaves it, and
* the next command runs from the main menu.
READ
S
strings.sol
CURE
STRI S
IMPE
BOUNDARY
0 0 1
RETURN
RETURN
GIVE
RETURN
READ
S
nodes.sol
CURE
STRI LONG
HEAD
BOUNDARY
0 0 20 1
RETURN
RETURN
GIVE
RETURN
CHECK
CURE
SUMM
RETURN
RETURN
STOP
