#include "fuzz/fuzz_session.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <string_view>
#include <unordered_set>

#include "command/main_menu.h"
#include "command/messages.h"
#include "command/units.h"
#include "console/headless_console.h"

namespace {

std::ostringstream g_output;

// Features of the fuzzer beside the code's coverage: one counter per kind
// of output line.  In a build whose core has no coverage of its own they
// are what tells one input from another (a new message, a new prompt), so
// that the fuzzer keeps the inputs that reach them.
__attribute__((section("__libfuzzer_extra_counters"))) uint8_t g_line_counters[1 << 13];

// Each line the core wrote, with its digits, signs and blanks left out, so
// that the values a message carries do not make it new; the input's own
// lines echoed are passed over.
void count_output_lines(const std::string& input, const std::string& output) {
  std::unordered_set<std::string_view> echoed;
  for (std::size_t at = 0; at < input.size();) {
    std::size_t end = input.find('\n', at);
    if (end == std::string::npos) end = input.size();
    std::string_view line(input.data() + at, end - at);
    while (!line.empty() && (line.back() == ' ' || line.back() == '\r')) line.remove_suffix(1);
    echoed.insert(line);
    at = end + 1;
  }
  for (std::size_t at = 0; at < output.size();) {
    std::size_t end = output.find('\n', at);
    if (end == std::string::npos) end = output.size();
    const std::string_view line(output.data() + at, end - at);
    at = end + 1;
    if (echoed.count(line)) continue;
    uint32_t hash = 2166136261u;
    for (const char c : line)
      if (!(c >= '0' && c <= '9') && c != ' ' && c != '-' && c != '+' && c != '.')
        hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    uint8_t& counter = g_line_counters[hash % sizeof g_line_counters];
    if (counter < 255) ++counter;
  }
}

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
int __real__Z9unit_openiSt17basic_string_viewIcSt11char_traitsIcEE8UnitForm10UnitStatusb10UnitAccess(
    int unit, std::string_view name, UnitForm form, UnitStatus status, bool append, UnitAccess access);
int __wrap__Z9unit_openiSt17basic_string_viewIcSt11char_traitsIcEE8UnitForm10UnitStatusb10UnitAccess(
    int unit, std::string_view name, UnitForm form, UnitStatus status, bool append, UnitAccess access) {
  if (status != UnitStatus::scratch && outside_scratch(name)) return kUnitErrOpenFailed;
  return __real__Z9unit_openiSt17basic_string_viewIcSt11char_traitsIcEE8UnitForm10UnitStatusb10UnitAccess(
      unit, name, form, status, append, access);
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
int __real__Z16unit_open_recordiSt17basic_string_viewIcSt11char_traitsIcEEb(int unit, std::string_view name,
                                                                            bool append);
int __wrap__Z16unit_open_recordiSt17basic_string_viewIcSt11char_traitsIcEEb(int unit, std::string_view name,
                                                                            bool append) {
  if (outside_scratch(name)) return kUnitErrOpenFailed;
  return __real__Z16unit_open_recordiSt17basic_string_viewIcSt11char_traitsIcEEb(unit, name, append);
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
  count_output_lines(commands, g_output.str());
  // A fatal stop; a write that failed is the disk's, not the input's.
  if (console.exit_code() == kExitFatal &&
      g_output.str().find("Testing Dump Model from Fortran") == std::string::npos) {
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
