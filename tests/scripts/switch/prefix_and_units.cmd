SWIT
PREF
PREF INPU /data/in
PREF SAVE
PREF OUTP out/
PREF ECHO x
PREF
LU
PREF READ rrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrr
PREF
RETU
