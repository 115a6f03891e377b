* A label whose "]" is missing ends with the line: [abc is stored as
* [abc], [ab_c as [ab c], and nothing of the text that tokenizing leaves
* behind the tokens (nor of an earlier label) joins it.  The last line is
* cut at 80 characters inside its label.
WELL
GIVE
0 0 10 0.2 [abc
10 0 10 0.2 [ab_c
20 0 10 0.2 [lab1]
30 0 10 0.2 [de
40      0      10      0.2                                            [abcdefghijklmnop
RETU
LINE
GIVE
0 10 10 10 1 [riv
RETU
CHECK
WELL
RANG GIVE 1 5
INPU
RETU
LINE
RANG GIVE 1 1
ENDS
RETU
RETU
