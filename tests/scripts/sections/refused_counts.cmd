READ
s
layers7.sol
READ
s
zones301.sol
