vden
input
1 2 3
dens 1025
input
10 20 -5
10.01 20 -5
50 20 -5 1010
* a comment
return
vden
retu
vden
laye 2
solv 1
hsca
xyz
time 100
time
conv 50
susp
retu
stop
