stop
LAYE 1
