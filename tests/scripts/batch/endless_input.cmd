* Standard input that never ends a line: the after-check gives the program
* /dev/zero, and a pipe of two command lines and two million characters
* with no line end; both end after the first MiB of the line as at the end
* of their input.  The same bytes in a file have an end: a command file of
* them, or standard input from it, passes the line over whole.
