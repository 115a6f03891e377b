* The same file switched to from standard input runs once, its switches to
* itself refused again, and the input comes back here.
SWIT self.dat
TIME 3
STOP
