* A FIFO as the command input is read to its writer's end, and the input
* returns to the console.
SWIT ff
TIME 9
