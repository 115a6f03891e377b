* A folder named as a command file by SWIT is
* refused with the opening error; the input stays on the console.
SWIT adir
RETU
TIME 8
