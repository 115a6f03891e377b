pset
b
ldty 6 9
pmhi 3 1
pmhi 1 2
text on 12
pale 9
pale 0
auto
ldty 11 2
prin
xyz
retu
stop
