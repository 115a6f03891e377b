vden
input
0 0 5 1010
100 0 5 1030
return
vden
save
dens.vd
rese
yes
retu
chec
dens 0 0 5
retu
vden
read
dens.vd
chec
dens 0 0 5
retu
vden
manu 0.01 5 5 5 0.002
solv 9
writ
cvpl maybe
retu
stop
