* A file CALLed from another asks for a channel on unit 1, the unit its
* caller is read from (the bracket ends the name "res" and gives the unit):
* the unit is in use, and the caller goes on with its next lines.
SWIT outer.txt
TIME 4
