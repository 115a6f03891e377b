// The curvilinear element: its data, its curve and its drawing, and its
// string data points.  The editing rules are in CurviElementEditing.cpp.
#include "gui/curvi/CurviElement.h"
#include "gui/model/ModelLine.h"

#include <algorithm>
#include <cmath>

#include "bridge/core_calls.h"
#include "bridge/core_calls_curvi.h"
#include "bridge/core_entry.h"
#include "gui/GraphicsWindow.h"
#include "gui/Values.h"
#include "gui/curvi/CurviString.h"
#include "gui/curvi/CurviTools.h"
#include "gui/curvi/StringData.h"
#include "gui/model/ArrayContainer.h"

namespace aem {

namespace {

// Each half of a curve is drawn with at most this many segments.
constexpr int kMaxCurveSegments = 300;
// Beyond this parameter the curve bends fastest: more segments there.
constexpr double kEndZone = 0.7;

// The number of steps that walks from parameter c to the end `end` (-1 or
// +1) in pieces of about `spacing` along a chord of `length`: e / spacing,
// raised near the ends by -1/(3 ln|c|), at most 300 and at least 1.  A
// parameter that is not strictly inside (-1, 1), or a length that is not
// finite, gives a single step.
double StepCount(double c, double end, double length, double spacing) {
  if (!(std::fabs(c) < 1.0) || !std::isfinite(length) || !(spacing > 0.0)) return 1.0;
  double e = length;
  if (c * end > kEndZone) e *= -1.0 / (3.0 * std::log(std::fabs(c)));
  const double n = std::min(static_cast<double>(kMaxCurveSegments), e / spacing);
  return std::isfinite(n) && n >= 1.0 ? n : 1.0;
}

}  // namespace

CurviElement_c::CurviElement_c(PointDp start) : z1(start) {
  const Values_c& v = ModelValues();
  degreeOfFreedom = v.curviDegreesOfFreedom;
  overspecification = v.curviOverspecification;
}

CurviElement_c::~CurviElement_c() {
  ForgetCurviObject(this);
  for (int i = 0; i < dataPoints.Used(); ++i)
    if (model_container != nullptr) model_container->EndEdit(dataPoints[i]);
  Retire();
  while (dataPoints.Used() > 0) {
    CU_c* d = dataPoints[dataPoints.Used() - 1];
    dataPoints.RemoveAt(dataPoints.Used() - 1);
    d->element = nullptr;
    delete d;
  }
}

void CurviElement_c::WriteInput(FILE* file) {
  if (!IsTip()) WriteModelLine(file, "   ", {zm.real(), zm.imag()});
  WriteModelLine(file, "   ", {z2.real(), z2.imag()});
}

// ---------------------------------------------------------------------------
// Owner, edit, reset

void CurviElement_c::UpdateOwner() {
  if (string != nullptr) string->UpdateOwner();
}

MemberContainer_c* CurviElement_c::GetOwner() const { return string != nullptr ? string->GetOwner() : nullptr; }

void CurviElement_c::BeginEdit() {
  AEMObject_c::BeginEdit();
  if (model_container == nullptr) return;
  for (int i = 0; i < dataPoints.Used(); ++i) model_container->BeginEdit(dataPoints[i]);
}

void CurviElement_c::EndEdit() {
  if (model_container == nullptr) return;
  model_container->EndEdit(this);
  for (int i = 0; i < dataPoints.Used(); ++i) model_container->EndEdit(dataPoints[i]);
}

void CurviElement_c::Reset() {
  state = 1;
  selected = 0;
  placed = 0;
  string = nullptr;
  overspecification = 2.0;
  visible = 1;
  degreeOfFreedom = 6;
  tip = 0;
  MarkChanged();
}

// ---------------------------------------------------------------------------
// The curve

PointDp CurviElement_c::LocalCoord(PointDp z) const {
  PointDp Z;
  core_line_local_coord(Z, z, z1, z2);
  return Z;
}

PointDp CurviElement_c::GlobalCoord(PointDp Z) const {
  PointDp z;
  core_line_global_coord(z, Z, z1, z2);
  return z;
}

bool CurviElement_c::IsStraight() const { return core_string_segment_test(z1, zm, z2) != 0; }

PointDp CurviElement_c::CurveParameter(PointDp z) const {
  const PointDp Z = LocalCoord(z);
  return IsStraight() ? Z : Z + gamma * (Z * Z - 1.0);
}

PointDp CurviElement_c::CurvePoint(double c) const {
  PointDp p;
  core_curvi_complex_eval(p, PointDp(c, 0.0), gamma, bound, z1, z2);
  return p;
}

// The middle of the curve, X = 0, lies at (-1/2 + sqrt(1/4 - |gamma|^2))/gamma
// in the local frame.  No shape that the editing rules accept has
// |gamma| > 1/2; should one arise, the radicand is taken as 0 (the point
// where the two branches meet) rather than giving no point at all.
PointDp CurviElement_c::CurveMiddleLocal() const {
  const double b = std::abs(gamma);
  if (IsStraight() || b == 0.0) return LocalCoord(zm);
  const double f = -(1.0 / (2.0 * b) - std::sqrt(std::max(0.0, 1.0 / (4.0 * b * b) - 1.0))) * b;
  return f / gamma;
}

PointDp CurviElement_c::HandlePoint() const { return IsStraight() ? zm : GlobalCoord(CurveMiddleLocal()); }

bool CurviElement_c::UpdateMiddle() {
  const bool straight = IsStraight();
  if (straight) zm = (z1 + z2) / 2.0;
  return straight;
}

double CurviElement_c::ArcLengthTo(PointDp p, double step) const {
  if (IsStraight()) {
    PointDp foot = p;
    ProjectOntoLine(foot, z1, z2);
    return std::abs(foot - z1);
  }
  double sum = 0.0;
  PointDp prev = z1;
  const int steps = static_cast<int>(std::ceil(2.0 / step));
  double c = -1.0;
  for (int k = 0; k < steps && c < 1.0; ++k) {
    c = std::min(1.0, c + step);
    const PointDp r = CurvePoint(c);
    if (std::abs(r - prev) >= std::abs(p - prev)) return sum + std::abs(p - prev);
    sum += std::abs(r - prev);
    prev = r;
  }
  return sum;
}

PointDp CurviElement_c::PointAtArcLength(PointDp& t, double d, double step) const {
  if (IsStraight()) {
    const double half = std::abs(z1 - z2) / 2.0;
    if (half > 0.0) t += d / half;
    return GlobalCoord(PointDp(t.real(), 0.0));
  }
  double c = t.real();
  PointDp q = CurvePoint(c);
  double total = 0.0;
  const int steps = static_cast<int>(std::ceil(2.0 / step)) + 1;
  const double direction = d >= 0.0 ? 1.0 : -1.0;
  const double wanted = std::fabs(d);
  for (int k = 0; k < steps && c * direction < 1.0; ++k) {
    c = direction > 0.0 ? std::min(1.0, c + step) : std::max(-1.0, c - step);
    const PointDp r = CurvePoint(c);
    if (total >= wanted) {
      t = PointDp(c, 0.0);
      return q;
    }
    total += std::abs(r - q);
    q = r;
  }
  if (direction > 0.0) t = PointDp(c, 0.0);
  return q;
}

// With Z = a + ib the local coordinate of p, the tangent at z1 of the
// circle through z1, z2 and p makes the angle theta1 = atan(2b/(2a+|Z|^2+1))
// with the chord, and that at z2 pi - atan(2b/(|Z|^2-2a+1)); the control
// point is where the two tangents meet.
PointDp CurviElement_c::ControlPointThrough(PointDp p) const {
  const PointDp Z = LocalCoord(p);
  const double a = Z.real(), b = Z.imag(), d = std::norm(Z);
  const double theta1 = std::atan(2.0 * b / (2.0 * a + d + 1.0));
  const double theta2 = std::acos(-1.0) - std::atan(2.0 * b / (d - 2.0 * a + 1.0));
  const PointDp q1 = GlobalCoord(std::polar(1.0, theta1) - 1.0);
  const PointDp q2 = GlobalCoord(std::polar(1.0, theta2) + 1.0);
  PointDp out(0.0, 0.0);
  if (LineIntersection(z1, q1, z2, q2, out) == 0) return {0.0, 0.0};
  return out;
}

PointDp CurviElement_c::ExtendAlongLine(PointDp& p, PointDp r, double d) const {
  if (state != 2) return p;
  PointDp foot;
  if (core_curvi_extend_point(p, r, z1, foot) != 0) {
    p = foot;
  } else {
    const double length = std::abs(z1 - r);
    if (length > 0.0) {
      PointDp q;
      core_line_global_coord(q, PointDp(1.0 + 2.0 * d / length, 0.0), r, z1);
      p = q;
    }
  }
  return p;
}

// The data points stay where they are; their positions are measured again
// from the new start, so that they stay in order along the element (the
// core takes a string's data points only in that order).
void CurviElement_c::Reverse() {
  std::swap(z1, z2);
  UpdateMiddle();
  UpdateShape(kCoincidence * VisibleHalfDiagonal());
  for (int i = 0; i < dataPoints.Used(); ++i) UpdateRelativePosition(dataPoints[i]);
  SortDataPoints();
}

// ---------------------------------------------------------------------------
// Drawing

void CurviElement_c::Draw() {
  if (visible == 0) return;
  if (state == 2) {
    DrawLine(z1.real(), z1.imag(), zm.real(), zm.imag());
    return;
  }
  if (placed == 0) return;
  if (IsStraight()) {
    DrawLine(z1.real(), z1.imag(), zm.real(), zm.imag());
    DrawLine(zm.real(), zm.imag(), z2.real(), z2.imag());
  } else {
    const PointDp h = HandlePoint();
    DrawCurveToStart(h);
    DrawCurveToEnd(h);
  }
  if (ModelValues().curviToolActive) DrawHandle();
}

// The polyline from `from` along the curve to the end at parameter `end`
// (-1: z1, +1: z2); every segment about HD/100 long.
static void DrawCurveTo(const CurviElement_c& e, PointDp from, double end) {
  const PointDp target = end < 0.0 ? e.z1 : e.z2;
  const double spacing = VisibleHalfDiagonal() / 100.0;
  double c = e.CurveParameter(from).real();
  PointDp q = std::isfinite(c) ? e.CurvePoint(c) : from;
  const double n = StepCount(c, end, std::abs(target - q), spacing);
  const double dc = (end - c) / n;
  if (std::isfinite(c) && dc * end > 0.0) {
    for (int k = 0; k <= kMaxCurveSegments; ++k) {
      c += dc;
      if (c * end > 1.0) break;
      const PointDp r = e.CurvePoint(c);
      DrawLine(q.real(), q.imag(), r.real(), r.imag());
      q = r;
    }
  }
  DrawLine(q.real(), q.imag(), target.real(), target.imag());
}

void CurviElement_c::DrawCurveToStart(PointDp from) { DrawCurveTo(*this, from, -1.0); }
void CurviElement_c::DrawCurveToEnd(PointDp from) { DrawCurveTo(*this, from, 1.0); }

// The pen of the element: 5 selected, 12 when it or its string is under
// edit, else 0.
static void SetElementPen(const CurviElement_c& e) {
  if (graphics_window == nullptr) return;
  int code = 0;
  if (e.IsSelected())
    code = 5;
  else if (ElementIsEditing(&e) != 0 || (e.string != nullptr && ElementIsEditing(e.string) != 0))
    code = 12;
  graphics_window->SetPenColor(code);
}

void CurviElement_c::DrawInStateColor() {
  SetElementPen(*this);
  Draw();
  DrawNodes();
}

void CurviElement_c::DrawNodes() {
  if (visible == 0) return;
  if (state >= 1) DrawFilledCircleMarker(z1.real(), z1.imag(), 6);
  if (state == 3) DrawFilledCircleMarker(z2.real(), z2.imag(), 6);
}

void CurviElement_c::DrawHandle() {
  if (visible == 0 || state != 3) return;
  const PointDp h = HandlePoint();
  DrawPlusMarker(h.real(), h.imag(), 9);
}

void CurviElement_c::DrawDataPoints() {
  const int layer = ModelValues().CurrentLayer();
  for (int i = 0; i < dataPoints.Used(); ++i)
    if (dataPoints[i]->GetLayer() == layer) dataPoints[i]->Draw();
}

void CurviElement_c::DrawDataPointsInStateColor() {
  const int layer = ModelValues().CurrentLayer();
  for (int i = 0; i < dataPoints.Used(); ++i)
    if (dataPoints[i]->GetLayer() == layer) dataPoints[i]->DrawInStateColor();
}

void CurviElement_c::DrawSelectedDataPoints() {
  for (int i = 0; i < dataPoints.Used(); ++i)
    if (dataPoints[i]->IsSelected()) dataPoints[i]->Draw();
}

// ---------------------------------------------------------------------------
// String data points

CU_c* CurviElement_c::FindDataPointAt(PointDp p, double tol) const {
  const int layer = ModelValues().CurrentLayer();
  for (const bool selectedOnly : {true, false})
    for (int i = 0; i < dataPoints.Used(); ++i) {
      CU_c* d = dataPoints.At(i);
      if (d->GetLayer() == layer && (!selectedOnly || d->IsSelected()) && d->HitTest(p.real(), p.imag(), tol))
        return d;
    }
  return nullptr;
}

std::vector<CU_c*> CurviElement_c::DataPointsAt(PointDp p, double tol) const {
  std::vector<CU_c*> found;
  const int layer = ModelValues().CurrentLayer();
  for (int i = 0; i < dataPoints.Used(); ++i) {
    CU_c* d = dataPoints.At(i);
    if (d->GetLayer() == layer && d->HitTest(p.real(), p.imag(), tol)) found.push_back(d);
  }
  return found;
}

std::vector<CU_c*> CurviElement_c::SelectedDataPointsAt(PointDp p, double tol) const {
  std::vector<CU_c*> found = DataPointsAt(p, tol);
  std::erase_if(found, [](CU_c* d) { return !d->IsSelected(); });
  return found;
}

void CurviElement_c::SendDataPoints(int typeCode, int layer) {
  for (int i = 0; i < dataPoints.Used(); ++i)
    if (dataPoints[i]->TypeCode() == typeCode && dataPoints[i]->GetLayer() == layer) dataPoints[i]->SendToCore();
}

void CurviElement_c::UnselectDataPoints() {
  for (int i = 0; i < dataPoints.Used(); ++i)
    if (dataPoints[i]->IsSelected()) dataPoints[i]->ToggleSelected();
}

}  // namespace aem
