map
maxi
curv
0 0
10 0
10 10
poin
5 5
7
6 6
plot on
mapw
save
m.map
rese
read
m.map
plot maybe
retu
stop
