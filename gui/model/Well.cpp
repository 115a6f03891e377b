#include "gui/model/Well.h"
#include "gui/model/ModelLine.h"

#include "bridge/core_calls.h"
#include "bridge/core_entry.h"
#include "gui/DialogHelpers.h"
#include "gui/GraphicsWindow.h"

namespace aem {

// ---------------------------------------------------------------------------
// Well_c

void Well_c::Draw() { DrawFilledSquareMarker(x, y, 4); }

void Well_c::DrawInStateColor() {
  if (graphics_window != nullptr) {
    if (IsSelected()) {
      graphics_window->SetPenColor(5);
    } else if (ElementIsEditing(this) != 0) {
      graphics_window->SetPenColor(12);
    } else if (const int pen = SchemePen(graphics_window->ColorScheme()); pen >= 0) {
      graphics_window->SetPenColor(pen);
    }
  }
  Draw();
}

void Well_c::SetRadius(double value) { SetValue5(*this, radius, value); }

void Well_c::ResetForRead() {
  layer = 1;
  owner = nullptr;
  radius = 0.01;
}

void Well_c::FinishRead(const CoreWell& w) {
  layer = w.layer;
  x = w.point.real();
  y = w.point.imag();
  SetLabelInts(w.label, w.length);
  UpdateOwner();
  SetChanged(0);
}

int HeadWell_c::SchemePen(int scheme) const { return scheme == 9 || scheme == 17 ? 1 : scheme == 6 ? 18 : -1; }

// ---------------------------------------------------------------------------
// The kinds' lines, transfers and read-backs

namespace {

// A discharge as the core holds it: the core multiplies the discharges by
// the WELL module's FACT as they are entered, and the front end holds them
// without it.  The model file enters the wells at FACT 1 and sets the
// factor after them, so that the file gives the core's discharges exactly
// (a discharge divided by the factor and multiplied again in single
// precision may not come back to itself).
double CoreDischarge(double discharge) {
  const float factor = core_well_factor();
  if (factor == 1.0f) return discharge;
  return static_cast<float>(discharge * factor);
}

}  // namespace

void GivenWell_c::WriteInput(FILE* file) {
  WriteModelLine(file, " ", {x, y, CoreDischarge(strength), radius}, WrittenLabel());
}

void MWell_c::WriteInput(FILE* file) {
  std::fprintf(file, "  multi %d\n", layers);
  WriteModelLine(file, " ", {x, y, CoreDischarge(strength), radius}, WrittenLabel());
}

void HeadWell_c::WriteInput(FILE* file) {
  WriteModelLine(file, " ", {x, y, head, radius}, WrittenLabel());
}

void TheissWell_c::WriteInput(FILE* file) {
  WriteModelLine(file, " ", {x, y}, WrittenLabel());
  WriteModelLine(file, "", {CoreDischarge(discharge), radius, startTime, specificYield});
}

bool GivenWell_c::SendToCore() {
  const bool taken = core_well_put(GetLayer(), 1, kCoreWellGiven, {x, y}, radius, strength, labelInts);
  SetChanged(0);
  return taken;
}

bool MWell_c::SendToCore() {
  const bool taken = core_well_put(GetLayer(), layers, kCoreWellMulti, {x, y}, radius, strength, labelInts);
  SetChanged(0);
  return taken;
}

bool HeadWell_c::SendToCore() {
  const bool taken = core_well_put(GetLayer(), 1, kCoreWellHead, {x, y}, radius, head, labelInts);
  SetChanged(0);
  return taken;
}

bool TheissWell_c::SendToCore() {
  const bool taken =
      core_well_put_theiss(GetLayer(), {x, y}, radius, discharge, startTime, specificYield, labelInts);
  SetChanged(0);
  return taken;
}

void GivenWell_c::ResetForRead() {
  // The core's well-area elements are read again after the wells.
  DeleteWarels();
  Well_c::ResetForRead();
  strength = 0.0;
  selected = 0;
  MarkChanged();
}

void MWell_c::ResetForRead() {
  Well_c::ResetForRead();
  layers = 0;
  strength = 0.0;
  selected = 0;
  MarkChanged();
}

void HeadWell_c::ResetForRead() {
  Well_c::ResetForRead();
  head = 0.0;
  MarkChanged();
}

void TheissWell_c::ResetForRead() {
  Well_c::ResetForRead();
  discharge = 0.0;
  specificYield = 0.0;
  startTime = 0.0;
  MarkChanged();
}

void GivenWell_c::ReadFromCore(int index) {
  CoreWell w(index);
  if (core_well_get_given(w.layer, w.n, w.point, radius, strength, w.label, w.length)) FinishRead(w);
}

void MWell_c::ReadFromCore(int index) {
  CoreWell w(index);
  int spanned = layers;
  if (!core_well_get_multi(w.layer, spanned, w.n, w.point, radius, strength, w.label, w.length)) return;
  layers = spanned;
  FinishRead(w);
}

void HeadWell_c::ReadFromCore(int index) {
  CoreWell w(index);
  if (core_well_get_head(w.layer, w.n, w.point, radius, head, w.label, w.length)) FinishRead(w);
}

void TheissWell_c::ReadFromCore(int index) {
  CoreWell w(index);
  if (core_well_get_theiss(w.layer, w.n, w.point, radius, discharge, startTime, specificYield, w.label, w.length))
    FinishRead(w);
}

void GivenWell_c::SetStrength(double value) { SetValue5(*this, strength, value); }
void HeadWell_c::SetHead(double value) { SetValue5(*this, head, value); }

}  // namespace aem
