#include "command/switch_command.h"

#include "command/command_line.h"
#include "command/console_device.h"
#include "command/messages.h"
#include "command/units.h"

// Placeholder until the SWITCH module is built: a plain input switch and
// the return to the console.
void SWITCH() { cmd_flags().illegal = true; }

void switch_open_input(std::string_view name) {
  if (!unit_file_exists(name)) return;
  const int unit = 1;
  if (unit_open(unit, name, UnitForm::formatted, UnitStatus::old_file) != 0) return;
  unit_table(kUtInput) = unit;
}

void switch_close_input() {
  const int input = unit_table(kUtInput);
  if (!file_unit_is_console(input)) unit_close(input);
  unit_table(kUtInput) = unit_table(kUtConsoleInput);
  int status = 0;
  file_console_open(unit_table(kUtInput), status);
}
