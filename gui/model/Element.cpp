/*
 * Carries the behaviour that the model's elements and geometries share: noticing a change,
 * announcing it, sending to the core and leaving the model. Setters compare with the stored value
 * first, so an unchanged value leaves `changed` alone; MarkChanged then passes the change on to
 * the model's values and the owner. Labels and keys are held twice, as zero-ended text and as
 * integer character codes padded with blanks, and a read-back is compared through the codes. The
 * container, the view and the canvas are globals that may be null, so their uses are guarded here.
 */
#include "gui/model/Element.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

#include "bridge/core_calls.h"
#include "bridge/core_entry.h"
#include "gui/DialogHelpers.h"
#include "gui/GraphicsWindow.h"
#include "gui/TavroView.h"
#include "gui/model/ArrayContainer.h"
#include "gui/model/CoreErrors.h"
#include "gui/model/MemberContainer.h"
#include "gui/model/Polygon.h"
#include "gui/model/PropertyWindows.h"

namespace aem {

namespace {

// Eight digits, so "#" and the counter take 9 characters and stay within the 14 a label keeps.
constexpr int kLabelCounterMax = 99999999;

// The cast to unsigned char matters: toupper is undefined for a negative char, which a character
// above 127 can be.
std::string UpperCased(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

void InfArrayReportFailure(const char* text) { FatalError(text); }

// Asks for the view at each call. A reference kept from before the view existed would go on naming
// the fallback set.
Values_c& ModelValues() {
  static Values_c own;
  return main_view != nullptr ? main_view->Values() : own;
}

double VisibleHalfDiagonal() {
  if (graphics_window != nullptr) return graphics_window->Window().HalfDiagonal();
  float x1 = 0.0f, y1 = 0.0f, x2 = 0.0f, y2 = 0.0f;
  core_plot_window_get(x1, y1, x2, y2);
  return 0.5 * std::hypot(static_cast<double>(x2) - x1, static_cast<double>(y2) - y1);
}

bool SameKind(const char* a, const char* b) { return a != nullptr && b != nullptr && std::strcmp(a, b) == 0; }

// A difference too small to print is dropped: with 100.0 stored, 100.0001 also prints 1.00000e+02,
// so the old value stays and the element is not marked.
void SetValue5(Element_c& element, double& stored, double value) {
  if (SameValue5(stored, value)) return;
  stored = value;
  element.SetChanged(1);
}

int PointWithinDistance(double ax, double ay, double bx, double by, double tolerance) {
  return std::hypot(ax - bx, ay - by) <= tolerance ? 1 : 0;
}

int ElementIsEditing(const AEMObject_c* object) {
  return model_container != nullptr && model_container->IsEditing(object) ? 1 : 0;
}

// Selection is tested first, so an object both selected and under edit gets pen 5.
void SetStatePen(const AEMObject_c& object, int normal) {
  if (graphics_window == nullptr) return;
  const int code = object.IsSelected() ? 5 : ElementIsEditing(&object) ? 12 : normal;
  graphics_window->SetPenColor(code);
}

// ---------------------------------------------------------------------------
// AEMObject_c

void AEMObject_c::MarkChanged() {
  changed = 1;
  ModelValues().SetModified(Category());
  if (MemberContainer_c* container = GetOwner()) container->SetMembersChanged(1);
}

void AEMObject_c::PropagateChanged() {
  if (changed == 1) MarkChanged();
}

void AEMObject_c::BeginEdit() {
  if (model_container != nullptr) model_container->BeginEdit(this);
}

void AEMObject_c::EndEdit() {
  if (model_container != nullptr) model_container->EndEdit(this);
}

void AEMObject_c::Retire() {
  // Must run before LeaveOwner, since MarkChanged tells the owner through GetOwner. It also needs
  // Category(), which is pure virtual in the base, so Retire belongs in the concrete destructor
  // and not in a base one.
  MarkChanged();
  LeaveOwner();
  if (model_container != nullptr) {
    // Goes straight to the container and not through the virtual EndEdit, which for an element
    // bound to a polygon would end the polygon's edit as well.
    model_container->EndEdit(this);
    model_container->ForgetRefusal(this);
  }
  ForgetPropertyWindow(this);
}

// ---------------------------------------------------------------------------
// Element_c

bool Element_c::Send() {
  // Taken before the send, so that a refusal is noted with the error lines of this send and not
  // with earlier ones.
  const std::size_t mark = CoreErrorMark();
  if (SendToCore()) {
    fromTool = 0;
    return true;
  }
  if (model_container != nullptr) model_container->NoteRefusal(this, CoreErrorsSince(mark));
  return false;
}

void Element_c::SetLayer(int n) {
  if (n == layer) return;
  layer = n;
  changed = 1;
}

const char* Element_c::PositionKeyword(int topFlag) const {
  const char* name = TypeName();
  if (SameKind(name, kind::kLeakyVA) || SameKind(name, kind::kLeakyAT)) return topFlag != 0 ? "lkup on" : "lkup off";
  return topFlag != 0 ? "top" : "bottom";
}

std::string Element_c::Label() const {
  std::string text(label, strnlen(label, kLabelCodes));
  if (const std::size_t open = text.find('['); open != std::string::npos) text.erase(open, 1);
  if (const std::size_t close = text.find(']'); close != std::string::npos) text.resize(close);
  return text;
}

std::string Element_c::WrittenLabel() const {
  return core_label_written(std::string_view(label, strnlen(label, kLabelCodes)));
}

void Element_c::SetLabel(const std::string& typed) {
  // "_" stands for a blank in a label, as the core reads it from any line
  // (and writes it for a blank): the element holds the label the core
  // holds, so that a model file gives it back as it was.
  std::string text = typed;
  std::replace(text.begin(), text.end(), '_', ' ');
  // Compared after the replacement, so typing "pump_two" over the label "pump two" counts as no
  // change.
  if (text == Label()) return;
  // At most 14 characters and two brackets make 16, which fills `labelInts` exactly and leaves
  // zeros at the end of `label`.
  const std::string bracketed = "[" + text.substr(0, kLabelTextMax) + "]";
  std::memset(label, 0, sizeof label);
  std::memcpy(label, bracketed.data(), bracketed.size());
  for (int i = 0; i < kLabelCodes; ++i)
    labelInts[i] = i < static_cast<int>(bracketed.size()) ? static_cast<unsigned char>(bracketed[i]) : 32;
  changed = 1;
}

void Element_c::SetLabelNumber(int counter) { SetLabel("#" + std::to_string(std::min(counter, kLabelCounterMax))); }

void Element_c::SetLabelInts(const int32_t* codes, int n) {
  if (n <= 0) return;
  bool same = true;
  // A new element holds 32 in every slot, so reading back a blank field compares equal and does
  // not mark it changed.
  for (int i = 0; i < std::min(n, kLabelCodes); ++i) {
    if (codes[i] != labelInts[i]) {
      same = false;
      break;
    }
    // Codes behind the closing bracket are padding and do not count as a difference.
    if ((codes[i] & 0xff) == ']') break;
  }
  if (same && n <= kLabelCodes) return;
  changed = 1;
  if (n > kLabelCodes) {
    std::printf("error allocating label occured\n");
    return;
  }
  std::memset(label, 0, sizeof label);
  for (int i = 0; i < n; ++i) {
    labelInts[i] = codes[i];
    label[i] = static_cast<char>(codes[i] & 0xff);
  }
  // Without both brackets there is no label text, but `labelInts` keeps the codes, so the same
  // field read again compares equal.
  if (std::strchr(label, '[') == nullptr || std::strchr(label, ']') == nullptr) {
    std::memset(label, 0, sizeof label);
    return;
  }
  // The core pads its label field with blanks; the text form ends at the
  // closing bracket, as a label set from text does.
  char* close = std::strchr(label, ']');
  // For "[a]" the bracket is at index 2, so the 17 bytes from index 3 on are cleared.
  std::memset(close + 1, 0, sizeof label - static_cast<std::size_t>(close + 1 - label));
}

// ---------------------------------------------------------------------------
// Point_c

bool Point_c::IsInside(PolygonBase_c* polygon) { return polygon != nullptr && polygon->ContainsPoint(x, y); }

bool Point_c::HitTest(double px, double py, double tolerance) {
  return PointWithinDistance(x, y, px, py, tolerance) != 0;
}

void Point_c::SetPoint(double px, double py) {
  if (px == x && py == y) return;
  placed = 1;
  x = px;
  y = py;
  // Comes after the coordinates are stored, because the owner is looked up by where the element
  // lies.
  UpdateOwner();
  changed = 1;
}

// ---------------------------------------------------------------------------
// PolyElement_c

MemberContainer_c* PolyElement_c::GetOwner() const {
  return polygon != nullptr ? polygon->GetOwner() : owner;
}

// A bound element is judged by its whole polygon; its own point counts only while it has none.
bool PolyElement_c::IsInside(PolygonBase_c* other) {
  return polygon != nullptr ? polygon->IsInside(other) : Point_c::IsInside(other);
}

bool PolyElement_c::IsWhollyInside(PolygonBase_c* other) {
  return polygon != nullptr ? polygon->IsWhollyInside(other) : Point_c::IsWhollyInside(other);
}

void PolyElement_c::BeginEdit() {
  if (model_container == nullptr) return;
  model_container->BeginEdit(this);
  if (polygon != nullptr) model_container->BeginEdit(polygon);
}

void PolyElement_c::EndEdit() {
  if (model_container == nullptr) return;
  model_container->EndEdit(this);
  if (polygon != nullptr) model_container->EndEdit(polygon);
}

void PolyElement_c::SetExtra(int value) {
  if (value == extra) return;
  extra = value;
  changed = 1;
}

// ---------------------------------------------------------------------------
// Geometry_c

void Geometry_c::SetKey(const std::string& text) {
  // Folded and cut before the comparison, so "river" over the key "RIVER" changes nothing.
  const std::string upper = UpperCased(text).substr(0, kKeyMax);
  if (upper == key) return;
  std::memset(key, 0, sizeof key);
  std::memcpy(key, upper.data(), upper.size());
  keyLength = static_cast<int32_t>(upper.size());
  for (int i = 0; i < kKeyMax + 1; ++i) keyInts[i] = i < keyLength ? static_cast<unsigned char>(key[i]) : 32;
  if (upper != "AREL") changed = 1;
}

void Geometry_c::SetKeyInts(const int32_t* codes, int n) {
  // The upper limit of 32 leaves the last of the 33 bytes of `key` zero, which the strcmp below
  // relies on.
  keyLength = std::clamp(n, 0, kKeyMax);
  if (n <= 0) return;
  const int count = keyLength;
  if (std::equal(codes, codes + count, keyInts)) return;
  std::memset(key, 0, sizeof key);
  for (int i = 0; i < count; ++i) key[i] = static_cast<char>(codes[i] & 0xff);
  for (int i = 0; i < count; ++i) {
    key[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(key[i])));
    keyInts[i] = static_cast<unsigned char>(key[i]);
  }
  if (std::strcmp(key, "AREL") != 0) changed = 1;
}

}  // namespace aem
