* A command file named on the command line by a path longer than 256
* characters is refused with the status of a file that cannot be opened;
* neither the file that the path's first 256 characters name runs, nor
* standard input (this line and the next).
TIME 8
