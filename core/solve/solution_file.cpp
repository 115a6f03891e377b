#include "solve/solution_file.h"

#include "command/entries.h"
#include "elements/elements.h"
#include "solve/file_sections.h"
#include "solve/record_layer.h"

namespace {

using Section = void (*)(int, int, int&);
using LayoutSection = void (*)(int, int, int&, int);

constexpr Section kSections[] = {
    aquifer_restart_io, aquitard_restart_io, poly_restart_io,  sblock_restart_io, ref_restart_io,
    given_restart_io,   well_restart_io,     linesink_restart_io, arel_restart_io, bessel_restart_io,
    droot_restart_io,   doublet_restart_io,  curvi_restart_io, string_restart_io, entry_varel_restart,
    warel_restart_io,   vden_restart_io,
};

constexpr LayoutSection kLayoutSections[] = {
    given_layout_io, well_layout_io,    linesink_layout_io, arel_layout_io, bessel_layout_io,
    droot_layout_io, doublet_layout_io, curvi_layout_io,    varel_layout_io,
};

}  // namespace

void io_solution_transfer(int mode, int unit, int& error) {
  time_header_transfer(mode, unit, error);
  for (Section section : kSections) {
    if (error != 0) break;
    section(mode, unit, error);
  }
  if (error != 0 && mode == kIoRead) field_reset_all();
}

void io_layout_transfer(int mode, int unit, int& error) {
  const int layer = layer_get_current();
  for (LayoutSection section : kLayoutSections) {
    if (error != 0) break;
    section(mode, unit, error, layer);
  }
}
