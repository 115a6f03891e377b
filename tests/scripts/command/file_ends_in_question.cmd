TITL
not reached
