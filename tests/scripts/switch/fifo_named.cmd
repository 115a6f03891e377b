* A FIFO named on the command line is refused as a file that cannot be
* opened (without a writer it would wait for ever): nothing after it runs,
* this line neither, and the run ends with status 3.
TIME 1
