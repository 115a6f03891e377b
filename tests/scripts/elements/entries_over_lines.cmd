* Entries over several lines in every module that reads them so: the
* command file named on the command line enters a head line-sink whose
* head stands on its second end point's line, a resistance line-sink in
* four lines, a transient well on two and a doublet whose end points stand
* on one line; each is stored and every command after them runs.  Then
* from standard input a line-sink, a transient well, a doublet and a
* storage varel each cut short by RETU: each is refused at once and RETU
* leaves its module, so that the checks run at the top level.
LINE
HEAD
500100 6001000
500300 6001000
RETU
WELL
TWEL
500700 6000500
RETU
DOUB
ELEM
500800 6000300
RETU
POLY
INPU SQ
500600 6000600
500700 6000600
500700 6000700
500600 6000700
RETU
NSTE 2
VARE
POLY SQ
STOR
500650 6000650
0.1 1.0
RETU
CHEC
LINE
RANG HEAD 1
BVAL
ENDS
RANG RESI 1
BVAL
ENDS
RETU
WELL
RANG TIME 1
INPU
RETU
DOUB
SUMM
RETU
HEAD 500200 6000200
RETU
STOP
