// REFE in CHECK: the head at each layer's reference point, specified
// against computed, and the solved layer constants.
#include <string>

#include "aquifer/aquifer.h"
#include "check/check.h"
#include "check/check_frame.h"
#include "command/command_line.h"
#include "command/fortran_format.h"
#include "command/messages.h"
#include "framework/field.h"
#include "given/reference.h"
#include "positions/model_origin.h"

namespace {

constexpr CheckModuleText kText = {
    "check#reference#", "+++ILLEGAL OR MISSING PARAMETERS IN REFERENCE CHECK+++",
    "+++ILLEGAL COMMAND IN REFERENCE CHECK+++", nullptr, nullptr};
constexpr const char* kTable = "CONT CONS RETU $";
enum ReferenceWord { kCont = 1, kCons, kRetu };
static_assert(cmd_keyword_count(kTable) == kRetu, "the keyword table and its words agree");

void banner() {
  msg_put(1, "\\\\\\  Module=CHECK               Level=2    Routine=REFERENCE CHECK   ///");
  msg_put(2, "<CONTROL><CONSTANTS><RETURN>");
  msg_write(kMsgMessage, 2);
}

void constants() {
  for (int layer = 1; layer <= aquifer_layer_count(); ++layer)
    msg_text(kMsgOutput, "LAYER" + fmt_i(layer, 4) + "      CONSTANT" + fmt_e(ref_constant_get(layer), 14, 6, 1));
}

}  // namespace

void check_reference_control() {
  msg_put(1, "REFERENCE CONTROL:");
  msg_put(2, "LAYER       X           Y         CALC.HEAD    MEAS.HEAD");
  msg_write(kMsgOutput, 2);
  // Every layer in use is listed; a layer without a reference point shows
  // the zero point and head it holds.
  for (int layer = 1; layer <= aquifer_layer_count(); ++layer) {
    PointSp z;
    float head = 0.0f;
    ref_point_get(layer, z, head);
    const float computed = field_head_sp(layer, z);
    msg_text(kMsgOutput, fmt_i(layer, 4) + "  " + fmt_e(map_x(z.real()), 13, 5, 1) + fmt_e(map_y(z.imag()), 13, 5, 1) +
                             fmt_e(computed, 13, 5, 1) + fmt_e(head, 13, 5, 1));
  }
}

namespace {

bool run(int word) {
  switch (word) {
    case kCons: constants(); break;
    case kRetu: return false;
    default: check_reference_control(); break;
  }
  return true;
}

}  // namespace

void check_reference() { check_module_loop(kText, nullptr, kTable, banner, run); }
