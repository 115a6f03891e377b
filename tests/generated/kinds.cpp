// The kinds of model a case builds as users build them (kUserSeedsFrom),
// for the shares of `tavro-modelgen kinds`.
#include <algorithm>
#include <cmath>

#include "history.h"

namespace modelgen {

namespace {

// The tests are independent, so one element can add several kinds; the set keeps a kind once
// however many elements show it.
void kinds_of(const Element& e, std::set<std::string>& out) {
  if (e.kind == Kind::zone && e.sub == 1) out.insert("zones sharing a side");
  if (e.kind == Kind::zone && e.sub == 2) out.insert("a zone inside a zone");
  if (e.kind == Kind::zone && e.pts.size() >= 20) out.insert("a zone of 20 to 50 nodes");
  if (e.kind == Kind::arel_given && e.joint != 0) out.insert("recharge over a zone");
  // A far line-sink is left out here even when its river is set; it counts under the far field
  // kind below.
  if (e.kind == Kind::ls_head && e.river != 0 && !e.far) out.insert("a river of line-sinks joined end to end");
  if ((e.kind == Kind::well_given || e.kind == Kind::well_head) && e.joint != 0)
    out.insert("a well at a line-sink's end");
  if (e.kind == Kind::wall && e.joint != 0) out.insert("a wall ending on a zone's corner");
  if (e.far) out.insert("a far field tens of km out");
  if (e.kind == Kind::varel_mres) out.insert("multi-resistance varels");
  if (e.kind == Kind::varel_storage) out.insert("storage varels");
}

}  // namespace

std::set<std::string> user_kinds(const Case& c) {
  std::set<std::string> out;
  for (const Element& e : c.initial.elements) kinds_of(e, out);
  for (const Op& op : c.ops) {
    // Elements that enter during the history count like the initial ones, both the op's own
    // element and those of its group.
    if (op.type != Op::add) continue;
    kinds_of(op.element, out);
    for (const Element& e : op.group) kinds_of(e, out);
  }
  if (c.initial.layers >= 4) out.insert("four to six layers");
  // Same words as for a far element, so either way gives one entry; a reference point at (6000,
  // 8000) lies exactly 10000 out and counts.
  if (std::hypot(c.initial.ref_point.x, c.initial.ref_point.y) >= 10000.0) out.insert("a far field tens of km out");
  // rfind from position 0 matches only at the line's start, and the blank keeps longer words out.
  for (const Step& s : c.history)
    for (const std::string& l : s.lines)
      if (l.rfind("FCHA ", 0) == 0) out.insert("an edit of one element (FCHA)");
  return out;
}

// These strings must equal the inserted ones letter for letter: `kinds` looks its counts up by
// them, prints in this order, and shows 0.00 % for a name that never matches.
std::vector<std::string> user_kind_names() {
  return {"zones sharing a side",        "a zone inside a zone",
          "recharge over a zone",        "a river of line-sinks joined end to end",
          "a well at a line-sink's end", "a wall ending on a zone's corner",
          "a zone of 20 to 50 nodes",    "four to six layers",
          "a far field tens of km out",  "an edit of one element (FCHA)",
          "multi-resistance varels",     "storage varels"};
}

}  // namespace modelgen
