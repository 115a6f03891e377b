// The desktop program's answers to the bridge's front-end entries: each
// reaches the view, its console, its canvas or its stores.
#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>
#include <utility>

#include "bridge/core_calls.h"
#include "bridge/core_entry.h"
#include "bridge/frontend.h"
#include "bridge/gui.h"
#include "gui/CommandConsole.h"
#include "gui/GraphicsWindow.h"
#include "gui/KeepAlive.h"
#include "gui/SolveGridPlot.h"
#include "gui/TavroView.h"
#include "gui/model/ArrayContainer.h"
#include "gui/model/CoreErrors.h"

using aem::StringFromCoreInts;

namespace {

// Capacity of the model-file lines the core writes (characters).
constexpr int kModelLineLength = 256;

// Null as long as there is no view; the entries below test it before use.
aem::TavroView* View() { return main_view; }
// The console belongs to the view, so it is null whenever the view is. Entries that return nothing
// then drop the call, and queries answer false or 0.
aem::CommandConsole* Console() { return main_view != nullptr ? &main_view->Console() : nullptr; }
// A stricter test than View() alone: the view must exist and also report that its set-up is done.
// Entries that show messages, busy marks or refreshes use this one.
bool ViewSetUp() { return main_view != nullptr && main_view->IsSetUp(); }

}  // namespace

// ---------------------------------------------------------------------------
// Text

void fe_read_line(int32_t* ints, int& n) {
  // Without a console the core gets an empty line instead of waiting for one.
  const std::string line = Console() != nullptr ? Console()->ReadLineForCore() : std::string();
  aem::ToCoreInts(line, ints, n);
}

void fe_set_reentry_text(const int32_t* ints, int n) {
  if (Console()) Console()->SetContext(StringFromCoreInts(ints, n));
}
void fe_console_write_string(const int32_t* ints, int n) {
  if (Console()) Console()->AddCoreLine(StringFromCoreInts(ints, n));
}
void fe_console_write_error(const int32_t* ints, int n) {
  std::string text = StringFromCoreInts(ints, n);
  // Must come before the next statement, which moves the text away. The line is noted even when
  // there is no console to show it.
  aem::NoteCoreErrorLine(text);
  if (Console()) Console()->AddErrorLine(std::move(text));
}
void fe_console_put_char(int code) {
  // A carriage return (13) is passed on as a line feed (10); other codes go through unchanged.
  if (Console()) Console()->PutChar(code == 13 ? 10 : code);
}
void fe_console_clear() {
  if (Console()) Console()->ClearHistory();
}
void fe_show_error(const int32_t* ints, int n) {
  if (ViewSetUp()) View()->ShowCoreError(StringFromCoreInts(ints, n));
}
void fe_fatal_error(const int32_t* ints, int n) { aem::FatalError(StringFromCoreInts(ints, n)); }

void fe_write_model_line(const int32_t* ints, int n) {
  // The file belongs to the container; with no container or no file set, the line is dropped
  // without a message.
  FILE* file = model_container != nullptr ? model_container->ModelFile() : nullptr;
  if (file == nullptr) return;
  // The count is capped before the conversion, so a count of 300 reads 256 characters and the rest
  // of the line is lost.
  std::string line = StringFromCoreInts(ints, n < kModelLineLength ? n : kModelLineLength);
  // The text ends at the first zero character: "ab", a zero and "cd" write "ab" and a line feed.
  if (const std::size_t zero = line.find('\0'); zero != std::string::npos) line.resize(zero);
  std::fprintf(file, "%s\n", line.c_str());
}

// The core's console says what the failure means for the command; the
// file and the system's reason go to standard error.
namespace {
// Shared by the write and read entries, which differ only in the verb. It needs neither view nor
// console, so a failure is reported before either exists.
void ReportFileFailure(const char* doing, const int32_t* name, int n, const int32_t* reason, int m) {
  std::fprintf(stderr, "tavro: cannot %s %s: %s\n", doing, StringFromCoreInts(name, n).c_str(),
               StringFromCoreInts(reason, m).c_str());
}
}  // namespace
void fe_write_failed(const int32_t* name, int n, const int32_t* reason, int m) {
  ReportFileFailure("write", name, n, reason, m);
}
void fe_read_failed(const int32_t* name, int n, const int32_t* reason, int m) {
  ReportFileFailure("read", name, n, reason, m);
}

// Reads one number from the front of the text and ignores what follows: "  12.5 7" gives 12.5 and
// true. Text that is empty or does not start with a number gives false.
bool fe_parse_real(const int32_t* ints, int n, double& value) {
  std::istringstream in(StringFromCoreInts(ints, n));
  double v = 0.0;
  if (!(in >> v)) {
    // The output is set on failure too, so the caller never sees a leftover value. A number too
    // large for a double, such as "1e999", also ends here with 0.
    value = 0.0;
    return false;
  }
  value = v;
  return true;
}

void fe_send_run_file_name() {
  if (Console()) Console()->SendRunFileName();
}
// Gives 1 for each line source other than the user, and 0 without a console.
int fe_is_one_shot() { return Console() != nullptr && Console()->LineSource() != aem::CommandConsole::kUser ? 1 : 0; }
bool fe_lines_typed() { return Console() != nullptr && Console()->ReadsTypedLines(); }
bool fe_is_running_file() { return Console() != nullptr && Console()->RunningFile(); }
// True from either sign of leaving: a quit still pending in the view or an exit already requested.
bool fe_quit_requested() { return View() != nullptr && (View()->IsQuitPending() || View()->ExitRequested()); }
int fe_batch_running() { return View() != nullptr && View()->BatchRunning() ? 1 : 0; }
void fe_count_error() {
  if (Console()) Console()->CountError();
}

// ---------------------------------------------------------------------------
// Control

void fe_request_coordinate(float& x, float& y) {
  // Set first, so that the core gets (0, 0) when there is no view or no current toolkit.
  x = y = 0.0f;
  if (View() == nullptr || View()->CurrentToolkit() == nullptr) return;
  // The core takes the point in single precision.
  const aem::WorldPoint p = View()->CurrentToolkit()->RequestCoordinate();
  // The world point is a complex number: its real part is x, its imaginary part y.
  x = static_cast<float>(p.real());
  y = static_cast<float>(p.imag());
}
bool fe_tool_has_point() { return View() != nullptr && View()->CurrentToolHasCoordinate(); }
void fe_clear_picked_point() {
  if (View() != nullptr && View()->CurrentToolkit() != nullptr) View()->CurrentToolkit()->ClearPickedPoint();
}
// Pairs with fe_busy_end, which ends the wait; both do nothing until the view is set up.
void fe_busy_begin() {
  if (ViewSetUp()) View()->ShowPleaseWaitSoon("        Calculating...        ");
}
void fe_busy_end() {
  if (ViewSetUp()) View()->EndWait();
}
void fe_keep_alive() {
  if (ViewSetUp()) aem::KeepWindowAlive();
}
// Any one of three states is enough: a calculation, a batch run, or a command file being run by
// the console.
bool fe_long_run_active() {
  return View() != nullptr && (View()->IsCalculating() || View()->BatchRunning() ||
                               (Console() != nullptr && Console()->RunningFile()));
}
// Only sets the busy mark; ClearBusy is called at the end of Refresh below.
void fe_begin_model_update() {
  if (ViewSetUp()) View()->SetBusy();
}

namespace {
// A refresh entry: the container's steps between the busy marks.
template <class Steps>
void Refresh(Steps steps) {
  // Both are checked before the busy mark is set, so an early return never leaves the view busy.
  if (!ViewSetUp() || model_container == nullptr) return;
  View()->SetBusy();
  // The container is passed by reference, so the steps act on the one global model and not on a
  // copy.
  steps(*model_container);
  View()->ClearBusy();
}
}  // namespace

// The entries named for one kind of element pass no kind on: they make the same container call, so
// a change to ToTavro reaches them all.
void fe_refresh_atards() { Refresh([](aem::ArrayContainer_c& c) { c.ToTavro(); }); }
void fe_refresh_varels() { Refresh([](aem::ArrayContainer_c& c) { c.ToTavro(); }); }
void fe_refresh_curvi() { Refresh([](aem::ArrayContainer_c& c) { c.ToTavro(); }); }
void fe_refresh_density() { Refresh([](aem::ArrayContainer_c& c) { c.ToTavro(); }); }
void fe_refresh_warels() { Refresh([](aem::ArrayContainer_c& c) { c.ToTavro(); }); }
void fe_sync_model() { Refresh([](aem::ArrayContainer_c& c) { c.ToTavro(); }); }
void fe_refresh_all() { Refresh([](aem::ArrayContainer_c& c) { c.FromTavro(); }); }
void fe_refresh_everything() { Refresh([](aem::ArrayContainer_c& c) { c.ToTavro(); }); }
void fe_refresh_wells() { Refresh([](aem::ArrayContainer_c& c) { c.ToTavro(); }); }
void fe_refresh_aquifers() { Refresh([](aem::ArrayContainer_c& c) { c.ToTavro(); }); }

// Console flags: bit 0 module input, 1 trace active, 2 the second trace
// flag (never set), 3 section input, 4 section mode.
void fe_set_console_flag(int bit, bool on) {
  // The bit is a position and not a mask: section input is 3, not 8. Positions without a case are
  // ignored.
  aem::CommandConsole* c = Console();
  if (c == nullptr) return;
  switch (bit) {
    case 0: c->SetModuleInput(on); break;
    case 1: c->SetTraceActive(on); break;
    case 3:
      c->SetSectionInput(on);
      break;
    case 4: c->SetSectionMode(on); break;
    default: break;
  }
}

bool fe_get_console_flag(int bit) {
  const aem::CommandConsole* c = Console();
  if (c == nullptr) return false;
  switch (bit) {
    case 0: return c->ModuleInput();
    case 1: return c->TraceActive();
    // Can be read here although the setter above has no case for it.
    case 2: return c->TraceFlag2();
    case 3: return c->SectionInputPending();
    case 4: return c->SectionMode();
    default: return false;
  }
}

// The automatic-doublet settings are the element model's.
bool fe_get_aquifer_auto() { return aem::AutoDoublets().autoDoublets; }
int fe_get_aquifer_order() { return aem::AutoDoublets().order; }
int fe_get_aquifer_overspec() { return aem::AutoDoublets().overspec; }
void fe_set_aquifer_auto(bool on) { aem::SetAutoDoublets(on); }
void fe_set_aquifer_order(int order) { aem::SetDoubletOrder(order); }
void fe_set_aquifer_overspec(int overspec) { aem::SetDoubletOverspec(overspec); }
// The Grid dialog shows the quantity the core selected.
void fe_set_grid_quantity(int code) {
  // A negative index means that the code has no entry among the grid kinds; the dialog then keeps
  // its present choice.
  if (const int index = aem::GridIndexOfKind(code); index >= 0) aem::dialog_values.gridTypeIndex = index;
}

// The bounding polygon is the model container's.
void fe_set_bounding_polygon(const double* xy, int count, const int32_t* key, int keyLength, int flag) {
  if (model_container != nullptr) model_container->SetBoundingPolygon(xy, count, key, keyLength, flag);
}

void fe_get_bounding_polygon(double* xy, int& count, int32_t* key, int& keyLength, int& flag) {
  // Zero counts stand for no polygon. They are set first, so without a container the core reads
  // nothing from the arrays, which stay untouched.
  count = keyLength = flag = 0;
  if (model_container != nullptr) model_container->BoundingPolygonToCore(xy, count, key, keyLength, flag);
}

void fe_request_stop() {
  if (View() != nullptr) View()->RequestQuit();
}
void fe_hot_key(HotKey key) {
  if (ViewSetUp()) View()->HotKey(static_cast<int>(key));
}
bool fe_in_results_mode() { return View() != nullptr && View()->InResultsMode(); }

// ---------------------------------------------------------------------------
// Drawing

void fe_begin_batch(CanvasBatch batch, int penLevel) {
  // The canvas may be missing while the core runs; the batch calls are then dropped.
  if (graphics_window == nullptr) return;
  switch (batch) {
    case CanvasBatch::contour:
      graphics_window->BeginContourBatch(penLevel);
      // The view is told of a contour plot when a batch begins and also when it is cleared, but
      // not when it ends.
      if (View() != nullptr) View()->NoteContourPlot();
      break;
    case CanvasBatch::overlay: graphics_window->BeginOverlayBatch(penLevel); break;
    case CanvasBatch::path: graphics_window->BeginPathBatch(penLevel); break;
  }
}

// Must name the same batch as the begin call, since each kind is ended by its own canvas method.
void fe_end_batch(CanvasBatch batch) {
  if (graphics_window == nullptr) return;
  switch (batch) {
    case CanvasBatch::contour: graphics_window->EndContourBatch(); break;
    case CanvasBatch::overlay: graphics_window->EndOverlayBatch(); break;
    case CanvasBatch::path: graphics_window->EndPathBatch(); break;
  }
}

void fe_clear_batch(CanvasBatch batch) {
  if (graphics_window == nullptr) return;
  switch (batch) {
    case CanvasBatch::contour:
      graphics_window->ClearContourBatch(false);
      if (View() != nullptr) View()->NoteContourPlot();
      break;
    case CanvasBatch::overlay: graphics_window->ClearOverlayBatch(); break;
    case CanvasBatch::path: graphics_window->ClearPathBatch(); break;
  }
}

void fe_set_pen_colour(int code) {
  // Pen colour, moves and lines carry no batch argument; they go straight to the canvas in the
  // order the core sends them.
  if (graphics_window) graphics_window->SetPenColor(code);
}
void fe_move_to(double x, double y) {
  if (graphics_window) graphics_window->MoveTo(x, y);
}
void fe_line_to(double x, double y) {
  if (graphics_window) graphics_window->LineTo(x, y);
}

void fe_show_batch(CanvasBatch batch, bool on) {
  if (graphics_window == nullptr) return;
  // Only the contour and overlay batches can be switched; a call for the path batch changes
  // nothing.
  if (batch == CanvasBatch::contour) graphics_window->ShowContourBatch(on);
  if (batch == CanvasBatch::overlay) graphics_window->ShowOverlayBatch(on);
}


// The canvas setting has no visible effect.
void fe_set_canvas_setting(int) {}

void fe_draw_marker(double x, double y, int pixels, char marker) {
  // The marker is drawn by a free function, but the canvas is still tested first. The position is
  // in world units, the size in pixels.
  if (graphics_window) aem::DrawCoreMarker(x, y, pixels, marker);
}
void fe_draw_point(float x, float y, float size) {
  if (graphics_window) aem::DrawWorldCircle(x, y, size);
}

void fe_set_canvas_window(float x1, float y1, float x2, float y2) {
  if (graphics_window) graphics_window->Window().Set(x1, y1, x2, y2);
}

void fe_save_window(int slot) {
  if (graphics_window == nullptr) return;
  // Slot 1 is the device window and slot 2 the window; other numbers do nothing. fe_restore_window
  // uses the same numbering, so the two must change together.
  if (slot == 1) graphics_window->Window().SaveDeviceWindow();
  if (slot == 2) graphics_window->Window().SaveWindow();
}

void fe_restore_window(int slot) {
  if (graphics_window == nullptr) return;
  if (slot == 1) graphics_window->Window().RestoreDeviceWindow();
  if (slot == 2) graphics_window->Window().RestoreWindow();
}

void fe_fit_window_to_canvas() {
  if (graphics_window) graphics_window->Window().FitCoreWindow();
}

// Seven pixels in world units, narrowed to single precision for the core. The edit tool keeps its
// own tolerance of eight pixels.
float fe_pick_tolerance() { return static_cast<float>(aem::PixelsToWorld(7.0)); }
