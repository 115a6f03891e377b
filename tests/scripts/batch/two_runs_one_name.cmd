* Two runs in one folder write files of the same names at once (the
* before-script): the log the first run writes is refused to the second;
* each stages its own plot file beside the name, which takes the name
* whole as its run ends, the last run's standing.
TIME 1
