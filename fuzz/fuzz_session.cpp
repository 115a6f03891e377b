#include "fuzz/fuzz_session.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <string_view>

#include "command/main_menu.h"
#include "command/messages.h"
#include "command/units.h"
#include "console/headless_console.h"

namespace {

std::ostringstream g_output;

// The scratch directory's files of the last input go, so that one input
// cannot leave a file that changes what the next one does.
void empty_scratch_directory() {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(".", ec))
    std::filesystem::remove_all(entry.path(), ec);
}

}  // namespace

// Link-time wrappers of the units layer's opening routines (-Wl,--wrap):
// a name with a directory in it is refused as the file system refuses a
// missing directory.
namespace {
bool outside_scratch(std::string_view name) { return name.find('/') != std::string_view::npos; }
}  // namespace

extern "C" {
int __real__Z9unit_openiSt17basic_string_viewIcSt11char_traitsIcEE8UnitForm10UnitStatusb(
    int unit, std::string_view name, UnitForm form, UnitStatus status, bool append);
int __wrap__Z9unit_openiSt17basic_string_viewIcSt11char_traitsIcEE8UnitForm10UnitStatusb(
    int unit, std::string_view name, UnitForm form, UnitStatus status, bool append) {
  if (status != UnitStatus::scratch && outside_scratch(name)) return kUnitErrOpenFailed;
  return __real__Z9unit_openiSt17basic_string_viewIcSt11char_traitsIcEE8UnitForm10UnitStatusb(unit, name, form,
                                                                                              status, append);
}
int __real__Z19unit_open_replacingiSt17basic_string_viewIcSt11char_traitsIcEE8UnitForm(int unit,
                                                                                        std::string_view name,
                                                                                        UnitForm form);
int __wrap__Z19unit_open_replacingiSt17basic_string_viewIcSt11char_traitsIcEE8UnitForm(int unit,
                                                                                        std::string_view name,
                                                                                        UnitForm form) {
  if (outside_scratch(name)) return kUnitErrOpenFailed;
  return __real__Z19unit_open_replacingiSt17basic_string_viewIcSt11char_traitsIcEE8UnitForm(unit, name, form);
}
}

void fuzz_session_start() {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/tavro-fuzz-XXXXXX";
  if (!mkdtemp(pattern.data()) || chdir(pattern.c_str()) != 0) {
    std::perror("tavro fuzz: scratch directory");
    std::abort();
  }
  HeadlessConsole& console = headless_console();
  console.set_output(&g_output);
  console.init_core();
  empty_scratch_directory();
}

void fuzz_session_run(const std::string& commands) {
  core_reset();
  HeadlessConsole& console = headless_console();
  std::istringstream in(commands);
  console.reset_session();
  console.set_input(&in);
  g_output.str("");
  g_output.clear();
  console.run_input();
  console.set_input(nullptr);
  if (console.exit_code() != 0 && g_output.str().find("Testing Dump Model from Fortran") == std::string::npos) {
    std::fputs(g_output.str().c_str(), stderr);
    std::fputs("tavro fuzz: fatal stop on ordinary input\n", stderr);
    std::abort();
  }
  // The session's files and channels back to the start: STOP's ending,
  // every unit closed, the unit table and the console units as the
  // initialisation leaves them.
  cmd_end_run();
  unit_close_all();
  unit_table_reset();
  console.reset_session();
  console.init_core();
  empty_scratch_directory();
}

void fuzz_session_put_file(const char* name, const unsigned char* data, std::size_t size) {
  std::FILE* f = std::fopen(name, "wb");
  if (!f) std::abort();
  if (size > 0 && std::fwrite(data, 1, size, f) != size) std::abort();
  std::fclose(f);
}
