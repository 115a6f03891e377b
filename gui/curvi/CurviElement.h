// Curvilinear elements: one curved or straight piece of a curvilinear
// string, given by its start z1, its end z2 and its control point zm, where
// the tangents at the two ends meet (the middle of the chord when the
// element is straight).
//
// Frames.  The local coordinate of a point z is Z = (2z - z1 - z2)/(z2 - z1)
// (z1 at -1, z2 at +1); the curve parameter is X = Z + gamma (Z^2 - 1)
// (X = Z when straight), and the curve is the set of points whose X is real
// in [-1, 1]: the curve runs from z1 (parameter -1) to z2 (+1).  The core
// computes the shape (gamma, the bound that picks the curve's branch, the
// end angles) from the three points and gives the curve point of a
// parameter; the element is straight when the core's straightness test of
// (z1, zm, z2) says so.
//
// Construction state: 1 start placed, 2 control point placed, 3 complete.
// `placed` is set once the element has its three points and its shape.
//
// The element owns the string data points on it, kept in the order of
// their relative position along it (the fraction of its arc length from
// z1).  Moving the element's points leaves them where they are until
// RepositionDataPoints runs.
//
// Tolerances: `tol` is the caller's pick tolerance (world units); HD is half
// the diagonal of the visible world window; two points coincide when they
// lie at most 1e-5 HD apart.
//
// Everything here runs on the user-interface thread.
#pragma once

#include <cstdio>
#include <vector>

#include "bridge/points.h"
#include "gui/model/Element.h"
#include "gui/model/InfArray.h"

namespace aem {

class CU_c;
class CurviString_c;

// The step of the arc-length walks along a curve (in curve parameter).
inline constexpr double kArcStep = 0.01;
// The relative tolerance of coinciding points (times HD).
inline constexpr double kCoincidence = 1.0e-5;

class CurviElement_c : public Geometry_c {
 public:
  // A new element in state 1 starting at `start`, with the default degree
  // of freedom and overspecification.
  explicit CurviElement_c(PointDp start);
  // Ends its edit and that of its SDs, marks it changed and destroys its
  // SDs.  Its string has taken it out of its list before.
  ~CurviElement_c() override;

  // The control point and the end, each on a line of its own; a TIP
  // element the end alone (the core places its control point).
  void WriteInput(FILE* file) override;
  void Draw() override;
  // 5 selected, 12 when it or its string is under edit, else 0; then its
  // curve and its nodes.
  void DrawInStateColor() override;
  const char* TypeName() const override { return kind::kCurviElement; }
  int TypeCode() const override { return kTypeCurviElement; }
  const char* GroupName() const override { return kind::kCurviElement; }
  int Category() const override { return kCategoryCurvi; }
  const char* ClassName() const override { return "CurviElement_c"; }
  void UpdateOwner() override;
  void LeaveOwner() override {}
  MemberContainer_c* GetOwner() const override;
  // The polygon tests: the whole element lies in the polygon / some of it
  // does (CurviElementEditing.cpp).
  bool IsInside(PolygonBase_c* polygon) override;
  bool IsWhollyInside(PolygonBase_c* polygon) override;
  // An element lies in every layer; its SDs carry layers.
  bool IsInLayer(int, int) const override { return true; }
  void BeginEdit() override;
  void EndEdit() override;
  // Filled discs of 6 pixels at z1 and (when complete) at z2.
  void DrawNodes() override;
  // State 1, unselected, not placed, no string, visible, degree of freedom
  // 6 and overspecification 2.0; marked changed.
  void Reset() override;

  // Drawing.
  void DrawCurveToStart(PointDp from);
  void DrawCurveToEnd(PointDp from);
  void DrawDataPoints();
  void DrawDataPointsInStateColor();
  void DrawSelectedDataPoints();
  // A plus of 9 pixels at the handle point of a complete element.
  void DrawHandle();

  // Geometry on the curve.
  PointDp LocalCoord(PointDp z) const;
  PointDp GlobalCoord(PointDp Z) const;
  bool IsStraight() const;
  PointDp CurveParameter(PointDp z) const;
  // The point of the curve at the real parameter c.
  PointDp CurvePoint(double c) const;
  // Local coordinate of the middle of the curve.
  PointDp CurveMiddleLocal() const;
  // zm when straight, else the middle of the curve.
  PointDp HandlePoint() const;
  // When straight, zm := (z1 + z2)/2; the straightness.
  bool UpdateMiddle();
  // Length of the curve from z1 to the point (walked with `step`).
  double ArcLengthTo(PointDp p, double step) const;
  // Walks `d` along the curve from parameter t (real part used); t becomes
  // the parameter reached.
  PointDp PointAtArcLength(PointDp& t, double d, double step) const;
  // The control point that makes the curve pass through p; (0, 0) when
  // there is none.
  PointDp ControlPointThrough(PointDp p) const;
  // In state 2 only: p is kept on the line from r through z1, beyond z1
  // (at `d` beyond it when p lies behind); the new p.
  PointDp ExtendAlongLine(PointDp& p, PointDp r, double d) const;
  // Exchanges z1 and z2, then the middle and the shape; the data points
  // keep their places, ordered from the new start.
  void Reverse();

  // String data points.
  CU_c* FindDataPointAt(PointDp p, double tol) const;
  std::vector<CU_c*> DataPointsAt(PointDp p, double tol) const;
  std::vector<CU_c*> SelectedDataPointsAt(PointDp p, double tol) const;
  // SendToCore of the SDs of that type and layer, in list order.
  void SendDataPoints(int typeCode, int layer);
  void UnselectDataPoints();
  int DataPointCount() const { return dataPoints.Used(); }
  CU_c* DataPointAt(int i) const { return dataPoints.At(i); }

  // Editing (CurviElementEditing.cpp).
  int IsValidShape(double tol) const;
  int IsNearlyStraight(double tol) const;
  int IsValidWith(PointDp a, PointDp m, PointDp b, double tol);
  void SetMiddle(PointDp p);
  void SetPoints(PointDp a, PointDp m, PointDp b, double tol);
  int CanMoveStartTo(PointDp& p, double tol);
  int CanMoveEndTo(PointDp& p, double tol);
  void MoveStartTo(PointDp& p, double tol);
  void MoveEndTo(PointDp& p, double tol);
  // The start (or end) moved from near p to q keeping the tangents; r
  // guides a move along the tangent when `project` is set.
  int CanPlaceStart(PointDp q, PointDp p, PointDp r, int project, double tol) {
    return CanPlace(true, q, p, r, project, tol);
  }
  void PlaceStart(PointDp q, PointDp p, PointDp r, int project, double tol) { Place(true, q, p, r, project, tol); }
  int CanPlaceEnd(PointDp q, PointDp p, PointDp r, int project, double tol) {
    return CanPlace(false, q, p, r, project, tol);
  }
  void PlaceEnd(PointDp q, PointDp p, PointDp r, int project, double tol) { Place(false, q, p, r, project, tol); }
  int FindMeetingPoint(CurviElement_c* other, PointDp& p, double tol);
  int ReshapeThrough(PointDp target, PointDp startGuide, PointDp startNode, int startFixed, PointDp& outZ1,
                     PointDp& outZm, PointDp& outZ2, PointDp endNode, PointDp endGuide, int endFixed, double tol);
  void UpdateShape(double tol);
  int NearestPoint(PointDp p, PointDp& nearest, double tol) const;
  int HandleNear(PointDp p, double tol) const;
  void AddDataPoint(CU_c* d);
  void SortDataPoints();
  void UpdateRelativePosition(CU_c* d);
  void RepositionDataPoints();
  void SetLayerDischarge(double q, int layer);
  int CountDataPoints(int typeCode, int layer) const;
  int TypeInLayer(int layer) const;
  int OpenDataPointsAt(PointDp p, double tol);
  // The SD lines of one layer, in list order.
  void WriteDataPoints(FILE* file, int layer);
  // Entered as a TIP (the straight element the core ends a wall with, whose
  // equations differ from a straight CU's); an element bent since is a CU.
  bool IsTip() const { return tip != 0 && IsStraight(); }

  int32_t placed = 0;
  int32_t state = 1;
  int32_t visible = 1;
  double bound = 0.0;
  double arcLength = 0.0;
  double startAngle = 0.0, endAngle = 0.0;
  PointDp gamma{0.0, 0.0};
  PointDp z1, zm{0.0, 0.0}, z2{0.0, 0.0};
  int32_t degreeOfFreedom = 6;
  double overspecification = 4.0;
  int32_t tip = 0;
  CurviString_c* string = nullptr;
  InfArray<CU_c*> dataPoints{10};

 private:
  // Whether a point of the polygon tests is in (ends, handle).
  template <class Visit>
  bool VisitCurvePoints(PolygonBase_c* polygon, Visit visit) const;
  int CanPlace(bool start, PointDp q, PointDp p, PointDp r, int project, double tol);
  void Place(bool start, PointDp q, PointDp p, PointDp r, int project, double tol);
};

}  // namespace aem
