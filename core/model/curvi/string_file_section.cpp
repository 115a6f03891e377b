// The geometry-string section of the solution file.
//
// Writing moves the STRING module's tables as they are; reading moves the
// file into an image, checks the counts and first nodes against the tables
// as they are read, and only a complete, consistent image replaces the
// tables.  A refused file leaves them as they were.
#include <algorithm>
#include <string>
#include <vector>

#include "aquifer/zones.h"
#include "command/messages.h"
#include "curvi/strings.h"
#include "framework/section_io.h"

namespace {

constexpr const char* kAborted = "I/O OF STRINGS IS ABORTED";
constexpr const char* kStringAllocMessage = "ERROR DURING ALLOCATION OF MEMORY FOR STRINGS";

// One string's row as the file carries it. The segment count has no field here, since it follows
// from node_count when the tables are filled.
struct GeometryImage {
  int32_t first_node = 0, node_count = 0, layer = 0;
  bool open = false;
  char key[kStringKeyLength] = {};
};

// The fields carry the node table under other names: middle is z2, gamma is z3, tip is kind,
// straight is flag and height is the column called tolerance.
struct NodeImage {
  PointDp z{}, middle{}, gamma{};
  bool tip = false, straight = false;
  double height = 0.0;
};

// Both vectors are indexed from 1 like the tables, so they hold one element more than their count
// and element 0 stays unused and is never transferred.
struct StringImage {
  int32_t count = 0;
  std::vector<GeometryImage> string;
  std::vector<NodeImage> node;
  double reserved = 0.0, stol = 0.0;
  int32_t range = 0;
};

void image_from_tables(StringImage& m) {
  m.count = string_get_count();
  m.string.assign(m.count + 1, GeometryImage{});
  // Strings lie end to end from node 1, so the sum of the node counts is also the number of the
  // last node in use.
  int nodes = 0;
  for (int s = 1; s <= m.count; ++s) {
    GeometryImage& g = m.string[s];
    g.first_node = string_get_node_first(s);
    g.node_count = string_get_node_count(s);
    g.layer = string_get_layer(s);
    g.open = string_get_open(s);
    const std::string key = string_get_key(s);
    std::copy(key.begin(), key.end(), g.key);
    nodes += g.node_count;
  }
  m.node.assign(nodes + 1, NodeImage{});
  for (int n = 1; n <= nodes; ++n) {
    NodeImage& d = m.node[n];
    d.z = string_get_node_z(n);
    d.middle = string_get_node_z2(n);
    d.tip = string_get_node_kind(n);
    d.straight = string_get_node_flag(n);
    d.height = string_get_node_tolerance(n);
    d.gamma = string_get_node_z3(n);
  }
  m.reserved = string_reserved_value();
  m.stol = string_tolerance();
  m.range = string_range_word(1);
}

// Call this only with an image that transfer accepted. The setters check an index against the
// table size and not against the current count, which lets the rows be filled before
// string_set_count makes them visible.
void image_to_tables(const StringImage& m) {
  for (int s = 1; s <= m.count; ++s) {
    const GeometryImage& g = m.string[s];
    string_set_node_first(s, g.first_node);
    string_set_node_count(s, g.node_count);
    // A string holds one node more than it has segments once it has any.
    string_set_segment_count(s, std::max(g.node_count - 1, 0));
    string_set_layer(s, g.layer);
    string_set_open(s, g.open);
    string_set_key(s, std::string(g.key, kStringKeyLength));
  }
  for (size_t i = 1; i < m.node.size(); ++i) {
    const int n = static_cast<int>(i);
    const NodeImage& d = m.node[i];
    string_set_node_z(n, d.z);
    string_set_node_z2(n, d.middle);
    string_set_node_kind(n, d.tip);
    string_set_node_flag(n, d.straight);
    string_set_node_tolerance(n, d.height);
    string_set_node_z3(n, d.gamma);
  }
  string_set_count(m.count);
  string_reserved_value() = m.reserved;
  string_tolerance() = m.stol;
  string_set_range_word(1, m.range);
}

// Reports the refusal and marks the stream, returning false so that a check can leave transfer in
// one statement. With capacity set, the allocation message comes before the abort message.
bool fail(SectionStream& s, bool capacity) {
  if (capacity) msg_text(kMsgError, kStringAllocMessage);
  msg_text(kMsgError, kAborted);
  s.error = kIoRefused;
  return false;
}

// Items 1 to 12.  False after a failure (already reported).
bool transfer(SectionStream& s, StringImage& m) {
  // The same calls serve both directions, so their order is the file's layout and moving one
  // changes the format. The checks run only when reading.
  const bool reading = s.reading();
  s.i4("count", m.count);
  // The count is checked before it sizes the vector and bounds the loops below.
  if (reading && s.ok() && !(m.count >= 0 && m.count <= kStringMaxStrings)) return fail(s, true);
  if (reading) m.string.assign(m.count + 1, GeometryImage{});
  const int G = m.count;
  for (int k = 1; k <= G; ++k) s.i4("string.first_node", m.string[k].first_node);
  for (int k = 1; k <= G; ++k) s.i4("string.node_count", m.string[k].node_count);
  long long nodes = 0;
  // A negative count is replaced by more than the whole table holds, so other strings cannot
  // offset it: 5 and -3 would add up to a plausible 2, but here exceed the limit. The sum is long
  // long so that large counts cannot overflow it.
  for (int k = 1; k <= G; ++k) nodes += m.string[k].node_count < 0 ? kStringMaxNodes + 1LL : m.string[k].node_count;
  if (reading && s.ok()) {
    if (nodes > kStringMaxNodes) return fail(s, true);
    // The strings lie one after the other in the node table, the first
    // from node 1.
    int next = 1;
    for (int k = 1; k <= G; ++k) {
      // Counts of 3, 0 and 4 require first nodes 1, 4 and 4; a string without nodes shares its
      // first node with the next one.
      if (m.string[k].first_node != next) return fail(s, false);
      next += m.string[k].node_count;
    }
    m.node.assign(nodes + 1, NodeImage{});
  }
  for (int k = 1; k <= G; ++k) s.i4("string.layer", m.string[k].layer);
  // Layer 0 is accepted, being the value string_create gives a new string.
  if (reading && s.ok())
    for (int k = 1; k <= G; ++k)
      if (m.string[k].layer < 0 || m.string[k].layer > kAquiferMaxLayers) return fail(s, false);
  for (int k = 1; k <= G; ++k) s.l4("string.open", m.string[k].open);
  for (int k = 1; k <= G; ++k) {
    s.label("string.key", m.string[k].key);
    s.label("string.key", m.string[k].key + 16);
  }
  for (size_t n = 1; n < m.node.size(); ++n) s.dpt("node.z", m.node[n].z);
  for (size_t n = 1; n < m.node.size(); ++n) s.dpt("node.middle", m.node[n].middle);
  for (size_t n = 1; n < m.node.size(); ++n) s.l4("node.tip", m.node[n].tip);
  for (size_t n = 1; n < m.node.size(); ++n) s.l4("node.straight", m.node[n].straight);
  for (size_t n = 1; n < m.node.size(); ++n) s.r8("node.height", m.node[n].height);
  for (size_t n = 1; n < m.node.size(); ++n) s.dpt("node.gamma", m.node[n].gamma);
  s.r8("reserved", m.reserved);
  s.r8("stol", m.stol);
  s.i4("range", m.range);
  return s.ok();
}

}  // namespace

// The image is local, so a read that fails part way is simply discarded with it.
void string_restart_io(IoMode mode, int unit, int& error) {
  SectionStream s{mode, unit, error};
  StringImage m;
  if (!s.reading()) image_from_tables(m);
  if (transfer(s, m) && s.reading()) image_to_tables(m);
}
