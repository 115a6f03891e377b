// The aquifer services around the AQUIFER command: the end of the input
// (shared with the front end), the measured-head fit call and the
// accessors through which the front end reads and sets the aquifer.
#include <string>

#include "aquifer/aquifer.h"
#include "bridge/gui.h"
#include "command/command_line.h"
#include "command/fortran_format.h"
#include "command/messages.h"
#include "command/parallel.h"
#include "command/work_storage.h"
#include "framework/core_state.h"
#include "framework/family.h"
#include "framework/module_loop.h"

namespace {

// Links the stored layer stack to the command modules and the front end. A layer number above the
// layers in use is cut back to the last of them, and conductivity and thickness are tested before
// any value of a layer is stored. When input ends, the boundaries between layers are computed
// first, and a negative one stops the work before the zone lists and hierarchy are rebuilt. The
// layer held here is the AQUIFER module's own, separate from the current layer set through
// layer_set_current_raw.
struct AquiferAccess {
  int layer = 1;  // the layer of the AQUIFER module
} g_access;

void report_negative_boundary(int upper) {
  const int lower = upper + 1;
  msg_put(1, "NEGATIVE THICKNESS OF SEPARATING BOUNDARY FOUND BETWEEN");
  msg_put(2, "AQUIFER " + fmt_i(upper, 4) + " WITH BASE AT " + fmt_e(aquifer_layer_default(kBase, upper), 13, 5, 1) + " AND");
  msg_put(3, "AQUIFER " + fmt_i(lower, 4) + " WITH BASE AT " + fmt_e(aquifer_layer_default(kBase, lower), 13, 5, 1) +
                 " AND THICKNESS " + fmt_e(aquifer_layer_default(kThickness, lower), 13, 5, 1));
  msg_write(kMsgError, 3);
}

}  // namespace

int aquifer_layer_set_current(int layer) {
  if (layer <= 0) {
    msg_text(kMsgError, "+++LAYER NUMBER MUST BE >1; IT HAS BEEN SET TO 1+++");
    return 1;
  }
  // With 3 layers in use, a request for 5 gives the message and makes layer 3 current; the return
  // value tells the caller which layer it got.
  const int in_use = aquifer_layer_count();
  if (layer > in_use) {
    layer = in_use;
    msg_put(1, "+++YOU ARE ATTEMPTING TO SET THE NUMBER OF LAYERS BEYOND THE NUMBER");
    msg_put(2, "(WHICH IS " + fmt_i(in_use, 8) + "), ENTERED IN THE AQUIFER MODULE;");
    msg_put(3, "PLEASE SPECIFY PROPERTIES FOR THIS LAYER IN THE AQUIFER MODULE+++");
    msg_write(kMsgError, 3);
  }
  layer_set_current_raw(layer);
  return layer;
}

void module_set_layer(int& module_layer) {
  const int layer = cmd_token_int(2);
  if (module_parameter_failed()) return;
  // aquifer_check_layer can bring more layers into use, so it must run before
  // aquifer_layer_set_current, which would otherwise cut the number back to the old count.
  module_layer = aquifer_check_layer(layer);
  aquifer_layer_set_current(module_layer);
}

bool field_grid_elevation_get(float& elevation, bool& top, bool& base) {
  const GridElevation& e = field_grid_elevation();
  // Without a grid elevation the caller gets the top of the current layer, a base of 5 and a
  // thickness of 20 making 25, and false as the sign that none was set.
  if (!e.set) {
    const int layer = layer_get_current();
    elevation = aquifer_layer_base(layer) + aquifer_layer_thickness(layer);
    top = true;
    base = false;
    return false;
  }
  elevation = e.value;
  top = e.top;
  base = e.base;
  return true;
}

void aquifer_check_boundaries(bool sysbase_on, double elevation, bool& error) {
  error = false;
  const int layers = aquifer_layer_count();
  // SYSB: the lowest base in use becomes the given elevation.
  if (sysbase_on && layers >= 1) aquifer_shift_bases(elevation - aquifer_layer_default(kBase, layers));
  // A nonzero result is the number of the layer above the negative boundary. The bases have been
  // shifted by then, but a second call with the same elevation shifts by zero.
  const int negative = aquifer_compute_boundaries();
  if (negative != 0) {
    report_negative_boundary(negative);
    error = true;
    return;
  }
  zone_rebuild_entry_lists();
  zone_build_hierarchy();
  family_zones_changed();
  aquifer_points_set_layer(-1);
}

bool aquifer_check_stack() {
  const int layers = aquifer_layer_count();
  for (int l = 1; l < layers; ++l) {
    // Layers are numbered downward: a base at 0 above a layer with base -30 and thickness 25
    // leaves a gap of 5, while thickness 35 gives -5 and ends the check. A gap of zero passes.
    const double gap = aquifer_layer_default(kBase, l) - aquifer_layer_default(kBase, l + 1) -
                       aquifer_layer_default(kThickness, l + 1);
    if (gap < 0.0) {
      report_negative_boundary(l);
      return false;
    }
  }
  aquifer_compute_boundaries();
  return true;
}

void aquifer_fit_call(double* dwork, int nmax) {
  bool error = false;
  // dwork must have room for kDoubleWorkLength doubles, whatever nmax is.
  mhead_fit(dwork, kDoubleWorkLength, nmax, error);
}

bool aquifer_put_layer_values(int layer, double base, double k, double thickness, double porosity) {
  if (par_write_refused(__func__)) return false;
  // Both are tested before anything is stored: a refused call changes no
  // value of the layer.
  if (!aquifer_value_acceptable(kConductivity, k) || !aquifer_value_acceptable(kThickness, thickness)) return false;
  // Kept after the tests because it can raise the number of layers in use, which a refused call
  // must not do.
  layer = aquifer_check_layer(layer);
  aquifer_set_layer_default(kBase, layer, base);
  aquifer_set_layer_default(kConductivity, layer, k);
  aquifer_set_layer_default(kThickness, layer, thickness);
  aquifer_set_layer_default(kPorosity, layer, porosity);
  return true;
}

void aquifer_get_layer_values(int layer, double& base, double& k, double& thickness, double& porosity) {
  base = aquifer_layer_default(kBase, layer);
  k = aquifer_layer_default(kConductivity, layer);
  thickness = aquifer_layer_default(kThickness, layer);
  porosity = aquifer_layer_default(kPorosity, layer);
}

void aquifer_set_layer(int layer) {
  if (par_write_refused(__func__)) return;
  g_access.layer = layer;
}
int aquifer_get_layer() { return g_access.layer; }
void aquifer_changed_set(bool changed) { aquifer_set_layer(changed ? -1 : 0); }

