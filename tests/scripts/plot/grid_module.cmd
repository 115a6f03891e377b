grid
titl
abcdefghijklmnopqrst
titl

elev
elev 12.5
elev
elev base
elev
elev x
xyz
grid
wind 0 0 400 4
grid 99
