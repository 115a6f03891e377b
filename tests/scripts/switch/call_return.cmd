SWIT outer.txt
TIME
