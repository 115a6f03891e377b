// Curvilinear strings: an ordered chain of curvilinear elements with a key,
// open or closed.
//
// Element i of a string ends where element i + 1 starts when the string is
// continuous; a closed string's last element ends at its first element's
// start.  The string's boundary condition in a layer is given by the
// string data points (SDs) its elements carry in that layer: the string's
// type in a layer is the type code of the first SD found there along its
// elements (0, "none", when it has none).  Two SDs of different types in
// one layer of one string are never allowed by the operations here.
//
// The model container keeps the strings in one list, in creation order (or
// the core's order after a read-back); a string's position in that list,
// from 1, is its number for the core.  The string owns its elements, each
// element its SDs.
//
// Tolerances are those of CurviElement.h: `tol` the caller's pick
// tolerance; points coincide within 1e-5 HD.
//
// Everything here runs on the user-interface thread.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "bridge/points.h"
#include "gui/model/Element.h"
#include "gui/model/InfArray.h"

namespace aem {

class CU_c;
class CurviElement_c;

// Layers 1..6 carry a total discharge each.
inline constexpr int kStringLayers = 6;

class CurviString_c : public Geometry_c {
 public:
  CurviString_c() = default;
  // Ends its edit, marks it changed and destroys its elements (with their
  // SDs).
  ~CurviString_c() override;

  // The string's part of the STRING block of the model file.
  void WriteInput(FILE* file) override;
  // Each element, then its SDs of the current layer.
  void Draw() override;
  void DrawInStateColor() override;
  const char* TypeName() const override { return kind::kString; }
  int TypeCode() const override { return kTypeString; }
  const char* GroupName() const override { return kind::kString; }
  int Category() const override { return kCategoryCurvi; }
  const char* ClassName() const override { return "CurviString_c"; }
  // No member container exists: the owner stays null.
  void UpdateOwner() override {}
  void LeaveOwner() override { owner = nullptr; }
  MemberContainer_c* GetOwner() const override { return owner; }
  // Every element in the polygon (true without elements) / some element.
  bool IsInside(PolygonBase_c* polygon) override;
  bool IsWhollyInside(PolygonBase_c* polygon) override;
  // Every element is selected (true without elements).
  bool IsSelected() const override;
  // All selected: unselects every element and its SDs; else selects the
  // others.
  int ToggleSelected() override;
  bool IsInLayer(int, int) const override { return true; }
  // The string, then each element (with its SDs).
  void BeginEdit() override;
  void EndEdit() override;
  // The "String Key" dialog (CurviStringKeyDialog.cpp).
  void ShowPropertyWindow() override;
  void OpenPropertyWindow() override;
  // Circles of 6 pixels at the nodes of the visible elements.
  void DrawNodes() override;
  void Reset() override {}

  // The element list.
  int ElementCount() const { return elements.Used(); }
  CurviElement_c* ElementAt(int i) const { return elements.At(i); }
  CurviElement_c* First() const { return elements.At(0); }
  CurviElement_c* Last() const { return elements.At(elements.Used() - 1); }
  // Appends / inserts at the index (past the end: at the end), making this
  // the element's string.
  void AddElement(CurviElement_c* e);
  void InsertElement(CurviElement_c* e, int index);

  double LayerDischarge(int layer) const;
  int TypeInLayer(int layer) const;
  // The keyword of the string's type in the layer.
  const char* TypeKeyword(int layer) const;

  // Picking.
  CU_c* FindDataPointAt(PointDp p, double tol) const;
  std::vector<CU_c*> DataPointsAt(PointDp p, double tol) const;
  std::vector<CU_c*> SelectedDataPointsAt(PointDp p, double tol) const;
  int FindElementAt(CurviElement_c*& out, PointDp p, double tol) const;
  int FindElementByHandle(PointDp p, double tol, CurviElement_c*& previous, CurviElement_c*& element,
                          CurviElement_c*& next) const;
  int FindNodeAt(PointDp p, PointDp& node, double tol, CurviElement_c*& before, CurviElement_c*& after) const;
  int SnapToElementEnd(PointDp p, PointDp& out, double tol) const;
  int IsNearAnyElement(PointDp p, PointDp& nearest, double tol) const;
  int HitsElement(PointDp p, double tol) const;
  int ToggleElementAt(PointDp p, double tol);
  int ToggleDataPointAt(PointDp p, double tol);
  int OpenDataPointsAt(PointDp p, double tol);
  void UnselectAll();
  int IsSelectedInLayer(int layer) const;

  // Deletion of the selected parts.
  void DeleteSelectedDataPoints();
  void DeleteSelectedElements();

  // Assembly (CurviStringAssembly.cpp).
  int AttachElement(CurviElement_c* e, double tol);
  int FindOpenEnd(PointDp p, PointDp& end, PointDp& control, double tol) const;
  int FindSnapPoint(PointDp p, PointDp& out, double tol) const;
  int TypesCompatible(const CurviString_c* other) const;
  int Merge(CurviString_c* other, double tol);
  // Takes the element out; the string that holds the elements after it
  // (this one, or a new one when an open string was cut); null when the
  // element is not in this string.
  CurviString_c* RemoveElement(CurviElement_c* e);
  int IsAtEnd(PointDp p) const;
  int IsEndNode(PointDp p, double tol) const;
  int EndTouchesElement(const CurviElement_c* e, double tol) const;
  int PointNearSelectedEnd(PointDp p, double tol) const;
  // The discharge of the discharge-specified drains of a layer.
  void SetLayerDischarge(double q, int layer);
  int CountDataPoints(int typeCode, int layer) const;
  int DataPointCount() const;
  int NodeCount() const { return elements.Used() + 1; }
  // The key, then end of edit, change mark and owner.
  void SetKeyAndRefresh(const std::string& text);

  // The core: the geometry as a new string of the STRING module; 1 when
  // the core took it (nothing is sent for a string without elements).
  int SendGeometryToCore();
  // The string's curvilinear data of every layer, as geometry string
  // `geometryNumber` of the core.
  void SendCurvilinearToCore(int geometryNumber);
  void ReadGeometryFromCore(int n);
  void ReadDataPointsFromCore(int s);
  // The string's part of the CUREL block of a layer.
  void WriteCurel(FILE* file, int layer);

  int32_t closed = 0;
  InfArray<CurviElement_c*> elements{10};
  MemberContainer_c* owner = nullptr;
  double layer_discharge[kStringLayers + 1] = {};
};

}  // namespace aem
