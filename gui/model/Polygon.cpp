// Polygons: nodes, drawing, the geometric queries and the exchange with
// the core's polygon store.  The members and node storages are in
// PolygonMembers.cpp, the editing rules in PolygonEditing.cpp.
#include "gui/model/Polygon.h"
#include "gui/model/ModelLine.h"

#include <algorithm>
#include <cmath>

#include "bridge/core_calls.h"
#include "bridge/core_entry.h"
#include "gui/DialogHelpers.h"
#include "gui/GraphicsWindow.h"
#include "gui/model/ArrayContainer.h"
#include "gui/model/PropertyWindows.h"
#include "gui/model/Segment.h"

namespace aem {

namespace {

// The tolerance of the shape and overlap tests: 1e-5 of half the diagonal
// of the visible world window.
double ShapeTolerance() { return 1.0e-5 * VisibleHalfDiagonal(); }

void Line(WorldPoint a, WorldPoint b) { DrawLine(a.real(), a.imag(), b.real(), b.imag()); }

}  // namespace

// ---------------------------------------------------------------------------
// PolygonBase_c: drawing and the model file

void PolygonBase_c::WriteInput(FILE* file) {
  std::fprintf(file, "  input %s\n", key);
  for (int i = 0; i < nodeCount; ++i)
    WriteModelLine(file, " ", {NodePoint(i).real(), NodePoint(i).imag()}, core_label_written(nodes.At(i).label));
}

void PolygonBase_c::DrawOutline() {
  // An open polygon of n nodes gives n - 1 lines; the line back to node 0 is added only once it is
  // closed.
  for (int i = 0; i + 1 < nodeCount; ++i) Line(NodePoint(i), NodePoint(i + 1));
  if (closed != 0 && nodeCount > 0) Line(NodePoint(nodeCount - 1), NodePoint(0));
}

void PolygonBase_c::DrawNodes() {
  for (int i = 0; i < nodeCount; ++i) DrawFilledCircleMarker(NodePoint(i).real(), NodePoint(i).imag(), 6);
}

void PolygonBase_c::Draw() {
  DrawOutline();
  DrawNodes();
}

void PolygonBase_c::DrawInStateColor() {
  if (graphics_window == nullptr) return;
  const bool selected = IsSelected(), editing = ElementIsEditing(this) != 0;
  if (!selected && !editing) {
    graphics_window->SetPenColor(graphics_window->DefaultPenCode());
    Draw();
    return;
  }
  // Under edit above selected above the rest: the highlighted polygon
  // stays visible over its neighbours.
  graphics_window->SetPenLevel(selected && editing ? 7 : editing ? 6 : 5);
  graphics_window->SetPenColor(editing ? 12 : 5);
  Draw();
  // Back to level 2, so that whatever is drawn next does not land on the raised level.
  graphics_window->SetPenLevel(2);
}

// Empties the lists without deleting the members, which is the work of DeleteMembers. The node
// slots keep their contents; a node count of 0 is what hides them.
void PolygonBase_c::Reset() {
  selected = 0;
  closed = 0;
  nodeCount = 0;
  members.Clear();
  pointMembers.Clear();
  owner = nullptr;
  MarkChanged();
}

// ---------------------------------------------------------------------------
// Nodes and sides

WorldPoint PolygonBase_c::NodePoint(int i) const {
  return i >= 0 && i < nodeCount ? nodes.At(i).Position() : WorldPoint(0.0, 0.0);
}

// The caller keeps i within 0 to n - 1: NodePoint answers the origin for an index outside the
// nodes, so a wrong i gives a segment to the origin and no error.
Segment_c PolygonBase_c::Side(int i) const {
  return i == nodeCount - 1 ? Segment_c(NodePoint(i), NodePoint(0)) : Segment_c(NodePoint(i), NodePoint(i + 1));
}

bool PolygonBase_c::NearNode(WorldPoint p, double tolerance) const {
  for (int i = 0; i < nodeCount; ++i)
    if (PointWithinDistance(p.real(), p.imag(), NodePoint(i).real(), NodePoint(i).imag(), tolerance)) return true;
  return false;
}

// `index` is both input and output. With nodes 2 and 5 on the same spot and index 2, node 2 is
// only remembered and the search goes on to return 5; the next call, with index 5, stops at 2.
// When no node is in reach, position and index stay as they were.
bool PolygonBase_c::PickNode(WorldPoint p, WorldPoint& position, int& index, double tolerance) const {
  bool remembered = false;
  for (int i = 0; i < nodeCount; ++i) {
    const WorldPoint node = NodePoint(i);
    if (!PointWithinDistance(p.real(), p.imag(), node.real(), node.imag(), tolerance)) continue;
    position = node;
    if (i != index) {
      index = i;
      return true;
    }
    remembered = true;
  }
  return remembered;
}

// Takes the first node in number order that is within the tolerance, which need not be the nearest
// one.
bool PolygonBase_c::SnapToNode(WorldPoint& p, double tolerance) const {
  for (int i = 0; i < nodeCount; ++i)
    if (PointWithinDistance(p.real(), p.imag(), NodePoint(i).real(), NodePoint(i).imag(), tolerance)) {
      p = NodePoint(i);
      return true;
    }
  return false;
}

bool PolygonBase_c::FindSide(WorldPoint p, WorldPoint& foot, double tolerance, int& side) const {
  // Below three nodes there is no outline: the closing side would run back over side 0.
  if (nodeCount < 3) return false;
  // The closing side first, then sides 0, 1, ...
  for (int k = 0; k < nodeCount; ++k) {
    const int s = k == 0 ? nodeCount - 1 : k - 1;
    const Segment_c segment = Side(s);
    WorldPoint f;
    double distance = 0.0;
    bool hit;
    // A side whose ends coincide has no direction to project on, so it is treated as a point and
    // the plain distance decides.
    if (segment.z1 == segment.z2) {
      hit = std::abs(p - segment.z1) < tolerance;
      f = segment.z1;
    } else {
      hit = core_bn_polygon_query(p, segment.z1, segment.z2, f, distance, tolerance) != 0;
    }
    if (hit) {
      // The outputs are written only on a hit, which lets SnapToSide leave its point alone when
      // nothing is near.
      foot = f;
      side = s;
      return true;
    }
  }
  return false;
}

bool PolygonBase_c::IsNearSide(WorldPoint p, double tolerance) const {
  WorldPoint foot;
  int side = 0;
  return FindSide(p, foot, tolerance, side);
}

bool PolygonBase_c::SnapToSide(WorldPoint& p, double tolerance) const {
  WorldPoint foot;
  int side = 0;
  if (!FindSide(p, foot, tolerance, side)) return false;
  p = foot;
  return true;
}

void PolygonBase_c::SetNodes(const WorldPoint* positions, int n, int most) {
  n = std::clamp(n, 0, most);
  for (int i = 0; i < n; ++i) {
    PolygonNode_c* node = nodes.Slot(i);
    // When no slot can be had, the nodes stored so far are kept and the count ends there, so every
    // node below nodeCount is a real one.
    if (node == nullptr) {
      n = i;
      break;
    }
    node->SetPosition(positions[i]);
    // The slot may have served another node before; its old label must not pass to the new
    // position. ReadNodesFromCore therefore fills in the labels after this call.
    node->label.clear();
  }
  nodeCount = n;
}

int PolygonBase_c::FillCoreNodes() {
  const int n = std::min(nodeCount, kMaxPolygonNodes);
  for (int i = 0; i < n; ++i) coreNodes[i] = NodePoint(i);
  return n;
}

bool PolygonBase_c::ContainsPoint(WorldPoint p) const {
  // The scratch copy is this polygon's own; filling it changes no state
  // that a caller sees.
  const int n = const_cast<PolygonBase_c*>(this)->FillCoreNodes();
  return core_bn_polygon_check(p, n, coreNodes) != 0;
}

// Sides are tried from the newest to the oldest. The closing side ends at node 0 and so reports
// index 0, while side s reports s + 1. Nothing is written to the outputs when no side is crossed.
bool PolygonBase_c::FindCrossedSide(WorldPoint a, WorldPoint b, WorldPoint& crossing, int& index) const {
  WorldPoint c;
  if (closed != 0) {
    if (nodeCount > 0 && SegmentIntersection(NodePoint(nodeCount - 1), NodePoint(0), a, b, c)) {
      crossing = c;
      index = 0;
      return true;
    }
    for (int s = nodeCount - 2; s >= 0; --s)
      if (SegmentIntersection(NodePoint(s), NodePoint(s + 1), a, b, c)) {
        crossing = c;
        index = s + 1;
        return true;
      }
    return false;
  }
  // A polygon being drawn: its last open side ends at a and is not tested.
  for (int s = nodeCount - 3; s >= 0; --s)
    if (SegmentIntersection(NodePoint(s), NodePoint(s + 1), a, b, c)) {
      crossing = c;
      index = s + 1;
      return true;
    }
  return false;
}

// The closing side is tested whether or not `closed` is set, so AddDrawingNode can ask before it
// closes the outline.
bool PolygonBase_c::IsSelfIntersecting() const {
  WorldPoint c;
  const int n = nodeCount;
  for (int i = 0; i <= n - 2; ++i)
    for (int j = 0; j <= n - 2; ++j) {
      // A side is not compared with itself or with its direct neighbours, with which it shares a
      // node.
      if (j >= i - 1 && j <= i + 1) continue;
      if (SegmentIntersection(NodePoint(i), NodePoint(i + 1), NodePoint(j), NodePoint(j + 1), c)) return true;
    }
  if (n >= 4)
    for (int j = 1; j <= n - 3; ++j)
      if (SegmentIntersection(NodePoint(n - 1), NodePoint(0), NodePoint(j), NodePoint(j + 1), c)) return true;
  return false;
}

// The nodes are matched by position and not by number, so the two outlines may start at different
// corners or run in opposite directions.
bool PolygonBase_c::SameShape(const PolygonBase_c& other) const {
  if (other.nodeCount != nodeCount) return false;
  const double t = ShapeTolerance();
  for (int i = 0; i < other.nodeCount; ++i)
    if (!NearNode(other.NodePoint(i), t)) return false;
  return true;
}

bool PolygonBase_c::NodeInsideOther(const PolygonBase_c& other, double tolerance) const {
  for (int i = 0; i < nodeCount; ++i) {
    const WorldPoint p = NodePoint(i);
    // ContainsPoint counts a point near a node as inside, so corners and edges shared with the
    // other polygon are ruled out separately; otherwise mere neighbours would seem to overlap.
    if (other.ContainsPoint(p) && !other.NearNode(p, tolerance) && !other.IsNearSide(p, tolerance)) return true;
  }
  return false;
}

bool PolygonBase_c::IsInside(PolygonBase_c* other) {
  // Without nodes the loop would find no side that fails and would answer true, so an empty
  // polygon is refused here.
  if (other == nullptr || nodeCount < 1) return false;
  for (int k = 0; k < nodeCount; ++k) {
    const int s = k == 0 ? nodeCount - 1 : k - 1;
    if (!Side(s).IsInside(other)) return false;
  }
  return true;
}

bool PolygonBase_c::IsWhollyInside(PolygonBase_c* other) {
  if (other == nullptr) return false;
  const double t = ShapeTolerance();
  // Asked both ways, since either polygon may hold the other. Two bars laid across each other have
  // no node inside one another, and that case is left to the side test below.
  if (NodeInsideOther(*other, t) || other->NodeInsideOther(*this, t)) return true;
  for (int k = 0; k < nodeCount; ++k) {
    const int s = k == 0 ? nodeCount - 1 : k - 1;
    if (Side(s).Touches(other)) return true;
  }
  return false;
}

bool PolygonBase_c::SegmentTouchesBoundary(const Segment_c& segment, double tolerance) const {
  // FindSide accepts only points that project strictly inside a side, so a point just off a corner
  // can miss both sides there; the node test covers it.
  const auto onBoundary = [&](WorldPoint p) { return NearNode(p, tolerance) || IsNearSide(p, tolerance); };
  return onBoundary(segment.z1) || onBoundary(segment.z2);
}

bool PolygonBase_c::SegmentAlongBoundary(const Segment_c& segment, double tolerance) const {
  const auto onBoundary = [&](WorldPoint p) { return NearNode(p, tolerance) || IsNearSide(p, tolerance); };
  if (!onBoundary(segment.z1) || !onBoundary(segment.z2)) return false;
  // Both ends on the boundary do not suffice: a chord across the polygon has that too. The middle,
  // local coordinate 0, is tested first as it rejects most chords at once.
  WorldPoint p;
  core_line_global_coord(p, {0.0, 0.0}, segment.z1, segment.z2);
  if (!IsNearSide(p, tolerance)) return false;
  const double length = std::abs(segment.z2 - segment.z1);
  // Returns before the division by the length below.
  if (SameValue5(length, 0.0)) return true;
  // The local coordinate runs from -1 to 1, a span of 2 over the whole length, so d is one
  // sampling step in that scale: a step of 0.5 on a length of 10 gives d = 0.1. The ends
  // themselves were tested above.
  const double d = 2.0 * ArrayContainer_c::SamplingStep() / length;
  for (double u = -1.0 + d; u < 1.0; u += d) {
    core_line_global_coord(p, {u, 0.0}, segment.z1, segment.z2);
    if (!IsNearSide(p, tolerance)) return false;
  }
  return true;
}

void PolygonBase_c::DeleteMembers() {
  if (model_container != nullptr) {
    // The edit list must let go of the polygon and its members while they still exist.
    model_container->EndEdit(this);
    for (int i = 0; i < members.Used(); ++i) model_container->EndEdit(members[i]);
  }
  // From the last member to the first; each is taken off the lists first,
  // so that its destructor finds nothing left to remove.
  while (members.Used() > 0) {
    PolyElement_c* member = members[members.Used() - 1];
    members.RemoveAt(members.Used() - 1);
    pointMembers.Remove(member);
    // A member is deleted exactly once: by the container when it holds the member, and here when
    // it does not or there is no container.
    if (model_container == nullptr || !model_container->DeleteElement(member)) delete member;
  }
  pointMembers.Clear();
}

// ---------------------------------------------------------------------------
// Polygon_c

Polygon_c::Polygon_c(const WorldPoint* positions, int n, const std::string& text) {
  SetNodes(positions, n, kMaxPolygonNodes);
  closed = 1;
  SetKey(text);
  UpdateOwner();
}

Polygon_c::~Polygon_c() {
  DeleteMembers();
  // Runs over the used slots and not just up to nodeCount, because slots beyond the count may
  // still hold storages.
  for (int i = nodes.Used() - 1; i >= 0; --i) nodes[i].DeleteStorages();
  for (int i = storages.Used() - 1; i >= 0; --i) delete storages[i];
  storages.Clear();
  Retire();
}

// The members go under edit with their polygon; EndEdit has to release the same set.
void Polygon_c::BeginEdit() {
  if (model_container == nullptr) return;
  model_container->BeginEdit(this);
  for (int i = 0; i < members.Used(); ++i) model_container->BeginEdit(members[i]);
}

void Polygon_c::EndEdit() {
  if (model_container == nullptr) return;
  model_container->EndEdit(this);
  for (int i = 0; i < members.Used(); ++i) model_container->EndEdit(members[i]);
}

void Polygon_c::OpenPropertyWindow() { PushPropertyWindow(this); }

void Polygon_c::SendNodesToCore() {
  const int n = FillCoreNodes();
  int32_t labels[kMaxPolygonNodes * kLabelCodes];
  for (int i = 0; i < n; ++i) {
    const std::string& text = nodes.At(i).label;
    // Each node takes exactly kLabelCodes codes: a shorter label is padded with blanks and a
    // longer one cut. The cast to unsigned char keeps bytes above 127 from turning negative.
    for (int c = 0; c < kLabelCodes; ++c)
      labels[i * kLabelCodes + c] = c < static_cast<int>(text.size()) ? static_cast<unsigned char>(text[c]) : ' ';
  }
  core_bn_add_polygon(coreNodes, n, keyInts, keyLength, labels);
  changed = 0;
}

void Polygon_c::ReadNodesFromCore(int number) {
  closed = 1;
  int n = 0, length = 0;
  int32_t codes[kCorePolygonKeyCapacity] = {};
  // The scratch array serves as the receiving buffer here, and SetNodes then copies the positions
  // from it into the nodes.
  core_bn_get_polygon(coreNodes, n, codes, length, number);
  SetNodes(coreNodes, n, kMaxPolygonNodes);
  for (int i = 0; i < nodeCount; ++i) {
    int32_t label[kLabelCodes];
    // The core counts vertices from 1, the nodes here from 0.
    core_bn_get_vertex_label(number, i + 1, label);
    std::string text;
    for (int32_t c : label) text.push_back(static_cast<char>(c & 0xff));
    // Removes the blank padding that SendNodesToCore adds; blanks within the label stay, and a
    // label of blanks only becomes empty.
    const std::size_t end = text.find_last_not_of(' ');
    nodes.Slot(i)->label = end == std::string::npos ? std::string() : text.substr(0, end + 1);
  }
  SetKeyInts(codes, std::clamp(length, 0, kCorePolygonKeyCapacity));
  UpdateOwner();
  // Cleared last, after the steps that rebuild the polygon, since it now agrees with the core.
  changed = 0;
}

}  // namespace aem
