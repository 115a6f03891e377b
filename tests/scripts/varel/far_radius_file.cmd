* A solution file whose varel far radius is huge and negative (the fuzzer's
* own file): READ takes it, as the VARE command takes any radius, and the
* next SOLV forms its far-field term counts without overflow.
READ
s
far.sol
RETU
SOLV
CHECK
HEAD 10 10
RETU
STOP
