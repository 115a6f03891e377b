* A folder named as a command file on the command line is refused with the
* opening error, and nothing after it runs: not these lines either.
TIME 8
