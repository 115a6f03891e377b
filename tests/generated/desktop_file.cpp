// tavro-desktop-file: the desktop program's model file of a model, written
// without a window.
//
//   tavro-desktop-file MODEL.cmd OUT.dat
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
// (invariant 14).
#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "framework/section_io.h"

#include "gui/TavroView.h"
#include "gui/curvi/CUStorage.h"
#include "gui/model/ArrayContainer.h"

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
  if (argc != 3) {
    std::fprintf(stderr, "usage: tavro-desktop-file MODEL.cmd OUT.dat\n");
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
  return written ? 0 : 1;
}
