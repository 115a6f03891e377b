// The default grid file "tvdflt.ra": the present grid's values while the
// work storage that holds them (command/work_storage.h) serves other work.
//
// The file is a scratch file of the run (in its own folder, see
// unit_open_scratch) and holds the values alone.  The read takes them back
// only while the file holds the present grid's values as this run wrote
// them (grid_values_saved); a read that fails leaves no grid.  The write
// marks the file as holding them when it succeeds.
#pragma once

// The values back from the default file into the work storage.
void grid_default_read();
// The values alone to the default file, and whether it holds them now.
void grid_default_save();

// The front end's model into the core (gui_sync_model), between the
// bracketing no-op calls; the front end may use the work storage for it,
// so the grid's values come back from the default file after it.  Every
// command that uses the model or the grid's values calls it first.
void cmd_sync_with_front_end();
