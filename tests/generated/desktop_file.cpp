// tavro-desktop-file: the desktop program's model file of a model, written
// without a window.
//
//   tavro-desktop-file MODEL.cmd OUT.dat [EDITS.txt]
//   tavro-desktop-file --count FILE.sol
//
// The desktop's console runs the command file MODEL.cmd through the core
// (Project > Open runs a model file so), the element model reads the core's
// model back as after every command the core runs, and its model file
// writer writes OUT.dat (Project > Save).  Exit status 0 when the file was
// written, 1 when not, 2 on a bad command line; what the file cannot carry
// (Save's warning) on standard error after "left out:".  The generated
// models open OUT.dat again through tavro-core and compare heads and labels
// (invariant 14).  With --count, the solution file FILE.sol is read
// through the core and the fields of its tables that count each family's
// entries printed, "count <part>: <field> <index> <value>", a line each: the
// file opened again must hold as many of each as the model saved
// (invariant 14).  With EDITS.txt, after the file is written, one element
// of each family present is edited in the element model as the desktop's
// tools edit it (a point moved, or a polygon's node; the families without
// a point sent again), the model sent to the core as after every edit,
// then the edit undone and sent again; EDITS.txt gets a line "edited
// <family>" for each, "count <family> <field> <index> <before> <after>"
// for a count of the core's tables that the edit changed, and, after the
// undos, "entry <field> <index> <before> <after>" for a value of the core's
// solution file that is not what it was before the edits (invariant 14).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "framework/section_io.h"

#include "gui/TavroView.h"
#include "gui/curvi/CUStorage.h"
#include "gui/model/Aquifer.h"
#include "gui/model/Aquitard.h"
#include "gui/model/ArrayContainer.h"
#include "gui/model/Density.h"
#include "gui/model/Doublet.h"
#include "gui/model/Polygon.h"
#include "gui/model/Varel.h"
#include "gui/model/Warel.h"
#include "gui/model/Well.h"

namespace {

// The fields of the tables that count a family's entries, by kind where
// the family has kinds: a model file opened again holds as many of each.
constexpr const char* kCountFields[] = {
    "well: count",
    "well: lists.count",
    "line-sink: count",
    "line-sink: kind_count",
    "double-root: count",
    "double-root: counts",
    "area element: count",
    "curvilinear element: kind_count",
    "curvilinear element: strings",
    "string: count",
    "varel: nv",
    "varel: nc",
    "varel: np",
    "varel: given_count",
    "varel: resist_count",
    "varel: mresist_count",
    "varel: const_count",
    "varel: storage_count",
    "aquitard: data_count",
    "well-area element: total",
    "variable density: count",
    "aquifer: nl",
    "aquifer: nm",
    "given: ponds",
    "given: rain",
};

// The values of the counting fields of the listing of a SAVE, a line each:
// "count <part>: <field> <index> <value>"; and the polygons the zones of
// each layer stand on and the kinds of property entered on each ("count
// aquifer: zone polygons 1 <n>", "count aquifer: zone properties 1 <n>").
// A polygon chosen again opens a zone again, and two entries of one kind
// on one polygon give it one value, the last: a model file writes that one.
void print_counts(const std::string& listing) {
  std::map<std::string, std::string> field_value;
  std::istringstream in(listing);
  for (std::string line; std::getline(in, line);) {
    // "<part>: <field> <index> = <value>"
    const size_t eq = line.find(" = ");
    if (eq == std::string::npos) continue;
    const size_t index = line.rfind(' ', eq - 1);
    if (index == std::string::npos) continue;
    const std::string field = line.substr(0, index);
    if (field.rfind("aquifer: ", 0) == 0) field_value[line.substr(0, eq)] = line.substr(eq + 3);
    for (const char* counting : kCountFields)
      if (field == counting) {
        std::printf("count %s %s\n", line.substr(0, eq).c_str(), line.substr(eq + 3).c_str());
        break;
      }
  }
  const auto value = [&](const std::string& field, const std::string& number) {
    const auto it = field_value.find("aquifer: " + field + " " + number);
    return it == field_value.end() ? std::string() : it->second;
  };
  std::set<std::string> polygons, properties;
  for (int z = 1; !value("zone_polygon", std::to_string(z)).empty(); ++z)
    polygons.insert(value("zone_layer", std::to_string(z)) + " " + value("zone_polygon", std::to_string(z)));
  for (int e = 1; !value("entry_zone", std::to_string(e)).empty(); ++e) {
    const std::string zone = value("entry_zone", std::to_string(e));
    properties.insert(value("zone_layer", zone) + " " + value("zone_polygon", zone) + " " +
                      value("entry_kind", std::to_string(e)));
  }
  std::printf("count aquifer: zone polygons 1 %zu\n", polygons.size());
  std::printf("count aquifer: zone properties 1 %zu\n", properties.size());
}

// The listing of the core's solution file as a SAVE writes it now.
std::string listing_of_save() {
  const SectionListing listing;
  std::ofstream("edit_save.cmd") << "SAVE\nS\nedited.sol\n";
  main_view->Console().RunLine("edit_save.cmd");
  std::remove("edit_save.cmd");
  std::remove("edited.sol");
  return listing.text();
}

// "<part>: <field> <index>" -> value, of the lines of a listing.
std::map<std::string, std::string> listing_values(const std::string& listing) {
  std::map<std::string, std::string> values;
  std::istringstream in(listing);
  for (std::string line; std::getline(in, line);)
    if (const size_t eq = line.find(" = "); eq != std::string::npos) values[line.substr(0, eq)] = line.substr(eq + 3);
  return values;
}

// The values of the counting fields among them.
std::map<std::string, std::string> count_values(const std::map<std::string, std::string>& values) {
  std::map<std::string, std::string> counts;
  for (const auto& [name, value] : values) {
    const size_t index = name.rfind(' ');
    if (index == std::string::npos) continue;
    for (const char* counting : kCountFields)
      if (name.compare(0, index, counting) == 0) counts[name] = value;
  }
  return counts;
}

// The fields of the solution file that say whether the solution is
// current, which an edit sent to the core rightly changes (the undo does
// not make the solution current again): the superblocks' switch as the
// file holds it is whether their expansions are in use, which they are
// not from a change of the model to the next solve.  The strengths and
// the other results stay as the last solve left them.
// The superblocks' near lists of the area elements (rebuilt by the next
// solve) go with them, and so does the area elements' copy of their first
// strength ("repeated").
bool solution_state(const std::string& name) {
  if (name == "superblock: on 1") return true;
  if (name.rfind("area element: infinity.", 0) == 0 || name.rfind("area element: near.", 0) == 0) return true;
  for (const char* field :
       {"all", "box_inside", "box_listed", "column", "overlap", "part_count", "parts", "signed_element", "repeated"})
    if (name.rfind(std::string("area element: ") + field + " ", 0) == 0) return true;
  return false;
}

// One element of each family present, edited, sent, undone and sent
// again, as above.
void edit_each_family(const char* path) {
  std::ofstream edits(path);
  aem::ArrayContainer_c& c = *model_container;
  const std::map<std::string, std::string> before = listing_values(listing_of_save());
  const std::map<std::string, std::string> before_counts = count_values(before);
  const auto send = [&c] { c.ToTavro(); };
  // After an edit is sent: the counts as they were.
  const auto counts_after = [&](const std::string& family) {
    const std::map<std::string, std::string> now = count_values(listing_values(listing_of_save()));
    std::map<std::string, std::pair<std::string, std::string>> both;
    for (const auto& [name, value] : before_counts) both[name].first = value;
    for (const auto& [name, value] : now) both[name].second = value;
    for (const auto& [name, pair] : both)
      if (pair.first != pair.second) {
        edits << "count " << family << " " << name << " " << (pair.first.empty() ? "none" : pair.first) << " "
              << (pair.second.empty() ? "none" : pair.second) << "\n";
        return;
      }
  };
  // A point element moved by a centimetre (where it stays inside its
  // polygon, as the move tools keep it), sent, moved back, sent.
  const auto move = [&](aem::Point_c* element, aem::Polygon_c* polygon, const std::string& family) {
    const double x = element->x, y = element->y;
    const double dx = 0.01 * std::max(1.0, std::abs(x) * 1e-7);
    if (polygon != nullptr && !polygon->ContainsPoint({x + dx, y})) return false;
    element->SetPoint(x + dx, y);
    element->PropagateChanged();
    send();
    counts_after(family);
    element->SetPoint(x, y);
    element->PropagateChanged();
    send();
    edits << "edited " << family << "\n";
    return true;
  };
  // A family without a point: its element sent again.
  const auto resend = [&](aem::AEMObject_c* element, const std::string& family) {
    element->MarkChanged();
    send();
    counts_after(family);
    edits << "edited " << family << "\n";
  };
  for (aem::WellLists* lists : {&c.headWells, &c.givenWells, &c.theissWells, &c.multiWells})
    if (lists->all.count > 0) move(lists->all.items[0], nullptr, "well");
  for (aem::VarelLists* lists : {&c.resVarels, &c.leakyVarels, &c.givenVarels, &c.mresVarels})
    for (int i = 0; i < lists->all.count; ++i) {
      aem::ML_c* varel = lists->all.items[i];
      // The control points of area elements do not move.
      if (!varel->IsArel() && varel->GetPolygon() != nullptr && move(varel, varel->GetPolygon(), "varel")) break;
    }
  for (int k = 0; k < aem::ArrayContainer_c::kAquitardKinds; ++k)
    if (aem::AquitardLists& lists = c.AquitardKind(k); lists.all.count > 0) {
      resend(lists.all.items[0], "aquitard");
      break;
    }
  if (c.polyAquifers.Used() > 0) resend(c.polyAquifers[0], "zone");
  if (c.infAquifers.Used() > 0) resend(c.infAquifers[0], "aquifer");
  if (c.doublets.Used() > 0) resend(c.doublets[0], "doublet");
  if (c.densityPoints.Used() > 0) move(c.densityPoints[0], nullptr, "density");
  // A polygon's node moved and back (where it leaves its members inside
  // and its sides uncrossed, as the node tool keeps it).
  for (int i = 0; i < c.polygons.count; ++i) {
    aem::Polygon_c* polygon = c.polygons.items[i];
    if (polygon->IsArel() || polygon->NodeCount() < 3) continue;
    const aem::WorldPoint node = polygon->NodePoint(0);
    const double d = 0.01 * std::max(1.0, std::abs(node.real()) * 1e-7);
    polygon->MoveNode(0, {node.real() + d, node.imag()});
    if (polygon->IsSelfIntersecting() || !polygon->CheckMembersInside(0)) {
      polygon->MoveNode(0, node);
      continue;
    }
    polygon->RebuildNodeStorages();
    polygon->MarkChanged();
    send();
    counts_after("polygon");
    polygon->MoveNode(0, node);
    polygon->RebuildNodeStorages();
    polygon->MarkChanged();
    send();
    edits << "edited polygon\n";
    break;
  }
  // After the undos: every value of the solution file as it was, field by
  // field, in whatever order the desktop sent the entries (it sends them
  // kind by kind, the core held them in the order they were typed).
  const std::map<std::string, std::string> after = listing_values(listing_of_save());
  const auto by_field = [](const std::map<std::string, std::string>& values) {
    std::map<std::string, std::vector<std::string>> fields;
    for (const auto& [name, value] : values) {
      const std::string field = name.substr(0, name.rfind(' '));
      // The aquitard's data points are filed by polygon under the numbers
      // the polygons take in the order the data come (the desktop sends
      // them polygon by polygon, kind by kind): the filing is compared
      // through the counts, the data themselves value by value.
      // So are the lists of entry numbers per layer or kind (a well of two
      // layers in both lists under the number the order of the send gives
      // it).
      const bool numbers_list =
          (field.size() >= 4 && field.compare(field.size() - 4, 4, "list") == 0) || field == "well: maq_first";
      if (solution_state(name) || numbers_list || field == "aquitard: columns" || field == "aquitard: point_zone" ||
          field.rfind("aquitard: zone_", 0) == 0)
        continue;
      fields[field].push_back(value);
    }
    for (auto& [field, list] : fields) std::sort(list.begin(), list.end());
    return fields;
  };
  const std::map<std::string, std::vector<std::string>> a = by_field(before), b = by_field(after);
  std::map<std::string, std::pair<const std::vector<std::string>*, const std::vector<std::string>*>> both;
  for (const auto& [field, list] : a) both[field].first = &list;
  for (const auto& [field, list] : b) both[field].second = &list;
  static const std::vector<std::string> none;
  // Numbers the core works out from the entries (a density point's
  // coefficient) may round otherwise when the entries come in another
  // order: equal to 1e-12 of the field's largest value.
  const auto numbers = [](const std::vector<std::string>& list, std::vector<double>& out) {
    for (const std::string& text : list) {
      char* end = nullptr;
      out.push_back(std::strtod(text.c_str(), &end));
      if (end == text.c_str() || *end != '\0') return false;
    }
    std::sort(out.begin(), out.end());
    return true;
  };
  const auto alike = [&numbers](const std::vector<std::string>& x, const std::vector<std::string>& y) {
    if (x == y) return true;
    std::vector<double> u, v;
    if (x.size() != y.size() || !numbers(x, u) || !numbers(y, v)) return false;
    double scale = 0.0;
    for (double value : u) scale = std::max(scale, std::abs(value));
    for (size_t i = 0; i < u.size(); ++i)
      if (!(std::abs(u[i] - v[i]) <= 1e-12 * scale)) return false;
    return true;
  };
  for (const auto& [field, pair] : both) {
    const std::vector<std::string>& x = pair.first ? *pair.first : none;
    const std::vector<std::string>& y = pair.second ? *pair.second : none;
    if (alike(x, y)) continue;
    size_t i = 0;
    while (i < x.size() && i < y.size() && x[i] == y[i]) ++i;
    edits << "entry " << field << " " << x.size() << " values, " << y.size()
          << " after: " << (i < x.size() ? x[i] : "none") << " " << (i < y.size() ? y[i] : "none") << "\n";
    break;
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--count") {
    aem::CreateCurviStore(10);
    model_container = new aem::ArrayContainer_c;
    main_view = new aem::TavroView;
    main_view->Console().InitCore();
    std::ofstream("count_read.cmd") << "READ\nS\n" << argv[2] << "\n";
    main_view->Console().RunLine("count_read.cmd");
    const SectionListing listing;
    std::ofstream("count_save.cmd") << "SAVE\nS\ncounted.sol\n";
    main_view->Console().RunLine("count_save.cmd");
    std::remove("count_read.cmd");
    std::remove("count_save.cmd");
    std::remove("counted.sol");
    if (listing.text().empty()) return 1;
    print_counts(listing.text());
    return 0;
  }
  if (argc != 3 && argc != 4) {
    std::fprintf(stderr, "usage: tavro-desktop-file MODEL.cmd OUT.dat [EDITS.txt]\n");
    return 2;
  }
  // The desktop's start-up without its window: the curvilinear store, the
  // element model and the view whose console feeds the core.
  aem::CreateCurviStore(10);
  model_container = new aem::ArrayContainer_c;
  main_view = new aem::TavroView;
  main_view->Console().InitCore();
  main_view->Console().RunLine(argv[1]);
  model_container->FromTavro(true);
  // What the file cannot carry, as Save names it before writing.
  if (const std::string leftOut = model_container->LeftOutOfModelFile(); !leftOut.empty())
    std::fprintf(stderr, "left out:\n%s", leftOut.c_str());
  const bool written = model_container->WriteModelFile(argv[2], argv[2]);
  if (argc == 4) edit_each_family(argv[3]);
  return written ? 0 : 1;
}
