xyz
LAYE

* a comment line
F6
f12+s
