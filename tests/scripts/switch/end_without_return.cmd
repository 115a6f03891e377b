SWIT sub.txt
TIME 1
