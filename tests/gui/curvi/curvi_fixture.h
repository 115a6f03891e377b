// A fresh element container for each curvilinear test (the element
// model's fixture), with elements and strings built from points.
#pragma once

#include <gtest/gtest.h>

#include <complex>
#include <initializer_list>
#include <vector>

#include "gui/curvi/CurviElement.h"
#include "gui/curvi/CurviString.h"
#include "gui/curvi/CurviTools.h"
#include "gui/curvi/StringData.h"
#include "model_fixture.h"

class CurviModelTest : public ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    aem::CUDefaults() = aem::CUDefaultValues{};
    aem::string_creation_mode = 0;
    aem::string_edit_mode = 0;
  }

  // A complete element from z1 through the control point zm to z2 (not in
  // a string; the caller owns it until a string takes it).
  static aem::CurviElement_c* Element(PointDp z1, PointDp zm, PointDp z2, double tol = 1.0) {
    auto* e = new aem::CurviElement_c(z1);
    e->SetPoints(z1, zm, z2, tol);
    return e;
  }
  static aem::CurviElement_c* Straight(PointDp z1, PointDp z2) { return Element(z1, (z1 + z2) / 2.0, z2); }

  // A string of the container through the nodes, straight elements.
  static aem::CurviString_c* Polyline(std::initializer_list<PointDp> nodes, bool closed = false) {
    aem::CurviString_c* s = Container().NewCurviString();
    const std::vector<PointDp> n(nodes);
    for (size_t i = 0; i + 1 < n.size(); ++i) s->AddElement(Straight(n[i], n[i + 1]));
    s->closed = closed ? 1 : 0;
    return s;
  }

  // An SD of the kind in the layer at the point of the element.
  static aem::CU_c* AddData(aem::CurviElement_c* e, int kind, PointDp at, int layer = 1) {
    aem::CU_c* d = aem::CU_c::Create(kind);
    d->SetLayer(layer);
    d->SetPoint(at);
    e->AddDataPoint(d);
    return d;
  }

};
