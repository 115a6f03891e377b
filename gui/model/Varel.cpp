/*
 * Carries the elements bound to a polygon between the model, the core's stores and the input file.
 * The base class does what the kinds share: drawing, binding to one polygon, sending and the
 * common end of a read. Each kind adds its own fields, which travel through an array of value
 * places, and its own input line and data check. The polygon decides the path: an arel goes out
 * with four corners and its own values, another varel with a point and, if switched so, values
 * from aquitard data. Edits raise `changed`, and sending clears it.
 */
#include "gui/model/Varel.h"
#include "gui/model/ModelLine.h"

#include <new>

#include "bridge/core_calls.h"
#include "bridge/core_entry.h"
#include "gui/GraphicsWindow.h"
#include "gui/TavroView.h"
#include "gui/Values.h"
#include "gui/model/ArrayContainer.h"
#include "gui/model/Polygon.h"
#include "gui/model/PropertyWindows.h"
#include "gui/model/Storage.h"

namespace aem {

namespace {

// The value places of the core's varel and area-element entries (0-based):
// porosity, thickness, resistance, two further values, head, a further
// value, given strength.
enum Place { kPorosity = 0, kThickness, kResistance, kValue2, kValue3, kHead, kValue5, kStrength, kPlaces };

// Aquitard data of the kind at the point, layer and position.
bool HasAquitardAt(const char* kindName, WorldPoint p, int layer, int topFlag) {
  // Without a model container there is no data to find, so the checks built on this answer as if
  // none had been added.
  return model_container != nullptr && model_container->PolygonHasMembersAt(kindName, p, layer, topFlag) != 0;
}

int Refuse(int report, const char* text) {
  if (report != 0) ShowError(text);
  return 0;
}

// The pair check of the resistance and multi-resistance kinds: both data
// kinds present, else the message for neither, for the first alone, or for
// the second alone.
int PairAt(WorldPoint p, int layer, int topFlag, int report, const char* first, const char* second,
           const char* neither, const char* onlyFirst, const char* onlySecond) {
  const bool a = HasAquitardAt(first, p, layer, topFlag), b = HasAquitardAt(second, p, layer, topFlag);
  if (a && b) return 1;
  return Refuse(report, !a && !b ? neither : a ? onlyFirst : onlySecond);
}

constexpr const char* kArelNoAquitardData = "AREL elements may not use AT data.";

}  // namespace

// ---------------------------------------------------------------------------
// ML_c

ML_c::~ML_c() {
  // A varel under edit took its polygon along; both leave.
  if (ElementIsEditing(this) != 0) ML_c::EndEdit();
  Retire();
  // The member lists hold plain pointers, so the varel has to leave them before its memory goes.
  if (polygon != nullptr) polygon->RemoveFromMemberLists(this);
}

// An unbound varel is not an arel, so a true answer also means that `polygon` is not null.
// SendToCore and the callers of WriteCorners rely on this when they read the corners without a
// test of their own.
bool ML_c::IsArel() const { return polygon != nullptr && polygon->IsArel(); }

// The given kind's loop takes no EXTR: its varels are never switched off.
bool ML_c::SwitchedOffInFile() const {
  return switchedOff != 0 && !IsArel() && !SameKind(TypeName(), kind::kGivenVA) &&
         !SameKind(TypeName(), kind::kGivenConstVA);
}

void ML_c::Draw() {
  if (graphics_window == nullptr) return;
  if (switchedOff != 0)
    DrawXMarker(x, y, 6);
  else
    DrawStarMarker(x, y, 6);
}

// Selection wins over editing, and editing over the colour of the kind. The given kinds have one
// colour on every background, while the others depend on the colour scheme.
void ML_c::DrawInStateColor() {
  if (graphics_window != nullptr) {
    GraphicsWindow& canvas = *graphics_window;
    const int scheme = canvas.ColorScheme();
    const bool darkOrGrey = scheme == 9 || scheme == 17, white = scheme == 6;
    const char* name = TypeName();
    if (IsSelected()) {
      canvas.SetPenColor(5);
    } else if (ElementIsEditing(this) != 0) {
      canvas.SetPenColor(12);
    } else if (SameKind(name, kind::kGivenVA) || SameKind(name, kind::kGivenConstVA)) {
      canvas.SetPenColor(10);
    } else if (darkOrGrey || white) {
      // On any other background the pen in force stays.
      if (SameKind(name, kind::kLeakyVA))
        canvas.SetPenColor(darkOrGrey ? 3 : 20);
      else if (SameKind(name, kind::kPhreaticVA))
        canvas.SetPenColor(darkOrGrey ? 0 : 9);
      else
        canvas.SetPenColor(darkOrGrey ? 1 : 18);
    }
  }
  Draw();
}

void ML_c::SetPolygon(Polygon_c* p) {
  if (p == polygon) return;
  // A varel belongs to one polygon: it leaves the lists (and the node
  // storages) of the one it had.
  if (polygon != nullptr) {
    polygon->RemoveStoragesOf(this);
    polygon->RemoveFromMemberLists(this);
  }
  // The new pointer is in place before AddMLMember runs, so the polygon receives a varel that
  // already points to it. A null polygon just leaves the varel unbound.
  polygon = p;
  if (p != nullptr) p->AddMLMember(this);
  changed = 1;
}

// Polygon positions count from 0 here and from 1 in the core, so position 4 goes out as 5. A set
// top flag becomes boundary 1, a clear one boundary 2.
int ML_c::CoreValue(int layerNumber, int polygonNumber, int topFlag, int kindCode) {
  return core_varel_add_contour(layerNumber, polygonNumber + 1, topFlag != 0 ? 1 : 2, kindCode);
}

bool ML_c::SendToCore() {
  const int kindCode = SubtypeCode();
  // The leaky kind has no position: its boundary is a scratch value that
  // the core's checks accept.
  const int boundary = TopFlag() != 0 ? 1 : 2;
  const int bed = SeparatingBed();
  // A positive bed replaces the stored layer, so the core gets the same number for both, for
  // example 3 and 3.
  if (bed > 0) layer = bed;
  // All places start at zero, and a kind fills in only those it has; the rest go to the core as 0.
  double places[kPlaces] = {};
  ValuePlaces(places);
  const PointDp point(x, y);
  bool taken = true;
  if (IsArel()) {
    taken = core_arel_add_element(kindCode, layer, boundary, bed, point, polygon->NodePoint(0), polygon->NodePoint(1),
                          polygon->NodePoint(2), polygon->NodePoint(3), places[kPorosity], places[kThickness],
                          places[kResistance], places[kValue2], places[kValue3], places[kHead], places[kValue5],
                          places[kStrength], labelInts);
  } else {
    // The core's varels keep no further value places.
    double resistance = places[kResistance];
    // The resistance goes in as a local variable because the core may replace it; it is taken into
    // the element only when the core stored the varel and the aquitard switch is on.
    const bool stored = core_varel_add_element(kindCode, layer, boundary, bed, UsesAquitardData() != 0, Sequence(),
                                               point, switchedOff != 0, places[kPorosity], places[kThickness],
                                               resistance, places[kHead], places[kStrength], labelInts);
    // With the aquitard switch the core took the resistance from its data.
    if (stored && UsesAquitardData() != 0) TakeResistance(resistance);
    taken = stored;
  }
  // Cleared whether or not the core took the element; a refusal shows in the result.
  changed = 0;
  return taken;
}

void ML_c::SetSwitchedOff(int value) { StoreFlag(switchedOff, value); }

// Storing the same value again leaves `changed` alone, so a dialog that sets a flag repeatedly
// causes no new transfer by it.
void ML_c::StoreFlag(int32_t& stored, int value) {
  if (stored == value) return;
  stored = value;
  changed = 1;
}

void ML_c::FinishRead(const VarelElementView& v) {
  x = v.point.real();
  y = v.point.imag();
  placed = 1;
  switchedOff = v.off;
  estimated = v.estimated;
  if (model_container != nullptr) SetPolygon(model_container->OrdinaryPolygon(v.polygon));
  SetLabelInts(v.label, v.length);
  UpdateOwner();
  // This has to come last: SetPolygon marks the varel changed when the polygon differs, although
  // the values have just come from the core.
  changed = 0;
}

// Reads into local copies that start from the element's present values, so a failed read returns
// before any field is altered. On success the corners become a new four-node polygon, to which the
// element is then bound.
bool ML_c::ReadArelOfKind(int kindCode, int number) {
  int entryLayer = 0, top = 0, bed = 0, n = number, length = 0;
  PointDp point(x, y);
  PointDp corners[4];
  double places[kPlaces] = {};
  ValuePlaces(places);
  int32_t label[kCoreLabelCodes];
  for (int k = 0; k < kCoreLabelCodes; ++k) label[k] = labelInts[k];
  if (!core_arel_read_element(kindCode, entryLayer, top, bed, n, point, corners[0], corners[1], corners[2],
                              corners[3], places[kPorosity], places[kThickness], places[kResistance],
                              places[kValue2], places[kValue3], places[kHead], places[kValue5], places[kStrength],
                              label, length))
    return false;
  TakeValuePlaces(places);
  x = point.real();
  y = point.imag();
  placed = 1;
  // A leaky arel is placed by the bed between layers, the other kinds by layer and position.
  if (kindCode == kCoreVarelLeaky) {
    SetLayer(bed);
  } else {
    SetLayer(entryLayer);
    SetPosition(top);
  }
  // An arel brings its own values, and the data checks of the resistance and leaky kinds refuse
  // the switch for one.
  SetUseAquitardData(0);
  if (model_container != nullptr) {
    const WorldPoint nodes[4] = {corners[0], corners[1], corners[2], corners[3]};
    SetPolygon(model_container->AddPolygon(nodes, 4, "AREL"));
  }
  SetLabelInts(label, length);
  UpdateOwner();
  return true;
}

// Call this only for an arel: it reads nodes 0 to 3 and does not test the polygon.
void ML_c::WriteCorners(FILE* file) const {
  for (int k = 0; k < 4; ++k) {
    const WorldPoint c = polygon->NodePoint(k);
    WriteModelLine(file, " ", {c.real(), c.imag()});
  }
}

// ---------------------------------------------------------------------------
// MLRes_c

void MLRes_c::WriteInput(FILE* file) {
  // The values on the line depend on the form. An arel has its corners written first and so needs
  // no point, and with the aquitard switch the resistance and head are left out because they come
  // from that data.
  if (IsArel()) {
    WriteCorners(file);
    WriteModelLine(file, " ", {resistance, head, thickness}, WrittenLabel());
  } else if (useAquitardData != 0) {
    WriteModelLine(file, " ", {x, y, thickness}, WrittenLabel());
  } else {
    WriteModelLine(file, " ", {x, y, resistance, head, thickness}, WrittenLabel());
  }
}

void MLRes_c::OpenPropertyWindow() { PushPropertyWindow(this); }

bool MLRes_c::ReadFromCore(int number) {
  VarelElementView v;
  // The fields are set only after the core has found the entry, so a false result leaves the
  // element as it was.
  if (!core_varel_get_resistance(number, v)) return false;
  layer = v.layer;
  position = v.top;
  useAquitardData = v.at_data;
  resistance = v.resistance;
  head = v.head;
  thickness = v.thickness;
  FinishRead(v);
  return true;
}

// A result of 1 means nothing stands in the way, which includes a varel that does not use aquitard
// data. With `report` 0 the same answer comes without a message.
int MLRes_c::CheckAquitardData(int report) const {
  if (useAquitardData == 0) return 1;
  if (IsArel()) return Refuse(report, kArelNoAquitardData);
  return AquitardDataAt({x, y}, layer, position, report);
}

int MLRes_c::AquitardDataAt(WorldPoint p, int layerNumber, int topFlag, int report) {
  // Both kinds of data are needed at the point. With resistance data but no head data, for
  // instance, the second message is shown, the one about the missing head.
  return PairAt(p, layerNumber, topFlag, report, kind::kResistanceAT, kind::kHeadAT,
                "No AT for resistance elements have been added for this coordinate - please choose another default.",
                "No AT head for resistance elements have been added for this coordinate - please choose another "
                "default.",
                "No AT resistivity for resistance elements have been added for this coodinate - please choose "
                "another default.");
}

void MLRes_c::ValuePlaces(double* places) const {
  places[kThickness] = thickness;
  places[kResistance] = resistance;
  places[kHead] = head;
}

// Must use the same places as ValuePlaces; otherwise a value sent as one quantity would come back
// as another.
void MLRes_c::TakeValuePlaces(const double* places) {
  thickness = places[kThickness];
  resistance = places[kResistance];
  head = places[kHead];
}

// ---------------------------------------------------------------------------
// MLLeaky_c

void MLLeaky_c::SetLayer(int n) {
  layer = n;
  // The bed is what places a leaky varel, so only a new bed marks it changed; `layer` just follows
  // it.
  StoreFlag(separatingBed, n);
}

bool MLLeaky_c::IsInLayer(int layerNumber, int topFlag) const {
  // The layer and side asked about are first turned into an interface number, since a leaky varel
  // is stored by bed and not by layer.
  return separatingBed == InterfaceIndex(topFlag, layerNumber);
}

void MLLeaky_c::WriteInput(FILE* file) {
  if (IsArel()) {
    WriteCorners(file);
    WriteModelLine(file, " ", {resistance, porosity}, WrittenLabel());
  } else if (useAquitardData != 0) {
    WriteModelLine(file, " ", {x, y, porosity}, WrittenLabel());
  } else {
    WriteModelLine(file, " ", {x, y, resistance, porosity}, WrittenLabel());
  }
}

void MLLeaky_c::OpenPropertyWindow() { PushPropertyWindow(this); }

bool MLLeaky_c::ReadFromCore(int number) {
  VarelElementView v;
  if (!core_varel_get_leaky(number, v)) return false;
  // Both fields take the boundary number, which keeps them equal as SetLayer does.
  layer = v.boundary;
  separatingBed = v.boundary;
  useAquitardData = v.at_data;
  resistance = v.resistance;
  porosity = v.porosity;
  FinishRead(v);
  return true;
}

int MLLeaky_c::CheckAquitardData(int report) const {
  if (useAquitardData == 0) return 1;
  if (IsArel()) return Refuse(report, kArelNoAquitardData);
  return AquitardDataAt({x, y}, separatingBed, report);
}

int MLLeaky_c::AquitardDataAt(WorldPoint p, int bed, int report) {
  // The bed number goes in the layer's place, with a top flag of 0 because this kind has no
  // position.
  if (HasAquitardAt(kind::kLeakyAT, p, bed, 0)) return 1;
  return Refuse(report,
                "No AT resistivity for leaky elements have been added to this polygon - please choose another "
                "default.");
}

void MLLeaky_c::ValuePlaces(double* places) const {
  places[kPorosity] = porosity;
  places[kResistance] = resistance;
}

void MLLeaky_c::TakeValuePlaces(const double* places) {
  porosity = places[kPorosity];
  resistance = places[kResistance];
}

// ---------------------------------------------------------------------------
// MLGiven_c

bool MLGiven_c::IsConstant() const { return polygon != nullptr && polygon->IsGivenConstContour(layer, position); }
// The kind is not stored but asked of the polygon each time, so it can change with the polygon's
// contour while the varel itself stays untouched. Name, codes and keyword use the same test and so
// agree; without a polygon they are those of the plain given kind.
const char* MLGiven_c::TypeName() const { return IsConstant() ? kind::kGivenConstVA : kind::kGivenVA; }
int MLGiven_c::TypeCode() const { return IsConstant() ? kTypeGivenConstVA : kTypeGivenVA; }
int MLGiven_c::SubtypeCode() const { return IsConstant() ? kCoreVarelGivenConst : kCoreVarelGiven; }
const char* MLGiven_c::Keyword() const { return IsConstant() ? "given const" : "given"; }

void MLGiven_c::WriteInput(FILE* file) {
  if (IsArel()) {
    WriteCorners(file);
    WriteModelLine(file, " ", {strength}, WrittenLabel());
  } else {
    WriteModelLine(file, "  ", {x, y, strength}, WrittenLabel());
  }
}

void MLGiven_c::OpenPropertyWindow() { PushPropertyWindow(this); }

bool MLGiven_c::ReadFromCore(int number) {
  VarelElementView v;
  if (!core_varel_get_given(number, v)) return false;
  layer = v.layer;
  position = v.top;
  // The strength is the one value of this kind; whether it is constant is not read here, as that
  // follows from the polygon.
  strength = v.strength;
  FinishRead(v);
  return true;
}

void MLGiven_c::ValuePlaces(double* places) const { places[kStrength] = strength; }
void MLGiven_c::TakeValuePlaces(const double* places) { strength = places[kStrength]; }

// ---------------------------------------------------------------------------
// MLMRes_c

void MLMRes_c::WriteInput(FILE* file) {
  // Only an arel writes the five values. An ordinary varel writes its thickness alone, as
  // CheckAquitardData requires the rest to be present as aquitard data.
  if (IsArel()) {
    WriteCorners(file);
    WriteModelLine(file, " ", {values[0], values[1], values[2], values[3], values[4], thickness}, WrittenLabel());
  } else {
    WriteModelLine(file, " ", {x, y, thickness}, WrittenLabel());
  }
}

bool MLMRes_c::ReadFromCore(int number) {
  // The core's varels keep no multi-resistance values: `values` stay.
  VarelElementView v;
  if (!core_varel_get_mres(number, v)) return false;
  layer = v.layer;
  position = v.top;
  thickness = v.thickness;
  FinishRead(v);
  return true;
}

int MLMRes_c::CheckAquitardData(int report) const {
  // An arel passes because it carries its five values itself. There is no switch to consult here,
  // so any other varel of this kind needs both sorts of data.
  if (IsArel()) return 1;
  return AquitardDataAt({x, y}, layer, position, report);
}

int MLMRes_c::AquitardDataAt(WorldPoint p, int layerNumber, int topFlag, int report) {
  return PairAt(p, layerNumber, topFlag, report, kind::kMResistanceAT, kind::kMHeadAT,
                "No AT for Multi-Resistance elements have been added for this coordinate.",
                "No AT Multi-Head for Multi-Resistance elements have been added for this coordinate.",
                "No AT Multi-Resistivity for Multi-Resistance elements have been added for this coodinate.");
}

// The five values fill consecutive places from kResistance on: values[k] goes to place k + 2, so
// values[3] lands in place 5, the one for the head.
void MLMRes_c::ValuePlaces(double* places) const {
  places[kThickness] = thickness;
  places[kResistance] = values[0];
  places[kValue2] = values[1];
  places[kValue3] = values[2];
  places[kHead] = values[3];
  places[kValue5] = values[4];
}

void MLMRes_c::TakeValuePlaces(const double* places) {
  thickness = places[kThickness];
  values[0] = places[kResistance];
  values[1] = places[kValue2];
  values[2] = places[kValue3];
  values[3] = places[kHead];
  values[4] = places[kValue5];
}

// ---------------------------------------------------------------------------
// MLPhreaticStorage_c

MLPhreaticStorage_c::~MLPhreaticStorage_c() {
  // The clones in the polygon's nodes point back to this element and read it when they recompute,
  // so they go first. The base destructor then takes the element off the member lists.
  if (polygon != nullptr) polygon->RemoveStoragesOf(this);
}

void MLPhreaticStorage_c::WriteInput(FILE* file) {
  WriteModelLine(file, "  ", {x, y, strength}, WrittenLabel());
}

PolyElementStorage_c* MLPhreaticStorage_c::Storage() {
  // Each call makes a new storage tied to this element, and it starts out marked as changed, so
  // its first Compute does the work once the element is placed.
  auto* storage = new (std::nothrow) MLPhreaticStorageStorage_c(this);
  if (storage == nullptr) FatalError(kNoMemoryText);
  return storage;
}

// Strength is the only value this kind sends; the other places stay at the zero SendToCore gave
// them.
void MLPhreaticStorage_c::ValuePlaces(double* places) const { places[kStrength] = strength; }

}  // namespace aem
