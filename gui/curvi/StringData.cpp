/*
 * Implements the boundary-condition points of curvilinear strings around one table, kKinds: each
 * concrete class hands its row to the CU_c constructor, and the shared code takes value counts,
 * defaults and core entries from it. Create picks the class from a type code, the setters mark the
 * point changed, and SendToCore and ReadFromCore convert between the value array and the core's
 * fixed record. The model-file line is written per class, as its column order can differ from that
 * of the values. Edits reach the string through the point's element, so a point without an element
 * opens and closes only itself.
 */
#include "gui/curvi/StringData.h"
#include "gui/model/ModelLine.h"

#include <new>

#include "bridge/core_calls.h"
#include "bridge/core_calls_curvi.h"
#include "bridge/core_entry.h"
#include "gui/GraphicsWindow.h"
#include "gui/TavroView.h"
#include "gui/curvi/CurviElement.h"
#include "gui/curvi/CurviString.h"
#include "gui/curvi/CurviTools.h"
#include "gui/model/ArrayContainer.h"
#include "gui/model/InfArray.h"
#include "gui/model/PropertyWindows.h"

namespace aem {

namespace {

using D = CUDefaultValues;

// The kinds by type code - 1.  Dialog fields list the values in the order
// the dialogs show them (the head comes first in the resistance kinds).
const CUKindInfo kKinds[10] = {
    {1, "Leaky CU", "Leaky Wall String Data", 2, {kSdPorosity, kSdResistance1}, {&D::leakyPorosity, &D::leakyResistance},
     {"Resistance", "Porosity"}, {1, 0}},
    {2, "imperm CU", "Impermeable Wall String Data", 0, {}, {}, {}, {}},
    {3, "crack CU", "Crack String Data", 2, {kSdPorosity, kSdTransmissivity},
     {&D::crackPorosity, &D::crackTransmissivity}, {"Porosity", "Transmissivity"}, {0, 1}},
    {4, "drain CU", "Drain String Data", 0, {}, {}, {}, {}},
    // The total discharge travels with the string (core_curvi_element_begin).
    {5, "qdrain CU", "Discharge (Q) Drain String Data", 1, {-1}, {&D::totalDischarge}, {"Total Discharge"}, {0}},
    {6, "Head CU", "Head-Specified String Data", 1, {kSdHead}, {&D::head}, {"Head"}, {0}},
    {7, "given CU", "Given Strength String Data", 1, {kSdDischarge}, {&D::strength}, {"Strength"}, {0}},
    {8, "ldis CU", "Left-Discharge String Data", 1, {kSdDischarge}, {&D::discharge}, {"Discharge"}, {0}},
    {9, "res CU", "Resistance String Data", 2, {kSdResistance1, kSdHead}, {&D::resResistance, &D::resHead},
     {"Head", "Reistance"}, {1, 0}},
    {10, "mres CU", "Multi-Resistance String Data", 4, {kSdResistance1, kSdResistance2, kSdSeparatingHead, kSdHead},
     {&D::mresResistance1, &D::mresResistance2, &D::mresSeparatingHead, &D::mresHead},
     {"Head", "Separating Head", "Reistance1", "Reistance2"}, {3, 2, 0, 1}},
};

// Indexed by the type code itself, unlike kKinds: code 5 finds "qdrain" at index 5 here, but its
// row at kKinds[4].
const char* const kTypeKeywords[11] = {"none",       "leaky", "impermeable", "crack", "drain",      "qdrain",
                                       "head",       "given", "ldischarge",  "resistance", "mresistance"};

}  // namespace

// The local static is built on the first call, so the defaults are ready whatever order the
// program's globals start in. Callers share the one object: a change affects points created later,
// while existing points keep the copies they took in their constructor.
CUDefaultValues& CUDefaults() {
  static CUDefaultValues defaults;
  return defaults;
}

const char* StringTypeKeyword(int type) { return type >= 0 && type <= 10 ? kTypeKeywords[type] : "none"; }

// ---------------------------------------------------------------------------
// Creation and destruction

CU_c::CU_c(const CUKindInfo& info) : info_(info) {
  // The defaults are read through the member pointers of the kind's row. The loop must stop at
  // valueCount, because the pointers after it are null; the remaining values stay 0. With
  // untouched defaults a leaky wall gets value[0] = 0.3f and value[1] = 1000. Widening keeps the
  // single-precision rounding, so 0.3f becomes about 0.3000000119.
  const CUDefaultValues& d = CUDefaults();
  width = static_cast<double>(d.width);
  for (int i = 0; i < info.valueCount; ++i) value[i] = static_cast<double>(d.*info.defaults[i]);
}

// Does the clean-up for all ten kinds, which declare no destructor of their own.
CU_c::~CU_c() {
  ForgetCurviObject(this);
  Retire();
}

// With nothrow a failed allocation gives null, which leads to FatalError. An unknown code returns
// before that test, so it is not mistaken for a lack of memory.
CU_c* CU_c::Create(int typeCode) {
  CU_c* made = nullptr;
  switch (typeCode) {
    case 1: made = new (std::nothrow) CULeaky_c; break;
    case 2: made = new (std::nothrow) CUImperm_c; break;
    case 3: made = new (std::nothrow) CUCrack_c; break;
    case 4: made = new (std::nothrow) CUDrain_c; break;
    case 5: made = new (std::nothrow) CUQDrain_c; break;
    case 6: made = new (std::nothrow) CUHead_c; break;
    case 7: made = new (std::nothrow) CUGiven_c; break;
    case 8: made = new (std::nothrow) CULDis_c; break;
    case 9: made = new (std::nothrow) CURes_c; break;
    case 10: made = new (std::nothrow) CUMRes_c; break;
    default: return nullptr;
  }
  if (made == nullptr) FatalError(kNoMemoryText);
  return made;
}

// The index is the type code minus 1 and ties the class to its row; a wrong one would give it the
// type code, defaults and core entries of another kind. The base keeps a reference to the row,
// which lives as long as the program.
CULeaky_c::CULeaky_c() : CU_c(kKinds[0]) {}
CUImperm_c::CUImperm_c() : CU_c(kKinds[1]) {}
CUCrack_c::CUCrack_c() : CU_c(kKinds[2]) {}
CUDrain_c::CUDrain_c() : CU_c(kKinds[3]) {}
CUQDrain_c::CUQDrain_c() : CU_c(kKinds[4]) {}
CUHead_c::CUHead_c() : CU_c(kKinds[5]) {}
CUGiven_c::CUGiven_c() : CU_c(kKinds[6]) {}
CULDis_c::CULDis_c() : CU_c(kKinds[7]) {}
CURes_c::CURes_c() : CU_c(kKinds[8]) {}
CUMRes_c::CUMRes_c() : CU_c(kKinds[9]) {}

// ---------------------------------------------------------------------------
// Drawing

void CU_c::Draw() { DrawTriangleMarker(x, y, 9); }

// The first test that holds decides, so a selected point under edit gets pen 5, not 12.
void CU_c::DrawInStateColor() {
  if (graphics_window != nullptr) {
    if (IsSelected()) {
      graphics_window->SetPenColor(5);
    } else if (ElementIsEditing(this) != 0) {
      graphics_window->SetPenColor(12);
    } else if (info_.code == kTypeHeadCU || info_.code == kTypeResCU) {
      // The heads keep the pen of the dark schemes.
      const int scheme = graphics_window->ColorScheme();
      // In schemes other than 6, 9 and 17 no pen is set here, and the marker is drawn with
      // whatever pen is already in force.
      if (scheme == 9 || scheme == 17) graphics_window->SetPenColor(1);
      if (scheme == 6) graphics_window->SetPenColor(18);
    } else {
      graphics_window->SetPenColor(10);
    }
  }
  Draw();
}

// ---------------------------------------------------------------------------
// Membership and edit

MemberContainer_c* CU_c::GetOwner() const { return element != nullptr ? element->GetOwner() : nullptr; }

// A new point has no element, and an element may have no string, so both are tested before the
// string is opened. EndEdit looks the string up again, so the two calls pair up only while the
// point stays on the same element and that element on the same string.
void CU_c::BeginEdit() {
  AEMObject_c::BeginEdit();
  if (model_container != nullptr && element != nullptr && element->string != nullptr)
    model_container->BeginEdit(element->string);
}

void CU_c::EndEdit() {
  AEMObject_c::EndEdit();
  if (model_container != nullptr && element != nullptr && element->string != nullptr)
    model_container->EndEdit(element->string);
}

void CU_c::OpenPropertyWindow() { PushPropertyWindow(this); }

bool CU_c::HitTest(double px, double py, double tolerance) {
  return PointWithinDistance(px, py, x, y, tolerance) != 0;
}

// ---------------------------------------------------------------------------
// Setters

void CU_c::SetPoint(PointDp p) {
  // The comparison is exact: the smallest difference in a coordinate counts as a move, and setting
  // the same location again leaves the changed flag as it was.
  if (p.real() == x && p.imag() == y) return;
  x = p.real();
  y = p.imag();
  changed = 1;
}

void CU_c::SetElement(CurviElement_c* e) {
  if (e == element) return;
  element = e;
  // The element pointer is already set when the element is told. The early return above keeps a
  // repeated call from listing the point twice.
  if (e != nullptr) e->AddDataPoint(this);
  changed = 1;
}

void CU_c::SetTotalDischarge(double q) {
  CurviString_c* string = element != nullptr ? element->string : nullptr;
  // Nothing is done only when the point and its string's entry for this layer both hold q. If the
  // point has 10 but the string has 8, setting 10 still goes on and updates the string.
  if (value[0] == q && string != nullptr && string->LayerDischarge(layer) == q) return;
  value[0] = q;
  if (string != nullptr) string->SetLayerDischarge(q, layer);
  changed = 1;
}

void CU_c::SetRelativePosition(double fraction) {
  if (fraction == relative_position) return;
  relative_position = fraction;
  // The fraction is not among the entries SendToCore passes, and the change is marked on the model
  // as well as on the point.
  ModelValues().SetModified(kCategoryCurvi);
  changed = 1;
}

// ---------------------------------------------------------------------------
// The core

bool CU_c::SendToCore() {
  // Entries start at 0, so those the kind lacks go out as 0. A core entry of -1 has to be skipped,
  // as it would index before the array. A multi-resistance point puts value[2] in
  // kSdSeparatingHead and value[3] in kSdHead; a discharge-specified drain sends just its location
  // and width.
  double entries[kSdEntries] = {};
  entries[kSdWidth] = width;
  for (int i = 0; i < info_.valueCount; ++i)
    if (info_.coreEntry[i] >= 0) entries[info_.coreEntry[i]] = value[i];
  PointDp z(x, y);
  const int taken =
      core_curvi_set_boundary_condition(z, entries[kSdResistance1], entries[kSdResistance2], entries[kSdWidth],
                                        entries[kSdPorosity], entries[kSdTransmissivity], entries[kSdDischarge],
                                        entries[kSdHead], entries[kSdSeparatingHead]);
  // The core changes z in place, so the location is copied back. Callers need the returned answer,
  // because the cleared flag does not tell a refused point from a taken one.
  x = z.real();
  y = z.imag();
  SetChanged(0);
  return taken != 0;
}

// A value with core entry -1 is left as it was, so the total of a discharge-specified drain does
// not come from here. The fields are assigned directly, without touching the changed flag.
void CU_c::ReadFromCore(int s, int k) {
  double e[kSdEntries] = {};
  PointDp z(x, y);
  core_curvi_read_data_point(s, k, z, e[kSdResistance1], e[kSdResistance2], e[kSdWidth], e[kSdPorosity],
                             e[kSdTransmissivity], e[kSdDischarge], e[kSdHead], e[kSdSeparatingHead]);
  x = z.real();
  y = z.imag();
  width = e[kSdWidth];
  for (int i = 0; i < info_.valueCount; ++i)
    if (info_.coreEntry[i] >= 0) value[i] = e[info_.coreEntry[i]];
}

// ---------------------------------------------------------------------------
// Model-file lines (each after the string's "  boundary condition")

void CU_c::WriteLocation(FILE* file, std::initializer_list<double> values) const {
  // There is room for the point and four values; a further one would be dropped without notice by
  // the test on n.
  double numbers[6] = {x, y};
  std::size_t n = 2;
  for (const double v : values)
    if (n < std::size(numbers)) numbers[n++] = v;
  WriteModelLine(file, "   ", std::span<const double>(numbers, n));
}

// A leaky wall at (10, 20) with the default values writes 10, 20, 1000, 1 and 0.3: resistance,
// width, porosity.
void CU_c::WriteWallForm(FILE* file) const {
  WriteLocation(file, {value[1], width, value[0]});
}

void CULeaky_c::WriteInput(FILE* file) { WriteWallForm(file); }

void CU_c::WriteWidthOnly(FILE* file) const {
  WriteLocation(file, {width});
}

// Drains and impermeable walls carry nothing but their width; a crack
// writes its transmissivity where a leaky wall writes its resistance.
void CUImperm_c::WriteInput(FILE* file) { WriteWidthOnly(file); }
void CUCrack_c::WriteInput(FILE* file) { WriteWallForm(file); }
void CUDrain_c::WriteInput(FILE* file) { WriteWidthOnly(file); }
// The total discharge in value[0] is left out of this line.
void CUQDrain_c::WriteInput(FILE* file) { WriteWidthOnly(file); }

void CUHead_c::WriteInput(FILE* file) {
  WriteLocation(file, {value[0], width});
}

void CUGiven_c::WriteInput(FILE* file) {
  WriteLocation(file, {value[0], width});
}

void CULDis_c::WriteInput(FILE* file) {
  WriteLocation(file, {value[0], width});
}

// The width comes last here, not between the two values as in WriteWallForm.
void CURes_c::WriteInput(FILE* file) {
  WriteLocation(file, {value[0], value[1], width});
}

void CUMRes_c::WriteInput(FILE* file) {
  // Five values follow the point, one more than WriteLocation accepts, so the line is written
  // directly.
  WriteModelLine(file, "", {x, y, value[0], value[1], value[2], value[3], width});
}

}  // namespace aem
