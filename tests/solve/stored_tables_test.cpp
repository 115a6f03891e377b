// A solution file an earlier build saved (support/stored/families.sol)
// reads, in this build, to the tables that build saved it from, field by
// field: the listing of what a SAVE of the model read writes, every value
// under the name of the field that holds it, must be the one kept beside
// the file (families.tables).  The listing names the fields whatever their
// order in the file, so that two fields whose order SAVE and READ change
// alike read each other's values from the kept file and the listing
// differs, where saving again and comparing the bytes finds nothing.
// With TAVRO_WRITE_STORED set, the listing is written to families.tables
// instead (after a deliberate change of a format, with the kept files
// written again); TAVRO_STORED names a folder to take the files from in
// place of support/stored/.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "framework/elements_fixture.h"
#include "framework/section_io.h"
#include "support/scratch_files.h"

namespace {

// The kept files' folder; TAVRO_STORED names another (a copy of it).
std::string stored_dir() {
  const char* other = std::getenv("TAVRO_STORED");
  return other ? std::string(other) + "/" : std::string(TAVRO_TEST_SOURCE_DIR) + "/support/stored/";
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The listing's values by the part, field and index that name them.
std::map<std::string, std::string> values_by_name(const std::vector<std::string>& lines) {
  std::map<std::string, std::string> values;
  for (const std::string& line : lines) {
    const std::size_t equals = line.find(" = ");
    if (equals != std::string::npos) values[line.substr(0, equals)] = line.substr(equals + 3);
  }
  return values;
}

std::string file_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class StoredTables : public ElementsTest, protected ScratchFiles {
 protected:
  StoredTables() : ScratchFiles("tavro_stored_tables_") {}

  // The listing of a SAVE of the stored solution file `name` read.
  std::string listing_of(const std::string& name) {
    std::filesystem::copy_file(stored_dir() + name, path(name), std::filesystem::copy_options::overwrite_existing);
    const std::string out = read(name);
    EXPECT_NE(out.find("SOLUTION FILE HAS BEEN READ"), std::string::npos) << out;
    EXPECT_EQ(out.find("+++"), std::string::npos) << out;
    const SectionListing listing;
    const std::string saved = save("again.sol");
    EXPECT_NE(saved.find("SOLUTION FILE HAS BEEN WRITTEN"), std::string::npos) << saved;
    return listing.text();
  }
};

TEST_F(StoredTables, TheStoredSolutionFileReadsToTheTablesItWasSavedFrom) {
  const std::string listing = listing_of("families.sol");
  ASSERT_FALSE(listing.empty());
  const std::string kept_path = stored_dir() + "families.tables";
  if (std::getenv("TAVRO_WRITE_STORED")) {
    std::ofstream(kept_path, std::ios::binary) << listing;
    GTEST_SKIP() << "written " << kept_path;
  }
  const std::vector<std::string> now = lines_of(listing), kept = lines_of(file_text(kept_path));
  ASSERT_FALSE(kept.empty()) << kept_path;
  // Field by field: each value under its name against the value kept
  // under it (the first few that differ, for the message).
  const std::map<std::string, std::string> read_values = values_by_name(now), kept_values = values_by_name(kept);
  int shown = 0;
  std::string differences;
  auto show = [&](const std::string& field, const std::string& was, const std::string& is) {
    if (++shown <= 12) differences += field + ": kept " + was + ", read " + is + "\n";
  };
  for (const auto& [field, value] : kept_values) {
    const auto it = read_values.find(field);
    if (it == read_values.end())
      show(field, value, "(none)");
    else if (it->second != value)
      show(field, value, it->second);
  }
  for (const auto& [field, value] : read_values)
    if (!kept_values.count(field)) show(field, "(none)", value);
  EXPECT_EQ(shown, 0) << "the stored solution file reads to other tables than those it was saved from (" << shown
                      << " values differ):\n"
                      << differences;
  // The same values in another order: the sections move their fields in
  // another order than the build that saved the file.
  if (shown == 0) EXPECT_EQ(now, kept) << "the sections move the fields in another order than when the file was saved";
}

}  // namespace
