// Stand-ins for the plot modules not built yet: plot settings, the plot
// recording command and the background map.
#include "command/command_line.h"
#include "plot/plot.h"

void fiplot_input() { cmd_flags().illegal = true; }
void fiplot_close() {}
void map_input() { cmd_flags().illegal = true; }
void map_draw() {}
void map_reset() {}
void DRAWSET() { cmd_flags().illegal = true; }
