// The editing rules of a curvilinear element: which shapes are acceptable,
// when an element is snapped straight, how an end or the control point
// moves (keeping the element straight, keeping its tangents, joining a
// neighbour smoothly), reshaping through a dragged handle, the nearest
// point, the polygon tests and the placing of string data points.
//
// The check operations (Can..., IsValid..., ReshapeThrough) never change the
// element: they work on its points and put them back.
#include <algorithm>
#include <cmath>

#include "bridge/core_calls.h"
#include "bridge/core_calls_curvi.h"
#include "bridge/core_entry.h"
#include "gui/curvi/CurviElement.h"
#include "gui/curvi/CurviString.h"
#include "gui/curvi/StringData.h"
#include "gui/model/ArrayContainer.h"
#include "gui/model/Polygon.h"
#include "gui/model/Segment.h"

namespace aem {

namespace {

// The largest turn of the tangent along an element is pi - kTurnLimit.
constexpr double kTurnLimit = 1.6;
// Shape rule: the control point lies farther than tol from the start and
// farther than 0.3 tol from the end.
constexpr double kEndClearance = 0.3;
// A control point closer than 0.4 tol to the chord makes the element
// straight (0.44 tol for an element that was straight before, so that a
// straight element stays straight while its end is dragged).
constexpr double kStraighten = 0.4;
constexpr double kStraightenKept = 1.1 * kStraighten;
// The smooth placement keeps the moved node this far (in tol, over the
// guide segment) from the segment's ends.
constexpr double kGuideMargin = 0.6;
// The reshape passes, and the distance at which the handle is fitted again.
constexpr int kReshapePasses = 5;
constexpr double kRefit = 0.3;
constexpr int kMeetingPasses = 20;
// The polygon tests: the boundary tolerance and the limit on samples.
constexpr int kMaxSamples = 300;
constexpr double kEndZone = 0.7;

double Coincidence() { return kCoincidence * VisibleHalfDiagonal(); }

// Distance of p from the line through a and b (from a when they coincide).
double DistanceFromLine(PointDp p, PointDp a, PointDp b) {
  if (a == b) return std::abs(p - a);
  PointDp foot = p;
  ProjectOntoLine(foot, a, b);
  return std::abs(p - foot);
}

PointDp Foot(PointDp p, PointDp a, PointDp b) {
  ProjectOntoLine(p, a, b);
  return p;
}

// The three points of an element, put back when the scope ends.
class SavedPoints {
 public:
  explicit SavedPoints(CurviElement_c& e) : e_(e), z1_(e.z1), zm_(e.zm), z2_(e.z2), state_(e.state) {}
  ~SavedPoints() {
    e_.z1 = z1_;
    e_.zm = zm_;
    e_.z2 = z2_;
    e_.state = state_;
  }
  SavedPoints(const SavedPoints&) = delete;
  SavedPoints& operator=(const SavedPoints&) = delete;

 private:
  CurviElement_c& e_;
  PointDp z1_, zm_, z2_;
  int32_t state_;
};

}  // namespace

// ---------------------------------------------------------------------------
// Shape rules

int CurviElement_c::IsValidShape(double tol) const {
  if (state != 3) return 1;
  return std::abs(z1 - zm) > tol && std::abs(z2 - zm) > kEndClearance * tol &&
                 core_curvi_arc_test(z2, z1, zm, kTurnLimit) != 0
             ? 1
             : 0;
}

int CurviElement_c::IsNearlyStraight(double tol) const {
  const PointDp Z = LocalCoord(zm);
  return std::abs(z1 - z2) * std::fabs(Z.imag()) * 0.5 < kStraighten * tol || IsStraight() ? 1 : 0;
}

int CurviElement_c::IsValidWith(PointDp a, PointDp m, PointDp b, double tol) {
  SavedPoints saved(*this);
  z1 = a;
  zm = m;
  z2 = b;
  state = 3;
  return IsValidShape(tol);
}

void CurviElement_c::SetMiddle(PointDp p) {
  zm = p;
  if (state < 2) state = 2;
}

void CurviElement_c::SetPoints(PointDp a, PointDp m, PointDp b, double tol) {
  z1 = a;
  zm = m;
  z2 = b;
  state = 3;
  placed = 1;
  UpdateMiddle();
  UpdateShape(tol);
}

void CurviElement_c::UpdateShape(double) {
  core_curvi_arc_point(z1, zm, z2, gamma, bound, startAngle, endAngle);
  arcLength = 1.5 * std::abs(z2 - z1);
  UpdateOwner();
  changed = 1;
}

// ---------------------------------------------------------------------------
// Moving one end: the straightening rule

// The new end p replaces `moved` (the other end `fixed` stays): when the
// control point comes within 0.4 tol of the new chord (0.44 tol when it lay
// on the old chord), p moves onto the line from the control point through
// the fixed end, which makes the element exactly straight.
static void Straighten(PointDp& p, PointDp moved, PointDp fixed, PointDp zm, double tol) {
  const double d0 = DistanceFromLine(zm, moved, fixed);
  const double d1 = DistanceFromLine(zm, p, fixed);
  const double limit = d0 < Coincidence() ? kStraightenKept * tol : kStraighten * tol;
  if (d1 != 0.0 && d1 < limit) p = Foot(p, zm, fixed);
}

int CurviElement_c::CanMoveStartTo(PointDp& p, double tol) {
  if (state != 3) return 0;
  if (std::abs(p - z2) <= Coincidence()) return 0;
  Straighten(p, z1, z2, zm, tol);
  SavedPoints saved(*this);
  z1 = p;
  return IsValidShape(tol);
}

int CurviElement_c::CanMoveEndTo(PointDp& p, double tol) {
  if (state != 2 && state != 3) return 0;
  if (std::abs(p - z1) <= Coincidence()) return 0;
  Straighten(p, z2, z1, zm, tol);
  SavedPoints saved(*this);
  z2 = p;
  state = 3;
  return IsValidShape(tol);
}

void CurviElement_c::MoveStartTo(PointDp& p, double tol) {
  Straighten(p, z1, z2, zm, tol);
  z1 = p;
  if (state == 3) {
    UpdateMiddle();
    UpdateShape(tol);
  }
}

void CurviElement_c::MoveEndTo(PointDp& p, double tol) {
  Straighten(p, z2, z1, zm, tol);
  z2 = p;
  if (state >= 2) {
    state = 3;
    placed = 1;
    UpdateMiddle();
    UpdateShape(tol);
  }
}

// ---------------------------------------------------------------------------
// Moving one end keeping the tangents

// The end `moved` goes from near p to q.  The core classes the direction of
// the move in the frame of that end's tangent (the line from the end to
// zm): sectors 3, 4, 7 and 8 lie across it (0.8 <= |theta| < 2.4, and
// theta = pi), the others along it.  Along: the end slides (onto the line
// zm-r when asked) and zm stays.  Across: the end moves and zm follows on
// the other end's tangent, where the parallel to the old tangent through
// the new end meets it.
static bool MoveKeepingTangent(CurviElement_c& e, PointDp& moved, PointDp fixed, PointDp q, PointDp p, PointDp r,
                               int project, double tol, bool check) {
  const int sector = core_curvi_geometry(moved, e.zm, p, q);
  const bool across = sector == 3 || sector == 4 || sector == 7 || sector == 8;
  if (!across) {
    if (project != 0) {
      q = Foot(q, e.zm, r);
      const double guide = std::abs(e.zm - r);
      if (check && guide > 0.0) {
        PointDp Zq;
        core_line_local_coord(Zq, q, e.zm, r);
        const double margin = kGuideMargin * tol / guide;
        if (Zq.real() < -1.0 + margin || Zq.real() > 1.0 - margin) return false;
      }
    }
    moved = q;
    return true;
  }
  const PointDp oldEnd = moved, oldMiddle = e.zm;
  PointDp Zq;
  core_line_local_coord(Zq, q, oldEnd, oldMiddle);
  PointDp parallel;
  core_line_global_coord(parallel, PointDp(1.0, Zq.imag()), oldEnd, oldMiddle);
  PointDp middle;
  if (LineIntersection(q, parallel, fixed, oldMiddle, middle) == 0) return !check;
  moved = q;
  e.zm = middle;
  return true;
}

int CurviElement_c::CanPlace(bool start, PointDp q, PointDp p, PointDp r, int project, double tol) {
  SavedPoints saved(*this);
  if (!MoveKeepingTangent(*this, start ? z1 : z2, start ? z2 : z1, q, p, r, project, tol, true)) return 0;
  state = 3;
  return IsValidShape(tol);
}

void CurviElement_c::Place(bool start, PointDp q, PointDp p, PointDp r, int project, double tol) {
  MoveKeepingTangent(*this, start ? z1 : z2, start ? z2 : z1, q, p, r, project, tol, false);
  state = 3;
  UpdateMiddle();
  UpdateShape(tol);
}

// ---------------------------------------------------------------------------
// Joining neighbours

int CurviElement_c::FindMeetingPoint(CurviElement_c* other, PointDp& p, double tol) {
  for (int pass = 0; pass < kMeetingPasses; ++pass) {
    PointDp a = p, b = p;
    if (other->CanMoveStartTo(a, tol) == 0 || CanMoveEndTo(b, tol) == 0) continue;
    if (a == p && b == p) return 1;
    p = b != p ? b : a;
  }
  return 0;
}

// ---------------------------------------------------------------------------
// Reshaping through a dragged handle

int CurviElement_c::ReshapeThrough(PointDp target, PointDp startGuide, PointDp startNode, int startFixed,
                                   PointDp& outZ1, PointDp& outZm, PointDp& outZ2, PointDp endNode,
                                   PointDp endGuide, int endFixed, double tol) {
  if (state != 3) return 0;
  SavedPoints saved(*this);
  const double c = kStraighten * tol;
  const double near = Coincidence();
  // The threshold at a fixed end: larger when the neighbour already joins
  // in line with the guide.
  const auto threshold = [&](PointDp end, PointDp guide, PointDp node) {
    return DistanceFromLine(node, end, guide) <= near ? kStraightenKept * c : c;
  };
  const double es = startFixed != 0 ? threshold(z1, startGuide, startNode) : c;
  const double ee = endFixed != 0 ? threshold(z2, endGuide, endNode) : c;
  const double h = DistanceFromLine(zm, z1, z2);
  const double straightLimit = h < near ? 1.2 * c : c;
  zm = ControlPointThrough(target);

  // A fixed end stays on the line from its node through zm, or, when its
  // node comes close to the neighbour's tangent line, on that line with zm
  // brought in line.
  const auto fixEnd = [&](PointDp& end, PointDp node, PointDp guide, double limit) {
    const PointDp before = end;
    const PointDp kept = end;
    end = Foot(end, node, zm);
    const double e = DistanceFromLine(node, end, guide);
    if (e > near && e < limit) {
      end = Foot(kept, node, guide);
      zm = Foot(zm, end, node);
    }
    return end != before;
  };

  bool straightened = false;
  bool refitted = false;
  for (int pass = 1; pass <= kReshapePasses; ++pass) {
    bool changedInPass = false;
    const double v = DistanceFromLine(zm, z1, z2);
    if (v > near && v < straightLimit) {
      zm = Foot(zm, z1, z2);
      straightened = true;
      changedInPass = true;
    }
    if (startFixed != 0 && fixEnd(z1, startNode, startGuide, es)) changedInPass = true;
    if (endFixed != 0 && fixEnd(z2, endNode, endGuide, ee)) changedInPass = true;
    if (!changedInPass && !straightened && !refitted && std::abs(zm - target) > kRefit * tol) {
      zm = ControlPointThrough(target);
      refitted = true;
      changedInPass = true;
    }
    if (pass == kReshapePasses) {
      if (startFixed != 0) z1 = Foot(z1, startNode, zm);
      if (endFixed != 0) z2 = Foot(z2, endNode, zm);
      break;
    }
    if (!changedInPass) break;
  }
  state = 3;
  if (IsValidShape(tol) == 0) return 0;
  outZ1 = z1;
  outZm = zm;
  outZ2 = z2;
  return 1;
}

// ---------------------------------------------------------------------------
// Nearest point and handle

int CurviElement_c::NearestPoint(PointDp p, PointDp& nearest, double tol) const {
  if (IsNearlyStraight(tol) != 0) {
    const PointDp Z = LocalCoord(p);
    nearest = GlobalCoord(PointDp(std::clamp(Z.real(), -1.0, 1.0), 0.0));
    return std::abs(p - nearest) < tol ? 1 : 0;
  }
  double distance = 0.0;
  return core_curvi_arc_point_test(p, z1, z2, gamma, bound, nearest, distance, tol);
}

int CurviElement_c::HandleNear(PointDp p, double tol) const {
  const PointDp h = HandlePoint();
  return PointWithinDistance(h.real(), h.imag(), p.real(), p.imag(), tol);
}

// ---------------------------------------------------------------------------
// Polygon tests

// Visits the points of the tests in order until `visit` says stop: z1, z2
// and the handle point (with whether each is in the polygon or on its
// boundary), then samples of the curve (in when contained) from the handle
// towards z1 and towards z2, about one per sampling length and at least
// one per half.  Whether it stopped.
template <class Visit>
bool CurviElement_c::VisitCurvePoints(PolygonBase_c* polygon, Visit visit) const {
  const auto end = [polygon](PointDp p) {
    return polygon->ContainsPoint(p) || polygon->NearNode(p, kBoundaryTolerance) ||
           polygon->IsNearSide(p, kBoundaryTolerance);
  };
  const PointDp handle = HandlePoint();
  if (visit(end(z1)) || visit(end(z2))) return true;
  if (visit(polygon->ContainsPoint(handle) || polygon->IsNearSide(handle, kBoundaryTolerance))) return true;
  const double spacing = ArrayContainer_c::SamplingStep();
  const double t0 = CurveParameter(handle).real();
  if (!std::isfinite(t0)) return false;
  const PointDp middle = CurvePoint(t0);
  for (const double toward : {-1.0, 1.0}) {
    const PointDp target = toward < 0.0 ? z1 : z2;
    double e = std::abs(target - middle);
    if (t0 * toward > kEndZone) e *= -1.0 / (3.0 * std::log(std::fabs(t0)));
    double n = std::min(static_cast<double>(kMaxSamples), e / spacing);
    if (!std::isfinite(n) || n < 1.0) n = 1.0;
    const double step = (toward - t0) / n;
    if (!(step * toward > 0.0)) continue;
    for (int k = 1; k <= kMaxSamples + 1; ++k) {
      const double t = t0 + k * step;
      if (t * toward > 1.0) break;
      if (visit(polygon->ContainsPoint(CurvePoint(t)))) return true;
    }
  }
  return false;
}

bool CurviElement_c::IsInside(PolygonBase_c* polygon) {
  if (polygon == nullptr) return false;
  if (IsStraight()) return Segment_c(z1, z2).IsInside(polygon);
  return !VisitCurvePoints(polygon, [](bool in) { return !in; });
}

bool CurviElement_c::IsWhollyInside(PolygonBase_c* polygon) {
  if (polygon == nullptr) return false;
  if (IsStraight()) return Segment_c(z1, z2).Touches(polygon);
  return VisitCurvePoints(polygon, [](bool in) { return in; });
}

// ---------------------------------------------------------------------------
// String data points on the element

void CurviElement_c::AddDataPoint(CU_c* d) {
  if (d == nullptr || dataPoints.IndexOf(d) >= 0) return;
  changed = 1;
  PointDp nearest;
  NearestPoint(d->Point(), nearest, 0.0);
  d->SetPoint(nearest);
  UpdateRelativePosition(d);
  if (!dataPoints.Append(d)) return;
  SortDataPoints();
  d->SetElement(this);
  if (d->TypeCode() == kTypeQDrainCU && string != nullptr && string->TypeInLayer(d->GetLayer()) == kTypeQDrainCU)
    string->SetLayerDischarge(d->Value(0), d->GetLayer());
}

void CurviElement_c::SortDataPoints() {
  CU_c** first = dataPoints.Data();
  if (first == nullptr) return;
  std::stable_sort(first, first + dataPoints.Used(),
                   [](const CU_c* a, const CU_c* b) { return a->relative_position < b->relative_position; });
}

// The fraction of the element's arc length from z1 to the SD; an element
// of no length leaves it as it is.
void CurviElement_c::UpdateRelativePosition(CU_c* d) {
  const double total = ArcLengthTo(z2, kArcStep);
  if (!(total > 0.0)) return;
  d->SetRelativePosition(ArcLengthTo(d->Point(), kArcStep) / total);
}

void CurviElement_c::RepositionDataPoints() {
  changed = 1;
  const double total = ArcLengthTo(z2, kArcStep);
  for (int i = 0; i < dataPoints.Used(); ++i) {
    PointDp t(-1.0, 0.0);
    dataPoints[i]->SetPoint(PointAtArcLength(t, dataPoints[i]->relative_position * total, kArcStep));
  }
}

void CurviElement_c::SetLayerDischarge(double q, int layer) {
  for (int i = 0; i < dataPoints.Used(); ++i) {
    CU_c* d = dataPoints[i];
    if (d->TypeCode() == kTypeQDrainCU && d->GetLayer() == layer) d->SetTotalDischarge(q);
  }
}

int CurviElement_c::CountDataPoints(int typeCode, int layer) const {
  int n = 0;
  for (int i = 0; i < dataPoints.Used(); ++i)
    if (dataPoints.At(i)->TypeCode() == typeCode && dataPoints.At(i)->GetLayer() == layer) ++n;
  return n;
}

int CurviElement_c::TypeInLayer(int layer) const {
  for (int i = 0; i < dataPoints.Used(); ++i)
    if (dataPoints.At(i)->GetLayer() == layer) return dataPoints.At(i)->TypeCode();
  return 0;
}

int CurviElement_c::OpenDataPointsAt(PointDp p, double tol) {
  int opened = 0;
  for (CU_c* d : DataPointsAt(p, tol)) {
    d->OpenPropertyWindow();
    opened = 1;
  }
  return opened;
}

void CurviElement_c::WriteDataPoints(FILE* file, int layer) {
  for (int i = 0; i < dataPoints.Used(); ++i)
    if (dataPoints[i]->GetLayer() == layer) dataPoints[i]->WriteInput(file);
}

}  // namespace aem
