// Curvilinear elements: the curve the core gives for three points, lengths
// along it, the shape rules and moves of the editing tools, the nearest
// point, the polygon tests and the data points an element carries.
#include <cmath>
#include <memory>
#include <vector>

#include "bridge/core_calls_curvi.h"
#include "curvi_fixture.h"
#include "gui/model/Polygon.h"

using namespace aem;

using CurviElement = CurviModelTest;

namespace {

// The length of the element's curve summed over many small chords.
double FineLength(const CurviElement_c& e) {
  double sum = 0.0;
  PointDp prev = e.z1;
  constexpr int kSteps = 40000;
  for (int k = 1; k <= kSteps; ++k) {
    const PointDp p = e.CurvePoint(-1.0 + 2.0 * k / kSteps);
    sum += std::abs(p - prev);
    prev = p;
  }
  return sum;
}

double Cross(PointDp a, PointDp b, PointDp c) { return ((b - a) * std::conj(c - a)).imag(); }

}  // namespace

TEST_F(CurviElement, AStraightElementMeasuresAlongItsChord) {
  std::unique_ptr<CurviElement_c> e(Straight({0, 0}, {30, 40}));
  ASSERT_TRUE(e->IsStraight());
  EXPECT_EQ(e->HandlePoint(), PointDp(15, 20));
  EXPECT_DOUBLE_EQ(e->ArcLengthTo(e->z2, kArcStep), 50.0);
  EXPECT_DOUBLE_EQ(e->ArcLengthTo({60, 80}, kArcStep), 100.0);  // beyond z2 on the line
  EXPECT_DOUBLE_EQ(e->ArcLengthTo({-4, 3}, kArcStep), 0.0);     // its foot is z1
  PointDp t(-1.0, 0.0);
  const PointDp p = e->PointAtArcLength(t, 25.0, kArcStep);
  EXPECT_NEAR(std::abs(p - PointDp(15, 20)), 0.0, 1e-12);
  EXPECT_DOUBLE_EQ(t.real(), 0.0);
}

TEST_F(CurviElement, ACurvedElementRunsFromItsStartToItsEndTangentToTheControlPoint) {
  std::unique_ptr<CurviElement_c> e(Element({-100, 0}, {0, 40}, {100, 0}));
  ASSERT_FALSE(e->IsStraight());
  EXPECT_LT(std::abs(e->CurvePoint(-1.0) - e->z1), 1e-9);
  EXPECT_LT(std::abs(e->CurvePoint(1.0) - e->z2), 1e-9);
  // The curve leaves z1 towards zm and reaches z2 coming from zm.
  const PointDp out = e->CurvePoint(-1.0 + 1e-5) - e->z1;
  const PointDp in = e->z2 - e->CurvePoint(1.0 - 1e-5);
  EXPECT_LT(std::fabs(std::arg(out / (e->zm - e->z1))), 1e-3);
  EXPECT_LT(std::fabs(std::arg(in / (e->z2 - e->zm))), 1e-3);
  // A symmetric element has its handle on the perpendicular bisector,
  // between the chord and the control point, at curve parameter 0.
  const PointDp h = e->HandlePoint();
  EXPECT_NEAR(h.real(), 0.0, 1e-9);
  EXPECT_GT(h.imag(), 0.0);
  EXPECT_LT(h.imag(), 40.0);
  EXPECT_NEAR(std::abs(e->CurveParameter(h)), 0.0, 1e-9);
}

// The walk with step 0.01 against the sum over 40000 chords; the length
// lies between the chord and the polygon z1-zm-z2.
TEST_F(CurviElement, TheArcLengthWalkAgreesWithAFineSumAlongTheCurve) {
  for (const PointDp zm : {PointDp(0, 40), PointDp(-30, 60), PointDp(55, -25)}) {
    std::unique_ptr<CurviElement_c> e(Element({-100, 0}, zm, {100, 0}));
    const double fine = FineLength(*e);
    const double walked = e->ArcLengthTo(e->z2, kArcStep);
    EXPECT_GT(fine, 200.0) << zm;
    EXPECT_LT(fine, std::abs(zm - e->z1) + std::abs(e->z2 - zm)) << zm;
    EXPECT_LT(std::fabs(walked - fine) / fine, 1e-4) << zm;
    // Half way along by length, and back to that length.
    PointDp t(-1.0, 0.0);
    const PointDp half = e->PointAtArcLength(t, fine / 2.0, kArcStep);
    EXPECT_LT(std::fabs(e->ArcLengthTo(half, kArcStep) - fine / 2.0) / fine, 0.01) << zm;
  }
}

TEST_F(CurviElement, AWalkOfNoLengthGivesTheCurvePointAndOneStepFurther) {
  std::unique_ptr<CurviElement_c> e(Element({-100, 0}, {0, 40}, {100, 0}));
  PointDp t(-0.5, 0.0);
  const PointDp p = e->PointAtArcLength(t, 0.0, kArcStep);
  EXPECT_LT(std::abs(p - e->CurvePoint(-0.5)), 1e-12);
  EXPECT_NEAR(t.real(), -0.49, 1e-12);
}

// The control point found for a point makes the element's curve pass
// through that point, here and off the bisector.
TEST_F(CurviElement, TheControlPointThroughAPointMakesTheCurvePassThroughIt) {
  std::unique_ptr<CurviElement_c> e(Straight({-100, 0}, {100, 0}));
  for (const PointDp p : {PointDp(0, 10), PointDp(0, 40), PointDp(0, -25), PointDp(30, 35), PointDp(-60, -20)}) {
    const PointDp c = e->ControlPointThrough(p);
    if (p.real() == 0.0) {
      EXPECT_NEAR(c.real(), 0.0, 1e-9) << p;
    }
    std::unique_ptr<CurviElement_c> through(Element(e->z1, c, e->z2));
    PointDp nearest;
    through->NearestPoint(p, nearest, 1.0);
    EXPECT_LT(std::abs(nearest - p), 1e-6) << p << " " << c;
  }
}

// Strict limits: the control point farther than tol from the start and
// farther than 0.3 tol from the end.
TEST_F(CurviElement, TheShapeRulesLimitsAreStrict) {
  CurviElement_c e({0, 0});
  EXPECT_EQ(e.IsValidShape(1.0), 1);  // not complete
  EXPECT_EQ(e.IsValidWith({0, 0}, {1, 0}, {10, 0}, 1.0), 0);
  EXPECT_EQ(e.IsValidWith({0, 0}, {1.000001, 0}, {10, 0}, 1.0), 1);
  EXPECT_EQ(e.IsValidWith({0, 0}, {97, 0}, {100, 0}, 10.0), 0);
  EXPECT_EQ(e.IsValidWith({0, 0}, {96.9, 0}, {100, 0}, 10.0), 1);
  EXPECT_EQ(e.state, 1);  // the element is put back
  // The tangent may turn by at most pi - 1.6 along the element: the angle
  // at the control point is at least 1.6.
  for (const double angle : {1.6 - 1e-9, 1.6 + 1e-9}) {
    const PointDp z2 = PointDp(1, 0) + std::polar(1.0, std::acos(-1.0) - angle);
    EXPECT_EQ(e.IsValidWith({-1, 0}, {1, 0}, z2, 0.1), angle > 1.6 ? 1 : 0) << angle;
  }
}

TEST_F(CurviElement, AnEndMovedCloseToTheControlPointsLineMakesTheElementStraight) {
  std::unique_ptr<CurviElement_c> e(Element({0, 0}, {50, 0.3}, {100, 0}));
  ASSERT_FALSE(e->IsStraight());
  PointDp p(100, 0.2);
  EXPECT_EQ(e->CanMoveEndTo(p, 1.0), 1);
  EXPECT_NE(p, PointDp(100, 0.2));
  EXPECT_NEAR(Cross(e->z1, e->zm, p), 0.0, 1e-9);
  EXPECT_EQ(e->z2, PointDp(100, 0));  // the check changes nothing
  e->MoveEndTo(p, 1.0);
  EXPECT_EQ(e->z2, p);
  EXPECT_TRUE(e->IsStraight());
  EXPECT_EQ(e->zm, (e->z1 + e->z2) / 2.0);

  // A control point on the new chord leaves the point as it is.
  std::unique_ptr<CurviElement_c> s(Straight({0, 0}, {100, 0}));
  PointDp q(200, 0);
  EXPECT_EQ(s->CanMoveEndTo(q, 1.0), 1);
  EXPECT_EQ(q, PointDp(200, 0));
  // The start cannot go onto the end.
  PointDp onto = s->z2;
  EXPECT_EQ(s->CanMoveStartTo(onto, 1.0), 0);
}

TEST_F(CurviElement, TheNearestPointOfANearlyStraightElementBeyondItsEndIsThatEnd) {
  std::unique_ptr<CurviElement_c> e(Straight({0, 0}, {100, 0}));
  PointDp nearest;
  EXPECT_EQ(e->NearestPoint({130, 0.5}, nearest, 1.0), 0);
  EXPECT_EQ(nearest, PointDp(100, 0));
  EXPECT_EQ(e->NearestPoint({40, 0.5}, nearest, 1.0), 1);
  EXPECT_NEAR(std::abs(nearest - PointDp(40, 0)), 0.0, 1e-12);
  // Tolerance 0 answers 0 but gives the point.
  EXPECT_EQ(e->NearestPoint({40, 0.0}, nearest, 0.0), 0);
  std::unique_ptr<CurviElement_c> c(Element({-100, 0}, {0, 40}, {100, 0}));
  const PointDp h = c->HandlePoint();
  EXPECT_EQ(c->NearestPoint(h + PointDp(0, 0.5), nearest, 1.0), 1);
  EXPECT_LT(std::abs(nearest - h), 1e-6);
}

TEST_F(CurviElement, DataPointsStayOnTheElementInTheOrderOfTheirPosition) {
  std::unique_ptr<CurviElement_c> e(Straight({0, 0}, {100, 0}));
  CU_c* late = AddData(e.get(), kTypeHeadCU, {75, 3});
  CU_c* early = AddData(e.get(), kTypeHeadCU, {25, -2});
  CU_c* twin = AddData(e.get(), kTypeHeadCU, {75, -1});
  ASSERT_EQ(e->DataPointCount(), 3);
  EXPECT_EQ(e->DataPointAt(0), early);
  EXPECT_EQ(e->DataPointAt(1), late);  // equal positions keep their order
  EXPECT_EQ(e->DataPointAt(2), twin);
  EXPECT_EQ(late->Point(), PointDp(75, 0));
  EXPECT_DOUBLE_EQ(early->relative_position, 0.25);
  EXPECT_EQ(early->element, e.get());
  e->AddDataPoint(early);
  EXPECT_EQ(e->DataPointCount(), 3);
  // After a move of the end the positions are kept as fractions.
  PointDp end(200, 0);
  e->MoveEndTo(end, 1.0);
  e->RepositionDataPoints();
  EXPECT_NEAR(std::abs(early->Point() - PointDp(50, 0)), 0.0, 1e-9);
  EXPECT_NEAR(std::abs(late->Point() - PointDp(150, 0)), 0.0, 1e-9);
  EXPECT_EQ(e->TypeInLayer(1), kTypeHeadCU);
  EXPECT_EQ(e->TypeInLayer(2), 0);
  EXPECT_EQ(e->CountDataPoints(kTypeHeadCU, 1), 3);
}

TEST_F(CurviElement, DataPointsOnACurveAreRepositionedAlongItsLength) {
  std::unique_ptr<CurviElement_c> e(Element({-100, 0}, {0, 40}, {100, 0}));
  CU_c* d = AddData(e.get(), kTypeLeakyCU, e->HandlePoint() + PointDp(0, 3));
  EXPECT_LT(std::abs(d->Point() - e->HandlePoint()), 1e-3);
  EXPECT_NEAR(d->relative_position, 0.5, 1e-3);
  d->SetPoint({0, 0});
  e->RepositionDataPoints();
  EXPECT_LT(std::abs(d->Point() - e->HandlePoint()), 0.5);
}

TEST_F(CurviElement, ANewElementTakesTheDefaultsAndAResetOneItsOwn) {
  CurviElement_c e({1, 2});
  EXPECT_EQ(e.degreeOfFreedom, 6);
  EXPECT_EQ(e.overspecification, 4.0);
  EXPECT_EQ(e.state, 1);
  EXPECT_EQ(e.z1, PointDp(1, 2));
  e.degreeOfFreedom = 3;
  e.SetMiddle({5, 5});
  EXPECT_EQ(e.state, 2);
  e.Reset();
  EXPECT_EQ(e.degreeOfFreedom, 6);
  EXPECT_EQ(e.overspecification, 2.0);
  EXPECT_EQ(e.state, 1);
  EXPECT_TRUE(ModelValues().IsModified(6));
  EXPECT_TRUE(e.IsInLayer(4, 0));
  EXPECT_EQ(e.TypeCode(), 28);
}

TEST_F(CurviElement, AnElementIsInsideAPolygonWhenItsCurveIs) {
  Polygon_c* square = Container().AddPolygon(std::vector<WorldPoint>{{-200, -200}, {200, -200}, {200, 200}, {-200, 200}}.data(), 4, "BOX");
  std::unique_ptr<CurviElement_c> inside(Element({-100, 0}, {0, 80}, {100, 0}));
  EXPECT_TRUE(inside->IsInside(square));
  EXPECT_TRUE(inside->IsWhollyInside(square));
  // The ends inside, the bulge out through the top.
  std::unique_ptr<CurviElement_c> bulging(Element({-100, 150}, {0, 300}, {100, 150}));
  EXPECT_TRUE(bulging->HandlePoint().imag() > 200.0);
  EXPECT_FALSE(bulging->IsInside(square));
  EXPECT_TRUE(bulging->IsWhollyInside(square));
  std::unique_ptr<CurviElement_c> away(Element({300, 0}, {350, 20}, {400, 0}));
  EXPECT_FALSE(away->IsInside(square));
  EXPECT_FALSE(away->IsWhollyInside(square));
  // A straight element is tested as a segment, its ends on the boundary.
  std::unique_ptr<CurviElement_c> edge(Straight({-200, -200}, {200, -200}));
  EXPECT_TRUE(edge->IsInside(square));
}

TEST_F(CurviElement, TheStartKeepsItsTangentWhenDraggedAlongIt) {
  std::unique_ptr<CurviElement_c> e(Element({-100, 0}, {0, 40}, {100, 0}));
  const PointDp zm = e->zm;
  // Along the start tangent (towards zm): zm stays.
  const PointDp along = e->z1 + 0.1 * (zm - e->z1);
  ASSERT_EQ(e->CanPlaceStart(along, e->z1, {0, 0}, 0, 1.0), 1);
  e->PlaceStart(along, e->z1, {0, 0}, 0, 1.0);
  EXPECT_EQ(e->z1, along);
  EXPECT_EQ(e->zm, zm);
  // Across it: the new zm stays on the end tangent, the new start tangent
  // parallel to the old one.
  const PointDp oldStart = e->z1;
  const PointDp across = oldStart + PointDp(0, -1) * (zm - oldStart) * 0.05;
  ASSERT_EQ(e->CanPlaceStart(across, oldStart, {0, 0}, 0, 1.0), 1);
  e->PlaceStart(across, oldStart, {0, 0}, 0, 1.0);
  EXPECT_EQ(e->z1, across);
  EXPECT_NEAR(Cross(e->z2, zm, e->zm), 0.0, 1e-6);
  EXPECT_NEAR(std::fabs(std::arg((e->zm - e->z1) / (zm - oldStart))), 0.0, 1e-9);
}
