// The model container's operations on its list of curvilinear strings:
// making strings and their keys, checking keys the user types, finding and
// toggling string data points (SDs) and elements under the cursor,
// deleting, drawing and counting, the core's capacities, the transfer to
// the core and back, and the string and curvilinear blocks of the model
// file.
//
// The list owns its strings; a string's position in it, from 1, is its
// number for the core.  A string that is an object under edit (being
// dragged, or beyond one of the core's capacities) stays out of the core,
// and the core numbers the strings it receives consecutively.
#include <algorithm>
#include <cctype>
#include <new>
#include <string>

#include "bridge/core_calls.h"
#include "bridge/core_calls_curvi.h"
#include "bridge/core_entry.h"
#include "gui/TavroView.h"
#include "gui/Values.h"
#include "gui/curvi/CurviElement.h"
#include "gui/curvi/CurviString.h"
#include "gui/curvi/StringData.h"
#include "gui/model/ArrayContainer.h"

namespace aem {

namespace {

// Keys made unique by appending "-1" up to this many times; beyond, a
// number.
constexpr int kUniqueTries = 20;

std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

// ---------------------------------------------------------------------------
// Making strings and keys

CurviString_c* ArrayContainer_c::AddCurviString() {
  auto* string = new (std::nothrow) CurviString_c;
  if (string == nullptr) {
    FatalError("Cannot allocate curvilinear string");
    return nullptr;
  }
  if (!curviStrings.Append(string)) {
    delete string;
    return nullptr;
  }
  return string;
}

CurviString_c* ArrayContainer_c::NewCurviString() {
  CurviString_c* string = AddCurviString();
  if (string != nullptr) string->SetKeyAndRefresh(DefaultStringKey());
  return string;
}

std::string ArrayContainer_c::DefaultStringKey() const {
  return UniqueStringKey("STRING_#" + std::to_string(curviStrings.Used()));
}

// A stored key has at most 32 characters, so a candidate is compared as it
// would be stored: upper case and cut to 32.  A suffix that would be cut
// off replaces the end of the candidate instead, so that each try is a
// different key.  After 20 tries of "-1" the suffix is a number, which
// always finds a free key among finitely many strings.
std::string ArrayContainer_c::UniqueStringKey(const std::string& candidate) const {
  const auto used = [this](const std::string& text) {
    const std::string stored = Upper(text).substr(0, kKeyMax);
    for (int i = 0; i < curviStrings.Used(); ++i)
      if (stored == curviStrings.At(i)->Key()) return true;
    return false;
  };
  const auto withSuffix = [&candidate](const std::string& suffix) {
    if (candidate.size() + suffix.size() <= static_cast<std::size_t>(kKeyMax)) return candidate + suffix;
    const std::size_t room = suffix.size() < static_cast<std::size_t>(kKeyMax) ? kKeyMax - suffix.size() : 0;
    return candidate.substr(0, room) + suffix;
  };
  std::string suffix;
  for (int tries = 0; tries <= kUniqueTries; ++tries, suffix += "-1")
    if (!used(withSuffix(suffix))) return withSuffix(suffix);
  for (int n = 2;; ++n)
    if (!used(withSuffix("-" + std::to_string(n)))) return withSuffix("-" + std::to_string(n));
}

std::string ArrayContainer_c::MergedStringKey(const std::string& a, const std::string& b) const {
  const auto stripped = [](std::string key) {
    if (const std::size_t at = key.find("MERGED_"); at != std::string::npos) key.erase(at, 7);
    return key;
  };
  return UniqueStringKey("MERGED_" + stripped(a) + "_&_" + stripped(b));
}

int ArrayContainer_c::ValidateStringKey(std::string& key, const CurviString_c* string, int show,
                                        std::string* reason) const {
  key = Upper(key);
  const auto refuse = [&](const char* message) {
    if (show != 0) ShowError(message);
    if (reason != nullptr) *reason = message;
    return 0;
  };
  if (key.empty()) return refuse("No string key has been entered.");
  const char first = key[0];
  if (first == '+' || first == '-' || first == '.' || (first >= '0' && first <= '9'))
    return refuse("The first character in the string key cannot be numeric.");
  if (key.find(' ') != std::string::npos) return refuse("No spaces may be included in string keys.");
  if (key.find_first_of("=(*)") != std::string::npos)
    return refuse("String keys may not contain any of the following characters: '=' or '*' or '(' or ')'.");
  // The core's tokenizer splits words at a comma and ends the line at a
  // semicolon: a key holding either would come back from the model file as
  // another key.
  if (key.find_first_of(",;") != std::string::npos)
    return refuse("String keys may not contain any of the following characters: ',' or ';'.");
  for (int i = 0; i < curviStrings.Used(); ++i) {
    const CurviString_c* other = curviStrings.At(i);
    if (other != string && key == other->Key()) return refuse("The string key entered has already been used.");
  }
  return 1;
}

int ArrayContainer_c::CurviStringIndex(const CurviString_c* string) const {
  return curviStrings.IndexOf(const_cast<CurviString_c*>(string));
}

// ---------------------------------------------------------------------------
// Counts

int ArrayContainer_c::CountCurviStringsInLayer(int layer) const {
  int n = 0;
  for (int i = 0; i < curviStrings.Used(); ++i)
    if (curviStrings.At(i)->TypeInLayer(layer) != 0) ++n;
  return n;
}

int ArrayContainer_c::CountSelectedCurviStrings() const {
  int n = 0;
  for (int i = 0; i < curviStrings.Used(); ++i)
    if (curviStrings.At(i)->IsSelected()) ++n;
  return n;
}

int ArrayContainer_c::CountSelectedCurviStringsInLayer(int layer) const {
  int n = 0;
  for (int i = 0; i < curviStrings.Used(); ++i)
    if (curviStrings.At(i)->IsSelected() && curviStrings.At(i)->TypeInLayer(layer) != 0) ++n;
  return n;
}

// ---------------------------------------------------------------------------
// Picking

int ArrayContainer_c::FindStringData(CU_c*& data, PointDp p, double tol) const {
  const CU_c* previous = data;
  const auto qualifies = [previous](const CU_c* d, int pass) {
    switch (pass) {
      case 0: return d->IsSelected() && d != previous;
      case 1: return d != previous;
      case 2: return d->IsSelected();
      default: return true;
    }
  };
  for (int pass = 0; pass < 4; ++pass)
    for (int i = 0; i < curviStrings.Used(); ++i) {
      CU_c* d = curviStrings.At(i)->FindDataPointAt(p, tol);
      if (d != nullptr && qualifies(d, pass)) {
        data = d;
        return 1;
      }
    }
  data = nullptr;
  return 0;
}

int ArrayContainer_c::FindCurviElementForType(CurviElement_c*& element, PointDp p, double tol, int type, int layer,
                                              int show) const {
  bool mismatch = false;
  for (const bool selectedOnly : {true, false})
    for (int i = 0; i < curviStrings.Used(); ++i) {
      const CurviString_c* string = curviStrings.At(i);
      CurviElement_c* e = nullptr;
      if (string->FindElementAt(e, p, tol) == 0 || (selectedOnly && !e->IsSelected())) continue;
      const int stringType = string->TypeInLayer(layer);
      if (stringType == type || stringType == 0) {
        element = e;
        return 1;
      }
      // An element under the pointer of another kind, selected or not: the
      // message says so rather than that nothing was found.
      mismatch = true;
    }
  element = nullptr;
  if (show != 0)
    ShowError(mismatch ? "The curvilinear element clicked on is not of the same type as the current tool."
                       : "No curvilinear element was found.");
  return 0;
}

int ArrayContainer_c::SnapToCurviNode(PointDp p, PointDp& out, double tol) const {
  for (int i = 0; i < curviStrings.Used(); ++i)
    if (curviStrings.At(i)->SnapToElementEnd(p, out, tol) != 0) return 1;
  return 0;
}

int ArrayContainer_c::ToggleStringDataAt(PointDp p, double tol) {
  for (int i = 0; i < curviStrings.Used(); ++i)
    if (curviStrings[i]->ToggleDataPointAt(p, tol) != 0) return 1;
  return 0;
}

int ArrayContainer_c::ToggleCurviElementAt(PointDp p, double tol) {
  for (int i = 0; i < curviStrings.Used(); ++i)
    if (curviStrings[i]->ToggleElementAt(p, tol) != 0) return 1;
  return 0;
}

// ---------------------------------------------------------------------------
// Deletion

void ArrayContainer_c::DeleteSelectedCurviElements() {
  // Cutting appends strings: they are walked too (they hold no selected
  // elements by then).
  for (int i = 0; i < curviStrings.Used(); ++i) curviStrings[i]->DeleteSelectedElements();
  PurgeCurviStrings();
}

void ArrayContainer_c::DeleteSelectedStringData() {
  for (int i = 0; i < curviStrings.Used(); ++i) curviStrings[i]->DeleteSelectedDataPoints();
  PurgeCurviStrings();
}

void ArrayContainer_c::PurgeCurviStrings() {
  for (int i = curviStrings.Used() - 1; i >= 0; --i) {
    CurviString_c* string = curviStrings[i];
    if (string->ElementCount() > 0) continue;
    curviStrings.RemoveAt(i);
    delete string;
  }
}

void ArrayContainer_c::DeleteCurviString(CurviString_c* string) {
  if (!curviStrings.Remove(string)) return;
  delete string;
}

void ArrayContainer_c::DeleteAllCurviStrings() {
  while (curviStrings.Used() > 0) {
    CurviString_c* string = curviStrings[curviStrings.Used() - 1];
    curviStrings.RemoveAt(curviStrings.Used() - 1);
    delete string;
  }
}

// ---------------------------------------------------------------------------
// Drawing and selection

// The strings, then the element that "+S" is drawing, with its nodes.
void ArrayContainer_c::DrawStrings() {
  for (int i = 0; i < curviStrings.Used(); ++i) curviStrings[i]->DrawInStateColor();
  if (editedCurviElement != nullptr) editedCurviElement->DrawInStateColor();
}

void ArrayContainer_c::DrawSelectedStrings() {
  for (int i = 0; i < curviStrings.Used(); ++i) {
    CurviString_c* string = curviStrings[i];
    for (int k = 0; k < string->ElementCount(); ++k) {
      CurviElement_c* e = string->ElementAt(k);
      if (e->IsSelected()) e->Draw();
      e->DrawSelectedDataPoints();
    }
  }
}

void ArrayContainer_c::UnselectStrings() {
  for (int i = 0; i < curviStrings.Used(); ++i) curviStrings[i]->UnselectAll();
}

// ---------------------------------------------------------------------------
// The core's capacities

// Each step walks the strings in order, puts those beyond the capacity
// under edit (drawn in the editing colour, left out of the transfer) and
// takes every other string off the edit list; the first capacity exceeded
// ends the check.
int ArrayContainer_c::CheckCurviLimits(int show) {
  const int layers = ModelValues().LayerCount();
  const auto mark = [this](CurviString_c* string, bool over) {
    if (over)
      BeginEdit(string);
    else
      EndEdit(string);
  };
  const auto layersWithData = [layers](const CurviString_c* string) {
    int n = 0;
    for (int layer = 1; layer <= layers; ++layer)
      if (string->TypeInLayer(layer) != 0) ++n;
    return n;
  };
  const auto step = [&](int capacity, const char* message, auto amount, auto counts) {
    int sum = 0;
    for (int i = 0; i < curviStrings.Used(); ++i) {
      CurviString_c* string = curviStrings[i];
      sum += amount(string);
      mark(string, counts(string) && sum > capacity);
    }
    if (sum <= capacity) return true;
    if (show != 0) ShowError(message);
    return false;
  };
  const auto always = [](const CurviString_c*) { return true; };
  const auto withData = [&](const CurviString_c* s) { return layersWithData(s) > 0; };
  if (!step(core_curvi_max_strings(), "The maximum number of string geometries has been reached.",
            [](const CurviString_c*) { return 1; }, always))
    return 0;
  if (!step(core_curvi_max_string_nodes(), "The maximum number of string geometry nodes has been reached.",
            [](const CurviString_c* s) { return s->NodeCount(); }, always))
    return 0;
  if (!step(core_curvi_max_element_strings(), "The maximum number of curvilinear element strings has been reached.",
            layersWithData, withData))
    return 0;
  if (!step(core_curvi_max_element_nodes(), "The maximum number of curvilinear element nodes has been reached.",
            [&](const CurviString_c* s) { return layersWithData(s) * s->NodeCount(); }, withData))
    return 0;
  if (!step(core_curvi_max_data_points(), "The maximum number of curvilinear data points has been reached.",
            [](const CurviString_c* s) { return s->DataPointCount(); },
            [](const CurviString_c* s) { return s->DataPointCount() > 0; }))
    return 0;
  return 1;
}

// ---------------------------------------------------------------------------
// Transfer

void ArrayContainer_c::SendCurviToCore() {
  Values_c& values = ModelValues();
  if (!values.IsModified(kCategoryCurvi)) return;
  core_invalidate_solution();
  core_curvi_reset();
  core_string_clear();
  int sent = 0;
  for (int i = 0; i < curviStrings.Used(); ++i) {
    CurviString_c* string = curviStrings[i];
    if (ElementIsEditing(string) != 0) continue;
    if (string->SendGeometryToCore() == 0) continue;
    string->SendCurvilinearToCore(++sent);
  }
  core_curvi_input_done();
  core_string_changed_set(0);
  core_curvi_changed_set(0);
  values.ClearModified(kCategoryCurvi);
}

void ArrayContainer_c::StringsFromTavro() {
  if (core_string_changed() == 0 && core_curvi_changed() == 0) return;
  DeleteAllCurviStrings();
  int n = 0;
  core_string_count(n);
  for (int j = 1; j <= n; ++j) {
    CurviString_c* string = AddCurviString();
    if (string == nullptr) return;
    string->ReadGeometryFromCore(j);
  }
  int m = 0;
  core_curvi_string_count(m);
  for (int k = 1; k <= m; ++k) {
    int geometry = 0, type = 0, layer = 0, count = 0, controlPoints = 0;
    double discharge = 0.0;
    core_curvi_string_get(k, geometry, type, layer, discharge, count, controlPoints);
    if (geometry >= 1 && geometry <= curviStrings.Used()) curviStrings[geometry - 1]->ReadDataPointsFromCore(k);
  }
}

// ---------------------------------------------------------------------------
// Model-file blocks

void ArrayContainer_c::WriteStrings(FILE* out, bool selectedOnly) {
  const auto written = [selectedOnly](const CurviString_c* s) { return !selectedOnly || s->IsSelected(); };
  bool any = false;
  for (int i = 0; i < curviStrings.Used(); ++i) any = any || written(curviStrings[i]);
  if (!any) return;
  std::fprintf(out, "string\n");
  for (int i = 0; i < curviStrings.Used(); ++i)
    if (written(curviStrings[i])) curviStrings[i]->WriteInput(out);
  std::fprintf(out, "  return\n");
}

void ArrayContainer_c::WriteCurviElements(FILE* out, int layer, bool selectedOnly) {
  const auto written = [layer, selectedOnly](const CurviString_c* s) {
    return s->TypeInLayer(layer) != 0 && (!selectedOnly || s->IsSelectedInLayer(layer) != 0);
  };
  bool any = false;
  for (int i = 0; i < curviStrings.Used(); ++i) any = any || written(curviStrings[i]);
  if (!any) return;
  std::fprintf(out, "curel\n");
  for (int i = 0; i < curviStrings.Used(); ++i)
    if (written(curviStrings[i])) curviStrings[i]->WriteCurel(out, layer);
  std::fprintf(out, "  return\n");
}

}  // namespace aem
