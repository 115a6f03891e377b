* Channels on a device node (a private copy of the full device): the node
* is written to as it is and never replaced, without the question and with
* overwriting on; its writes fail, which is reported once for each channel
* that writes to it, on the console when the error channel fails too.
SWIT
OUTP myfull
RETU
TIME 3
TIME 4
SWIT
OVER ON
LOG ON myfull
MESS myfull
ERRO myfull
RETU
FOO
TIME 5
