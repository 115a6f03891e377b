#include "command/main_menu.h"

#include <sys/mman.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>

#include "aquifer/aquifer.h"
#include "bridge/gui.h"
#include "check/check.h"
#include "command/command_line.h"
#include "command/files.h"
#include "command/fortran_format.h"
#include "command/messages.h"
#include "command/switch_command.h"
#include "curvi/curvi.h"
#include "elements/elements.h"
#include "elements/family.h"
#include "plot/plot.h"

namespace {

// The four keyword tables of the main menu with the offsets that turn a
// word number into the command index 1..64.
constexpr const char* kMainTables[4] = {
    "AQUI GIVE HELP WELL AREL SAVE WIND GRID PLOT READ SOLV VIEW LAYO CHEC REFE TITL SWIT ITER $",
    "LINE PAUS PAGE FIPL ZSOL CURS MAP LAYE DROO TRAC DOUB PSET SEC COMM MATR RETU COIN REIT $",
    "RESE FILE CURE WARE LKUP SUPE BOXS MLAR POLY UPPE ATAR DELE FONT STOP VARE STRI RESU LOGS $",
    "VDEN USA TIME TSTE NSTE TSOL TSAV FITW SD DUMP $",
};
constexpr int kMainOffsets[4] = {0, 18, 36, 54};
static_assert(cmd_keyword_count(kMainTables[0]) == kMainOffsets[1] &&
                  kMainOffsets[1] + cmd_keyword_count(kMainTables[1]) == kMainOffsets[2] &&
                  kMainOffsets[2] + cmd_keyword_count(kMainTables[2]) == kMainOffsets[3] &&
                  kMainOffsets[3] + cmd_keyword_count(kMainTables[3]) == kMainCommandCount,
              "each table's words follow the offset of the table before");

struct MainMenuState {
  int grid_capacity = 0;
} g_menu;

template <typename T>
T* allocate_zeroed(std::size_t count) {
  void* p = std::calloc(count, sizeof(T));
  if (!p) throw std::bad_alloc();
  return static_cast<T*>(p);
}

// The large arrays of plain values are mapped directly: their pages stay
// untouched until used, and a leak checker need not scan them for pointers.
template <typename T>
T* map_zeroed(std::size_t count) {
  void* p = mmap(nullptr, count * sizeof(T), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) throw std::bad_alloc();
  return static_cast<T*>(p);
}

// A mapped array back to zero: its pages are given back and come again as
// zero pages when touched, so the cost is that of the pages a model used,
// not of the whole array.
template <typename T>
void zero_mapped(T* p, std::size_t count) {
  if (madvise(p, count * sizeof(T), MADV_DONTNEED) != 0) std::fill_n(p, count, T());
}

// Looks token 1 up in tables `first`..4; returns the command index or 0.
int lookup_from(int first) {
  CmdFlags& f = cmd_flags();
  int word = 0;
  for (int t = first; t < 4; ++t) {
    cmd_clear_flags();
    f.no_command = false;
    cmd_match_keyword(kMainTables[t], 1, word);
    if (!f.illegal) return word + kMainOffsets[t];
  }
  return word + kMainOffsets[3];
}

int lookup_single(int table) {
  int word = 0;
  cmd_match_keyword(kMainTables[table], 1, word);
  return word;
}

// The name of a model that has none yet; the title starts as it.
constexpr const char* kUnnamedModel = "UNNAMED";

void initialise() {
  const int units[] = {unit_table(kUtInput), unit_table(kUtMessage), unit_table(kUtError),
                       unit_table(kUtOutput), -1};
  SETLU(units);
  cmd_put_file_name(kUnnamedModel);
  grid_title_set(cmd_file_name().view());
  g_menu.grid_capacity = static_cast<int>(kMatrixSide * std::sqrt(2.0));
  aquifer_stack_bases();
  string_tolerance() = std::fabs(string_tolerance());
  msg_text(kMsgMessage, "MAX. NR. OF EQUATIONS =  " + fmt_i(kMaxEquations, 6) + " MAX GRID = " +
                            fmt_i(static_cast<long long>(g_menu.grid_capacity) * g_menu.grid_capacity, 10));
  layer_set_current(1);
  cmd_command_set_init();
  msg_before_read(family_tables_check_after_command);
}

// The work storage back to zero, as at start: the grid values, the
// tracer's lists and the solution's work arrays of the last model go.  The
// large block is scratch of a single solve and keeps its pages unmapped.
void clear_work(CoreWork& w) {
  zero_mapped(w.dwork, kDoubleWorkLength);
  std::fill_n(w.iwork, kIntWorkLength, 0);
  std::fill_n(w.cwork_a, kSolveCapacity, std::complex<double>());
  std::fill_n(w.iwork_a, kSolveCapacity, 0);
  std::fill_n(w.dwork_a1, kSolveCapacity, 0.0);
  std::fill_n(w.dwork_a2, kSolveCapacity, 0.0);
  std::fill_n(w.dwork_a3, kMaxEquations + 1, 0.0);
  std::fill_n(w.iwork_b, kSolveCapacity, 0);
  std::fill_n(w.cwork_b, kSolveCapacity, std::complex<double>());
  std::fill_n(w.iwork_c, kSolveCapacity, 0);
  std::fill_n(w.dwork_b1, kSolveCapacity, 0.0);
  std::fill_n(w.dwork_b2, kSolveCapacity, 0.0);
  std::fill_n(w.dwork_b3, kMaxEquations + 1, 0.0);
  std::fill_n(w.iwork_d, kSolveCapacity, 0);
  std::fill_n(w.iwork_e, kMaxEquations + 1, 0);
  std::fill_n(w.iwork_f, kMaxEquations + 1, 0);
  std::fill_n(w.iwork_g, kMaxEquations + 1, 0);
  std::fill_n(w.iwork_h, kSolveCapacity, 0);
  std::fill_n(w.iwork_i, kSolveCapacity + 1, 0);
}

void command_loop(CoreWork& work) {
  CmdFlags& f = cmd_flags();
  cmd_clear_flags();
  bool first_pass = true;
  while (true) {
    if (!gui_is_one_shot()) gui_set_reentry_text("");
    if (f.missing)
      msg_text(kMsgError, "+++ILLEGAL OR MISSING PARAMETERS IN MAIN+++");
    else if (f.illegal)
      msg_text(kMsgError, "+++ILLEGAL COMMAND IN MAIN+++");
    cmd_clear_flags();
    if (!gui_is_present() || (!gui_is_one_shot() && !first_pass)) {
      msg_text(kMsgMessage, "\\\\\\ Main Menu; Layer=" + fmt_i(layer_get_current(), 4) +
                                " Level=0  Type <COMMAND> for Command Summary///");
    }
    msg_write(kMsgRead, 1);
    if (gui_is_one_shot() && !first_pass) return;
    first_pass = false;
    cmd_tokenize();
    bool again = true;
    while (again) {
      again = false;
      const int index = lookup_from(0);
      if (f.missing || f.illegal || f.no_command) break;
      if (cmd_perform(index, work, again)) return;
    }
  }
}

}  // namespace

CoreWork& core_work() {
  static CoreWork work = [] {
    CoreWork w{};
    // The single-precision view shares the bytes of the double array.
    w.dwork = map_zeroed<double>(kDoubleWorkLength);
    w.swork = reinterpret_cast<float*>(w.dwork);
    w.iwork = allocate_zeroed<int32_t>(kIntWorkLength);
    w.cwork_a = allocate_zeroed<std::complex<double>>(kSolveCapacity);
    w.iwork_a = allocate_zeroed<int32_t>(kSolveCapacity);
    w.dwork_a1 = allocate_zeroed<double>(kSolveCapacity);
    w.dwork_a2 = allocate_zeroed<double>(kSolveCapacity);
    w.dwork_a3 = allocate_zeroed<double>(kMaxEquations + 1);
    w.iwork_b = allocate_zeroed<int32_t>(kSolveCapacity);
    w.cwork_b = allocate_zeroed<std::complex<double>>(kSolveCapacity);
    w.iwork_c = allocate_zeroed<int32_t>(kSolveCapacity);
    w.dwork_b1 = allocate_zeroed<double>(kSolveCapacity);
    w.dwork_b2 = allocate_zeroed<double>(kSolveCapacity);
    w.dwork_b3 = allocate_zeroed<double>(kMaxEquations + 1);
    w.iwork_d = allocate_zeroed<int32_t>(kSolveCapacity);
    w.iwork_e = allocate_zeroed<int32_t>(kMaxEquations + 1);
    w.iwork_f = allocate_zeroed<int32_t>(kMaxEquations + 1);
    w.iwork_g = allocate_zeroed<int32_t>(kMaxEquations + 1);
    w.block = map_zeroed<float>(kBlockLength);
    w.iwork_h = allocate_zeroed<int32_t>(kSolveCapacity);
    w.iwork_i = allocate_zeroed<int32_t>(kSolveCapacity + 1);
    return w;
  }();
  return work;
}

void core_reset() {
  clear_work(core_work());
  field_reset_all();
  family_settings_reset_all();
  core_state_reset();
  check_reset();
  msg_progress_reset();
  msg_forget_put_back();
  cmd_command_set_init();
  cmd_set_usa_flag(true);
  switch_set_overwrite(0);
  for (int kind = 1; kind <= kPrefixHelp; ++kind) file_set_prefix(kind, "");
  zone_caches_clear();
  grid_title_set(kUnnamedModel);
  layer_set_current(1);
  cmd_clear_flags();
}

void cmd_main_entry(MainEntryMode mode) { cmd_main_menu(core_work(), mode); }

void cmd_main_menu(CoreWork& work, MainEntryMode mode) {
  if (mode == kMainInitialise) {
    initialise();
    return;
  }
  if (mode == kMainStartUp) {
    gui_fit_window_to_canvas();
    switch_open_input("Initaem.dat");
  }
  command_loop(work);
}

int cmd_grid_capacity() { return g_menu.grid_capacity; }

int cmd_main_lookup() { return lookup_from(0); }
int cmd_main_lookup_2() { return lookup_single(1); }
int cmd_main_lookup_3() { return lookup_single(2); }
int cmd_main_lookup_4() { return lookup_single(3); }

bool cfg_multi_resistance() { return true; }
bool cfg_warel() { return true; }
bool cfg_curvilinear_check() { return true; }
bool cfg_extr_disabled() { return false; }
int cfg_work_matrix_size() { return kMatrixSide; }
