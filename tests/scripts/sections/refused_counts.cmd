READ
s
layers7.sol
s
zones301.sol
r
