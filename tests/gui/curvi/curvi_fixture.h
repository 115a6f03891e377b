// A fresh element container for each curvilinear test, with elements and
// strings built from points, and the messages the model shows (there is no
// view) caught from the standard error stream.
#pragma once

#include <gtest/gtest.h>

#include <complex>
#include <initializer_list>
#include <string>
#include <vector>

#include "gui/Values.h"
#include "gui/curvi/CurviElement.h"
#include "gui/curvi/CurviString.h"
#include "gui/curvi/CurviTools.h"
#include "gui/curvi/StringData.h"
#include "gui/model/ArrayContainer.h"

class CurviModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    model_container = new aem::ArrayContainer_c;
    aem::CUDefaults() = aem::CUDefaultValues{};
    aem::string_creation_mode = 0;
    aem::string_edit_mode = 0;
    ClearMarks();
  }
  void TearDown() override {
    delete model_container;
    model_container = nullptr;
    ClearMarks();
  }
  static void ClearMarks() {
    for (int code = 2; code <= 10; ++code) aem::ModelValues().ClearModified(code);
  }
  static aem::ArrayContainer_c& Container() { return *model_container; }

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

  // What `action` wrote to the standard error stream (the "Error" boxes of
  // a model without a view).
  template <class Action>
  static std::string Messages(Action action) {
    ::testing::internal::CaptureStderr();
    action();
    return ::testing::internal::GetCapturedStderr();
  }
  template <class Write>
  static std::string Written(Write write) {
    FILE* f = std::tmpfile();
    write(f);
    std::fflush(f);
    std::rewind(f);
    std::string text;
    for (int c = std::fgetc(f); c != EOF; c = std::fgetc(f)) text.push_back(static_cast<char>(c));
    std::fclose(f);
    return text;
  }
};
