SAVE
x
SAVE
d
TIME 2.5
NSTE 3
SAVE
SAVE
model.sol
TIME 9
NSTE 1
READ
l
model.sol
s
model.sol
TIME
NSTE
TIME 7
READ
s
junk.bin
READ
s
empty.sol
TIME
