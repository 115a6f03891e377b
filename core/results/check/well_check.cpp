// WELL in CHECK: the wells of a layer by kind within a range of list
// positions, their discharges, the head at the screen of every
// head-specified well against its specified head, the one head of every
// multi-aquifer well in all the layers it screens, and the summary.
#include <cmath>
#include <string>

#include "aquifer/aquifer.h"
#include "check/check.h"
#include "check/check_frame.h"
#include "command/fortran_format.h"
#include "command/messages.h"
#include "draw/plot_device.h"
#include "framework/core_state.h"
#include "framework/field.h"
#include "positions/model_origin.h"
#include "wells/wells.h"

namespace {

// Runs a command loop over the wells of one layer. check_well takes the current layer and hands
// banner and run to check_module_loop; run sends a word to a listing, the control check or the
// summary. The commands share g_well_check: RANG and LAYE work on the range and layer that INPU,
// DISC and CONT read, and CONT fills the control block from them before it calls
// check_well_control. That check and the summary can also be called from outside the loop.
constexpr CheckModuleText kText = {"check#well#", "+++ILLEGAL OR MISSING PARAMETERS IN WELL-CHECK+++",
                                   "+++ILLEGAL COMMAND IN WELL-CHECK+++", "TvWlChck.hlp", "WELLS", "SUMM INPU"};
constexpr const char* kTable = "SUMM CONT DISC INPU RANG LAYO PAGE HELP LAYE RETU $";
static_assert(check_words_in_table(kText.data_words, kTable), "the data words are words of the table");
// The values follow the order of the words in kTable, counted from 1: SUMM is 1 and RETU is 10. A
// word put into the table needs its enumerator at the same place, or run takes the wrong branch.
enum WellWord { kSumm = 1, kCont, kDisc, kInpu, kRang, kLayo, kPage, kHelp, kLaye, kRetu };
constexpr const char* kKinds = "GIVE HEAD TIME MULT $";
// Numbered like kKinds from 1, GIVE 1 to MULT 4. The range's type is compared with these values.
enum WellCheckKind { kKindGive = 1, kKindHead, kKindTime, kKindMult };

// The state kept between commands. check_well itself sets the layer alone, so going back to the
// start values needs check_well_reset.
struct WellCheck {
  int layer = 1;
  CheckRange range{1, 1, 0, false, 0, false};
  CheckControlBlock block;
} g_well_check;

std::string e13(double v) { return fmt_e(v, 13, 5, 1); }
std::string label(int k) { return check_label(well_label(k)); }

// The wells of a kind in a layer, as the range counts them (multi-aquifer
// wells by the layer of their top screen).
int kind_count(int kind, int layer) {
  switch (kind) {
    case kKindGive: return well_count_given(layer);
    case kKindHead: return well_count_head(layer);
    case kKindTime: return well_count_transient(layer);
    case kKindMult: return well_count_maq(layer);
    default: return 0;
  }
}

// Turns position i in the layer's list of a kind into the well number k that the other well
// functions take. A kind outside the four counts as 0 wells in kind_count but would read the
// multi-aquifer list here, so callers get their positions from the count first.
int kind_well(int kind, int i, int layer) {
  switch (kind) {
    case kKindGive: return well_list_given(i, layer);
    case kKindHead: return well_list_head(i, layer);
    case kKindTime: return well_list_transient(i, layer);
    default: return well_list_maq(i, layer);
  }
}

// The point of the screen at which the head of a well is checked: at the
// radius in the +x direction, where the well equations put it.
PointSp control_point(int k) { return well_z(k) + PointSp(well_radius(k), 0.0f); }

void banner() {
  // The lines are put under numbers from 1, and the count given to msg_write is the number of
  // lines put; a further line needs both changed.
  msg_put(1, "\\\\\\  Module=CHECK  Layer " + fmt_i(g_well_check.layer, 4) + "   Level=2    Routine=WELL CHECK        ///");
  msg_put(2, "<SUMMARY><LAYER>(NR)<RANGE>(<GIVEN>/<HEAD>/<TIME><MULTI>),NR1)[NR2]<HELP>");
  msg_put(3, "<CONTROL><INPUT><DISCHARGE><LAYOUT><PAGE><RETURN>");
  msg_write(kMsgMessage, 3);
}

// ---------------------------------------------------------------------------
// Listings
// ---------------------------------------------------------------------------

std::string blanks(int n) { return std::string(n, ' '); }

void input_heading(int kind) {
  std::string columns;
  switch (kind) {
    case kKindGive:
      columns = " NR" + blanks(13) + "XW" + blanks(12) + "YW" + blanks(5) + "DISCHARGE" + blanks(8) + "RADIUS";
      break;
    case kKindHead:
      columns = " NR" + blanks(13) + "XW" + blanks(12) + "YW" + blanks(10) + "HEAD" + blanks(8) + "RADIUS";
      break;
    // This is the TIME heading: input_listing asks for no heading for multi-aquifer wells.
    default:
      columns = " NR" + blanks(11) + "XW" + blanks(10) + "YW" + blanks(3) + "DISCHARGE" + blanks(4) + "START T" +
                blanks(5) + "RADIUS";
      break;
  }
  msg_put(1, "LAYER NUMBER = " + fmt_i(g_well_check.layer, 4));
  msg_put(2, columns + blanks(6) + "LABEL");
  msg_write(kMsgOutput, 2);
}

void input_line(int kind, int i, int k) {
  const int layer = g_well_check.layer;
  const PointSp z = well_z(k);
  const float factor = well_factor();
  switch (kind) {
    // The stored discharge contains the well factor, so the division lists it without: 200 stored
    // with a factor of 2 is shown as 100.
    case kKindGive:
      msg_text(kMsgOutput, fmt_i(i, 4) + e13(map_x(z.real())) + e13(map_y(z.imag())) + e13(well_discharge(k) / factor) +
                               e13(well_radius(k)) + " " + label(k));
      break;
    case kKindHead:
      msg_text(kMsgOutput, fmt_i(i, 4) + e13(map_x(z.real())) + e13(map_y(z.imag())) + e13(well_value(k)) + e13(well_radius(k)) +
                               " " + label(k));
      break;
    // well_value depends on the kind: it is the specified head of a HEAD well, but here the start
    // time, divided by time_get_aux_sp(). The extra column is why the fields are narrower than
    // e13.
    case kKindTime:
      msg_text(kMsgOutput, fmt_i(i, 4) + fmt_e(map_x(z.real()), 12, 4, 1) + fmt_e(map_y(z.imag()), 12, 4, 1) +
                               fmt_e(well_discharge(k) / factor, 12, 4, 1) +
                               fmt_e(well_value(k) / time_get_aux_sp(), 11, 4, 1) + fmt_e(well_radius(k), 11, 4, 1) +
                               " " + label(k));
      break;
    default:
      // The layers run from the top screen downwards by number: a well with top layer 2 and 3
      // layers is listed as 2 THROUGH 4.
      msg_put(1, "MULTI-AQUIFER WELL IN LAYERS " + fmt_i(layer, 4) + " THROUGH " +
                     fmt_i(layer + well_maq_layers(k) - 1, 4));
      msg_put(2, "AT " + e13(map_x(z.real())) + e13(map_y(z.imag())) + " OF RADIUS " + e13(well_radius(k)));
      msg_put(3, "AND WITH LABEL " + fmt_a(label(k), 30));
      msg_write(kMsgOutput, 3);
      break;
  }
}

// INPU: the input data of the wells of the range.
void input_listing() {
  CheckRange& r = g_well_check.range;
  if (!check_range_deferred(r)) return;
  const int layer = g_well_check.layer;
  int first = 0, last = 0;
  // check_range_span gives the first and last position, both included, or false, which ends the
  // command before a heading is written.
  if (!check_range_span(kText, r, kind_count(r.type, layer), first, last)) return;
  if (r.type != kKindMult) input_heading(r.type);
  for (int i = first; i <= last; ++i) input_line(r.type, i, kind_well(r.type, i, layer));
}

// DISC: the discharges of the wells of the range; a multi-aquifer well
// with its discharge and head in each layer it screens.
void discharge_listing() {
  CheckRange& r = g_well_check.range;
  if (!check_range_deferred(r)) return;
  const int layer = g_well_check.layer;
  // Written before the span is tested, so the layer line appears even when no well is listed.
  msg_text(kMsgOutput, "LAYER NUMBER " + fmt_i(layer, 4));
  int first = 0, last = 0;
  if (!check_range_span(kText, r, kind_count(r.type, layer), first, last)) return;
  const float factor = well_factor();
  for (int i = first; i <= last; ++i) {
    const int k = kind_well(r.type, i, layer);
    if (r.type != kKindMult) {
      msg_text(kMsgOutput, "NR,DISCHARGE " + fmt_i(i, 4) + fmt_e(well_discharge(k) / factor, 14, 6) + " " + label(k));
      continue;
    }
    const int n = well_maq_layers(k);
    msg_text(kMsgOutput, "NR,NR OF AQUIFERS,DISCHARGE " + fmt_i(i, 4) + " " + fmt_i(n, 3) +
                             e13(well_maq_discharge(k)) + "  " + label(k));
    // The parts of a multi-aquifer well have consecutive numbers, one for each layer: part k + l
    // lies in layer + l. The head is taken at well_z of the part, not at the control point on the
    // radius.
    for (int l = 0; l < n; ++l)
      msg_text(kMsgOutput, "LAYER,DISCHARGE,HEAD " + fmt_i(layer + l, 4) + e13(well_discharge(k + l) / factor) +
                               e13(field_head_sp(layer + l, well_z(k + l))));
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// Control-point check and summary
// ---------------------------------------------------------------------------

namespace {

// k is a position in the layer's list of the kind, not a well number, and both ends of the block
// are included.
bool in_block(const CheckControlBlock& b, int kind, int k) { return b.type == kind && k >= b.start && k <= b.end; }

void control_head_wells(int layer, bool restricted) {
  const CheckControlBlock& b = g_well_check.block;
  for (int k = 1; k <= well_count_head(layer); ++k) {
    if (restricted && !in_block(b, kKindHead, k)) continue;
    // k counts positions, as the block does; n is the well number and is what the output shows,
    // whereas INPU and DISC show the position.
    const int n = well_list_head(k, layer);
    const PointSp c = control_point(n);
    const float h = field_head_sp(layer, c);
    const float specified = well_value(n);
    msg_put(1, "WELL NR, CONTROL POINT,LABEL     " + fmt_i(n, 3) + e13(map_x(c.real())) + e13(map_y(c.imag())) + "  " + label(n));
    msg_put(2, "COMPUTED HEAD,SPECIFIED HEAD,|ER|" + e13(h) + e13(specified) + e13(std::fabs(h - specified)));
    msg_write(kMsgOutput, 2);
    check_error_note(kCheckWells, h, specified);
  }
}

// A multi-aquifer well has one head in every layer it screens: each is
// compared with the head in its lowest layer.
void control_maq_wells(int layer, bool restricted) {
  const CheckControlBlock& b = g_well_check.block;
  for (int k = 1; k <= well_count_maq(layer); ++k) {
    if (restricted && !in_block(b, kKindMult, k)) continue;
    const int n = well_list_maq(k, layer);
    const int count = well_maq_layers(n);
    const PointSp c = control_point(n);
    // The reference is the lowest screened layer: top layer 2 with 3 layers gives layer 4. The
    // last pass of the loop below therefore compares that layer with itself.
    const float bottom_head = field_head_sp(layer + count - 1, c);
    for (int l = 0; l < count; ++l) {
      const int j = layer + l;
      // The number printed is that of the part in layer j, while the control point and the label
      // are those of the top part n throughout.
      msg_put(1, "LAYER,WELL NR,COORDINATES(X,Y) " + fmt_i(j, 3) + fmt_i(n + l, 5) + e13(map_x(c.real())) + e13(map_y(c.imag())));
      msg_put(2, "LABEL                          " + label(n));
      msg_write(kMsgOutput, 2);
      const float h = field_head_sp(j, c);
      const float base = zone_base_sp(j, c);
      // A head less than the tolerance above the base counts as dry: with a tolerance of 0.01,
      // head 5.004 over base 5 is dry. Such a layer is listed but adds no error note, because its
      // head need not equal that of the lowest layer.
      if (h - base < well_dry_tolerance()) {
        msg_text(kMsgOutput, "HEAD,BASE (DRY CONDITIONS)     " + e13(h) + e13(base));
      } else {
        msg_text(kMsgOutput, "HEAD,HEADBOTTOM,ABS DIFF       " + e13(h) + e13(bottom_head) +
                                 e13(std::fabs(bottom_head - h)));
        check_error_note(kCheckWells, h, bottom_head);
      }
    }
  }
}

}  // namespace

void check_well_control(int& mode) {
  // Without wells the function ends before the clear, so it leaves the error notes as they are.
  if (well_count() == 0) return;
  // Mode 4 is a restricted call as well.
  const bool restricted = check_control_restricted(g_well_check.block, mode == 4 ? 2 : mode);
  // Cleared once ahead of the loop, since both kinds of well in all the layers visited note their
  // errors under kCheckWells; a clear inside the loop would drop those of the earlier layers.
  check_error_clear(kCheckWells);
  const CheckControlBlock& b = g_well_check.block;
  // A restricted call visits the block's own layer, because its positions have a meaning in that
  // layer's list alone.
  const int first = restricted ? b.layer : 1;
  const int last = restricted ? b.layer : aquifer_layer_count();
  for (int layer = first; layer <= last; ++layer) {
    msg_text(kMsgOutput, "CONTROL: WELL - LAYER NUMBER " + fmt_i(layer, 4));
    control_head_wells(layer, restricted);
    control_maq_wells(layer, restricted);
  }
}

void check_well_summary() {
  msg_put(1, "MAXIMUM NUMBER OF WELLS              : " + fmt_i(kWellCapacity, 5));
  msg_put(2, "FACTOR FOR GIVEN DISCHARGE = " + fmt_e(well_factor(), 14, 6));
  msg_write(kMsgOutput, 2);
  for (int layer = 1; layer <= aquifer_layer_count(); ++layer) {
    const int counts[] = {well_count_given(layer), well_count_head(layer), well_count_transient(layer),
                          well_count_maq(layer)};
    const int total = counts[0] + counts[1] + counts[2] + counts[3];
    // Layers without wells are left out of the summary.
    if (total <= 0) continue;
    msg_put(1, " WELL SUMMARY - AQUIFER NR " + fmt_i(layer, 4));
    msg_put(2, " TOTAL NUMBER OF WELLS               : " + fmt_i(total, 5));
    msg_put(3, " WITH GIVEN STRENGTH                 : " + fmt_i(counts[0], 5));
    msg_put(4, " WITH HEAD SPECIFIED                 : " + fmt_i(counts[1], 5));
    msg_put(5, " TIME DEPENDENT                      : " + fmt_i(counts[2], 5));
    msg_put(6, " MULTI-AQUIFER                       : " + fmt_i(counts[3], 5));
    msg_write(kMsgOutput, 6);
  }
}

namespace {

// CONT: the kinds with control points only; the range need not be set (the
// positions then are the initial ones, or those of the last range).
void control_command() {
  const CheckRange& r = g_well_check.range;
  // The test is on the kind, so a range of GIVE or TIME wells gets this message too, although it
  // has been set.
  if (r.type != kKindHead && r.type != kKindMult) {
    msg_text(kMsgError, "+++YOU MUST SET THE RANGE FIRST FOR THIS COMMAND+++");
    return;
  }
  // The block must be filled before the call: check_well_control reads layer, kind and positions
  // from it, not from the range. The mode is a variable because the parameter is a reference.
  check_control_block_set(g_well_check.block, g_well_check.layer, r);
  int mode = 2;
  check_well_control(mode);
}

// The result tells the loop whether to go on: RETU alone gives false. A word without a case of its
// own, SUMM among them, writes the summary.
bool run(int word) {
  WellCheck& w = g_well_check;
  switch (word) {
    case kCont: control_command(); break;
    case kDisc: discharge_listing(); break;
    case kInpu: input_listing(); break;
    case kRang: check_range_command(kText, w.range, kKinds, kind_count, w.layer); break;
    case kLayo: check_layout(well_count() > 0, well_draw, w.layer); break;
    case kPage: plot_new_page(); break;
    case kHelp: check_help(kText.help_file); break;
    // The range and kind_count go along with the layer because list positions are counted per
    // layer: position 5 may exist in one layer and not in another.
    case kLaye: check_layer_command(w.layer, true, &w.range, kind_count); break;
    case kRetu: return false;
    default: check_well_summary(); break;
  }
  return true;
}

}  // namespace

void check_well() {
  g_well_check.layer = layer_get_current();
  check_module_loop(kText, &g_well_check.range, kTable, banner, run);
}

// Replaces the whole state, so the layer goes back to 1 and the control block of the last CONT is
// dropped with the range.
void check_well_reset() { g_well_check = WellCheck{}; }
