HELP
COMM
FILE notes.txt
FILE missing.txt
