* A solution file that ends inside the area elements' box lists (the
* fuzzer's own file): the lists read before the end are not checked, so
* READ stops at the failed read and refuses the file; the model read
* before stays and solves.
READ
s
model.sol
CHECK
HEAD 60 0
RETU
READ
s
cut.sol
SOLV
CHECK
HEAD 60 0
RETU
STOP
