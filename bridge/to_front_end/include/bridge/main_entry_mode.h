// The modes of the core's main program (cmd_main_entry, command/main_menu.h;
// core_run_main, bridge/core_entry.h): the type that both sides of the
// bridge share, beneath the core, so that a front end names the mode it
// runs without seeing the core's headers.
#pragma once

// Run the command loop on the front end's pending input; initialise the
// units, the title and the limits, then return; make the start-up file
// "Initaem.dat" the input and run the loop.
enum MainEntryMode : int { kMainRun = 0, kMainInitialise = 1, kMainStartUp = 2 };
