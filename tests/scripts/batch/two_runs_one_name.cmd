* Two runs in one folder write files of the same names at once (the
* before-script): each stages its own beside the name, and each file takes
* the name whole as its run ends, the last run's standing.
TIME 1
