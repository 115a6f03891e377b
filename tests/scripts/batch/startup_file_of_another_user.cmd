* Root's run on standard input in a folder that is sticky and that anyone
* may write, where the user "nobody" left a start-up file Initaem.dat: it
* is not run (standard error says why, and the status is 3), and these
* lines run as they would without it.  The after-check runs a command file
* named on the command line there, start-up files of root's and of the
* folder's owner (which run), one of "nobody" in a folder that is not
* sticky (which runs), and links to a start-up file in such folders.
TIME 2
