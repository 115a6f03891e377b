WELL
GIVE
60 0 100 0.2
RETU
SAVE
s
model.sol
yes
r
READ
s
model.sol
CHECK
HEAD 60 0
RETU
