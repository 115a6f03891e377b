* Doublet order and overspecification at the limits of the integer range:
* the zone's doublets are made with the clamped values, and their control
* point count (order x overspecification) is formed without overflow.
AQUI
PERM 10
THIC 20
POLY
INPU lens
200 200
200 400
400 400
400 200
RETURN
PERM 300 300 5
ORDE -99999999
OVER -99999999
RETU
AQUI
ORDE 99999999
OVER 99999999
RETU
STOP
