// A fresh element container for each test, with no change marked and the
// automatic doublets at their start values; the messages the model shows
// (there is no view) are caught from the standard error stream.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "gui/Values.h"
#include "gui/model/ArrayContainer.h"
#include "gui/model/Polygon.h"

class ModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    model_container = new aem::ArrayContainer_c;
    aem::SetAutoDoublets(true);
    aem::SetDoubletOrder(6);
    aem::SetDoubletOverspec(4);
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

  // A closed polygon of the container with the key.
  static aem::Polygon_c* AddPolygon(const std::vector<aem::WorldPoint>& nodes, const std::string& key) {
    return Container().AddPolygon(nodes.data(), static_cast<int>(nodes.size()), key);
  }
  static std::vector<aem::WorldPoint> Square(double x0, double y0, double side) {
    return {{x0, y0}, {x0 + side, y0}, {x0 + side, y0 + side}, {x0, y0 + side}};
  }
  // A well of kind T at (x, y) in the layer, on the list of all wells of
  // its kind.
  template <class T>
  static T* AddWell(aem::WellLists& lists, double x, double y, int layer = 1) {
    auto* w = new T;
    lists.all.Append(w);
    w->SetPoint(x, y);
    w->layer = layer;
    return w;
  }

  // Runs `action` and returns what it wrote to the standard error stream
  // (the "Error" boxes of a model without a view).
  template <class Action>
  static std::string Messages(Action action) {
    ::testing::internal::CaptureStderr();
    action();
    return ::testing::internal::GetCapturedStderr();
  }
  // What a writer writes into a file.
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
  template <class Action>
  static std::string Output(Action action) {
    ::testing::internal::CaptureStdout();
    action();
    return ::testing::internal::GetCapturedStdout();
  }
};
