TIME 4
* A UTF-8 byte-order mark that an editor put before the first command of a
* command file (SWIT) and of standard input (TIME 4, after the file) is
* passed over: SWITCH runs and sends the output to out.txt, where both TIME
* commands write their results.
