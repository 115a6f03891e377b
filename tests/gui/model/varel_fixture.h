// Varels placed into the container as the add tool and the read-back leave
// them, and a description of the whole model's varels to compare models.
#pragma once

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "bridge/core_calls.h"
#include "bridge/core_entry.h"
#include "framework/core_state.h"
#include "gui/model/Aquitard.h"
#include "gui/model/Varel.h"
#include "model_fixture.h"

class VarelModel : public ModelTest {
 protected:
  // A varel of the kind in its list, bound to the polygon at the point, in
  // the layer and position (the leaky kind: on the separating bed).
  template <class T>
  static T* Add(aem::VarelLists& lists, aem::Polygon_c* p, double x, double y, int layer = 1, int top = 1) {
    auto* v = new T;
    lists.all.Append(v);
    v->SetLayer(layer);
    if constexpr (requires { v->position; }) v->SetPosition(top);
    v->SetPolygon(p);
    v->SetPoint(x, y);
    return v;
  }

  // An aquitard datum of the kind in the polygon (the leaky kind: `top` is
  // its separating bed).
  template <class T>
  static T* AddAquitard(aem::AquitardLists& lists, aem::Polygon_c* p, int layer, int top, double x, double y,
                        double value) {
    auto* e = new T;
    lists.all.Append(e);
    e->layer = layer;
    e->topFlag = top;
    e->SetPolygon(p);
    e->SetPoint(x, y);
    e->value = value;
    return e;
  }

  // Layers 1 .. n in use in the core.
  static void UseLayers(int n) {
    for (int layer = 2; layer <= n; ++layer)
      ASSERT_TRUE(core_aquifer_defaults_set(layer, -20.0 * layer, 5, 10, 0.2));
  }

  // Polygons and then varels to the core, as the frame's transfer does.
  static void Send() {
    aem::ModelValues().SetModified(aem::kCategoryPolygon);
    Container().PolygonsToTavro();
    aem::ModelValues().SetModified(aem::kCategoryVarel);
    Container().VarelsToTavro();
  }
  // The read-back after a core command that changed the varels.
  static void ReadBack() {
    core_varel_layer_set(1);
    Container().VarelsFromTavro();
  }

  // One line per varel of the container: kind, place, point, values,
  // label, polygon (area-element polygons by their corners), sorted.
  static std::vector<std::string> Described() {
    std::vector<std::string> lines;
    for (int k = 0; k < aem::ArrayContainer_c::kVarelKinds; ++k) {
      const aem::VarelLists& lists = Container().VarelKind(k);
      for (int i = 0; i < lists.all.count; ++i) lines.push_back(Describe(*lists.all.items[i]));
    }
    std::sort(lines.begin(), lines.end());
    return lines;
  }

  static std::string Describe(const aem::ML_c& v) {
    double places[8] = {};
    v.ValuePlaces(places);
    char text[400];
    std::snprintf(text, sizeof text, "%s L%d T%d (%.6g %.6g) %.6g %.6g %.6g %.6g %.6g %.6g %.6g %.6g %s off%d at%d ",
                  v.TypeName(), v.GetLayer(), v.TopFlag(), v.x, v.y, places[0], places[1], places[2], places[3],
                  places[4], places[5], places[6], places[7], v.BracketedLabel(), v.SwitchedOff(),
                  v.UsesAquitardData());
    std::string line = text;
    const aem::Polygon_c* p = v.GetPolygon();
    if (p == nullptr) return line + "-";
    if (!p->IsArel()) return line + p->Key();
    std::vector<std::string> corners;
    for (int k = 0; k < p->NodeCount(); ++k) {
      std::snprintf(text, sizeof text, "(%.6g %.6g)", p->NodePoint(k).real(), p->NodePoint(k).imag());
      corners.push_back(text);
    }
    std::sort(corners.begin(), corners.end());
    line += "AREL";
    for (const std::string& c : corners) line += c;
    return line;
  }
};
