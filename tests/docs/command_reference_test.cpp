// The command reference (docs/commands.md) names every word of every
// keyword table of the core, so that a word added to a module's table and
// not to its section of the reference fails here.
//
// The tables are read from the core's sources as the compiler sees them:
// comments are passed over and adjacent string literals joined; a literal
// whose text up to its first "$" is upper-case words (letters and digits)
// between single blanks is a table, as cmd_match_keyword reads one, unless
// it stands in a static_assert, where it is an example that a helper of the
// tables is checked on.  Each
// source file that holds tables is named in a marker of the reference,
//
//   <!-- keywords: well_command.cpp -->
//
// inside the section that documents it, and every word of the file's
// tables must stand in code type (`GIVE`, `DRAW ON`) in that section: from
// its heading to the next heading of the same or a higher level.  Files are
// named by their base name, which stays when a folder of the core moves.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "command/command_line.h"
#include "command/main_menu.h"

namespace {

namespace fs = std::filesystem;

// The build names the tests' folder of the source tree, wherever the
// compiler was called from (a compiler cache may hand it relative paths).
fs::path source_root() { return fs::path(TAVRO_TEST_SOURCE_DIR).parent_path(); }

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// One string literal of a source file, adjacent literals joined.
struct Literal {
  std::string text;
  int line = 0;
};

bool identifier_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// The string literals of C++ source text with comments, character literals
// and raw strings taken as the compiler takes them, but for those inside a
// static_assert.  Escapes are kept as written: no keyword table holds one.
std::vector<Literal> string_literals(const std::string& s) {
  std::vector<Literal> out;
  bool joinable = false;  // only blanks and comments since the last literal
  int line = 1;
  int depth = 0;              // of parentheses
  int assert_depth = -1;      // the depth inside the static_assert being read
  bool assert_named = false;  // "static_assert" read, its "(" not yet
  size_t i = 0;
  auto advance = [&](size_t to) {
    for (; i < to && i < s.size(); ++i)
      if (s[i] == '\n') ++line;
  };
  while (i < s.size()) {
    const char c = s[i];
    if (c == '/' && i + 1 < s.size() && s[i + 1] == '/') {
      advance(s.find('\n', i) == std::string::npos ? s.size() : s.find('\n', i));
    } else if (c == '/' && i + 1 < s.size() && s[i + 1] == '*') {
      const size_t end = s.find("*/", i + 2);
      advance(end == std::string::npos ? s.size() : end + 2);
    } else if (c == '\'') {
      size_t j = i + 1;
      while (j < s.size() && s[j] != '\'') j += s[j] == '\\' ? 2 : 1;
      advance(j + 1);
      joinable = false;
    } else if (c == '"' || (c == 'R' && i + 1 < s.size() && s[i + 1] == '"' && (i == 0 || !identifier_char(s[i - 1])))) {
      const int start_line = line;
      std::string text;
      if (c == 'R') {
        const size_t open = s.find('(', i + 2);
        const std::string close = ")" + s.substr(i + 2, open - i - 2) + "\"";
        const size_t end = s.find(close, open);
        text = s.substr(open + 1, end - open - 1);
        advance(end + close.size());
      } else {
        size_t j = i + 1;
        while (j < s.size() && s[j] != '"') j += s[j] == '\\' ? 2 : 1;
        text = s.substr(i + 1, j - i - 1);
        advance(j + 1);
      }
      if (assert_depth >= 0) {
        // an example in a static_assert
      } else if (joinable && !out.empty()) {
        out.back().text += text;
      } else {
        out.push_back({text, start_line});
      }
      joinable = true;
    } else if (std::isspace(static_cast<unsigned char>(c))) {
      advance(i + 1);
    } else if (identifier_char(c)) {
      size_t j = i;
      while (j < s.size() && identifier_char(s[j])) ++j;
      assert_named = s.compare(i, j - i, "static_assert") == 0;
      advance(j);
      joinable = false;
    } else {
      if (c == '(') {
        ++depth;
        if (assert_named && assert_depth < 0) assert_depth = depth;
      } else if (c == ')') {
        if (depth == assert_depth) assert_depth = -1;
        --depth;
      }
      assert_named = false;
      advance(i + 1);
      joinable = false;
    }
  }
  return out;
}

// The words of a keyword table, or none when the literal is no table.
std::vector<std::string> table_words(const std::string& text) {
  const size_t end = text.find('$');
  if (end == std::string::npos) return {};
  const std::string head = text.substr(0, end);
  for (const char c : head)
    if (!(std::isupper(static_cast<unsigned char>(c)) || std::isdigit(static_cast<unsigned char>(c)) || c == ' '))
      return {};
  std::vector<std::string> words;
  std::istringstream in(head);
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

struct Table {
  std::vector<std::string> words;
  int line = 0;
};

// Every source file of the core that holds keyword tables, by base name
// (the relative paths too, to report a base name held twice).
struct CoreTables {
  std::map<std::string, std::vector<Table>> by_file;
  std::map<std::string, std::vector<std::string>> paths;
};

const CoreTables& core_tables() {
  static const CoreTables tables = [] {
    CoreTables t;
    const fs::path core = source_root() / "core";
    for (const auto& entry : fs::recursive_directory_iterator(core)) {
      const std::string ext = entry.path().extension().string();
      if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
      std::vector<Table> found;
      for (const Literal& l : string_literals(read_file(entry.path())))
        if (std::vector<std::string> words = table_words(l.text); !words.empty()) found.push_back({words, l.line});
      if (found.empty()) continue;
      const std::string name = entry.path().filename().string();
      t.paths[name].push_back(fs::relative(entry.path(), source_root()).string());
      std::vector<Table>& all = t.by_file[name];
      all.insert(all.end(), found.begin(), found.end());
    }
    return t;
  }();
  return tables;
}

// The reference: for each source file named in a marker, the words in
// code type of the sections that carry the marker.
struct Reference {
  std::map<std::string, std::set<std::string>> words_of_file;
  std::map<std::string, std::vector<std::string>> sections_of_file;
};

int heading_level(const std::string& line) {
  size_t n = 0;
  while (n < line.size() && line[n] == '#') ++n;
  return n > 0 && n < line.size() && line[n] == ' ' ? static_cast<int>(n) : 0;
}

// The upper-case words inside the code spans of `lines`.
std::set<std::string> code_words(const std::vector<std::string>& lines) {
  std::set<std::string> words;
  for (const std::string& line : lines) {
    size_t open = line.find('`');
    while (open != std::string::npos) {
      const size_t close = line.find('`', open + 1);
      if (close == std::string::npos) break;
      std::string word;
      for (size_t k = open + 1; k <= close; ++k) {
        const char c = line[k];
        if (k < close && (std::isalnum(static_cast<unsigned char>(c)))) {
          word += c;
        } else if (!word.empty()) {
          words.insert(word);
          word.clear();
        }
      }
      open = line.find('`', close + 1);
    }
  }
  return words;
}

const Reference& reference() {
  static const Reference ref = [] {
    Reference r;
    std::vector<std::string> lines;
    std::istringstream in(read_file(source_root() / "docs" / "commands.md"));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    const std::string marker = "<!-- keywords:";
    for (size_t m = 0; m < lines.size(); ++m) {
      const size_t at = lines[m].find(marker);
      if (at == std::string::npos) continue;
      // The section: back to the heading before the marker, on to the next
      // heading of its level or a higher one.
      size_t first = m;
      while (first > 0 && heading_level(lines[first]) == 0) --first;
      const int level = heading_level(lines[first]);
      size_t last = m + 1;
      while (last < lines.size() && (heading_level(lines[last]) == 0 || heading_level(lines[last]) > level)) ++last;
      const std::vector<std::string> section(lines.begin() + first, lines.begin() + last);
      const std::set<std::string> words = code_words(section);
      std::istringstream names(lines[m].substr(at + marker.size(), lines[m].find("-->") - at - marker.size()));
      for (std::string name; names >> name;) {
        r.words_of_file[name].insert(words.begin(), words.end());
        r.sections_of_file[name].push_back(lines[first]);
      }
    }
    return r;
  }();
  return ref;
}

std::string joined(const std::vector<std::string>& words) {
  std::string text;
  for (const std::string& w : words) text += (text.empty() ? "" : " ") + w;
  return text;
}

// The reading of the sources finds the main menu's tables as the core holds
// them: each word, typed as a command, is the command of its place.  STOP
// is typed as "STO": a line that begins with STOP goes to the front end
// before any table is consulted, and would end the session.
TEST(CommandReference, SourcesYieldTheMainMenuAsTheCoreMatchesIt) {
  const auto found = core_tables().by_file.find("main_menu.cpp");
  ASSERT_NE(found, core_tables().by_file.end()) << "no keyword table found in main_menu.cpp";
  std::vector<std::string> words;
  for (const Table& t : found->second) words.insert(words.end(), t.words.begin(), t.words.end());
  ASSERT_EQ(static_cast<int>(words.size()), kMainCommandCount) << joined(words);
  for (size_t i = 0; i < words.size(); ++i) {
    cmd_set_input_line(words[i] == "STOP" ? "STO" : words[i]);
    cmd_tokenize();
    EXPECT_EQ(cmd_main_lookup(), static_cast<int>(i) + 1) << words[i];
  }
  cmd_clear_flags();
}

TEST(CommandReference, EveryFileWithKeywordTablesHasItsSection) {
  const CoreTables& tables = core_tables();
  EXPECT_GE(tables.by_file.size(), 40u) << "far fewer files with keyword tables than the core holds";
  for (const auto& [name, paths] : tables.paths)
    EXPECT_EQ(paths.size(), 1u) << name << " holds keyword tables in several folders: " << joined(paths)
                                << "; the reference's markers name files by their base name";
  for (const auto& [name, file_tables] : tables.by_file) {
    if (reference().words_of_file.count(name) != 0) continue;
    std::string listed;
    for (const Table& t : file_tables) listed += "\n  line " + std::to_string(t.line) + ": " + joined(t.words);
    ADD_FAILURE() << "docs/commands.md has no section marked <!-- keywords: " << name << " --> for the tables of "
                  << tables.paths.at(name).front() << ":" << listed;
  }
}

TEST(CommandReference, EveryKeywordStandsInItsSection) {
  for (const auto& [name, file_tables] : core_tables().by_file) {
    const auto words = reference().words_of_file.find(name);
    if (words == reference().words_of_file.end()) continue;  // reported above
    for (const Table& t : file_tables) {
      std::vector<std::string> missing;
      for (const std::string& w : t.words)
        if (words->second.count(w) == 0) missing.push_back(w);
      EXPECT_TRUE(missing.empty()) << "docs/commands.md, section " << joined(reference().sections_of_file.at(name))
                                   << ": " << joined(missing) << " of the table of " << name << " line " << t.line
                                   << " (" << joined(t.words) << ") not in code type there";
    }
  }
}

TEST(CommandReference, EveryMarkerNamesAFileWithTables) {
  for (const auto& [name, sections] : reference().sections_of_file)
    EXPECT_EQ(core_tables().by_file.count(name), 1u)
        << "docs/commands.md, section " << joined(sections) << ": the marker names " << name
        << ", which holds no keyword table in core/";
}

// The reading of the sources itself, on text that shows each of its rules.
TEST(CommandReference, LiteralsAreReadAsTheCompilerReadsThem) {
  const std::string text =
      "// \"NOT A TABLE $\"\n"
      "/* \"NOR THIS $\" */ const char* a = \"GIVE HEAD \"\n"
      "    \"RETU $\";\n"
      "char q = '\"'; const char* b = \"ON OFF $CHEC $\", *c = R\"x(RAW $)x\";\n"
      "const char* d = \"+++ILLEGAL $\"; f(\"A\", \"B $\");\n"
      "static_assert(count(\"SUMM CONT $\", (1)) == 2 && count(\"X $\") == 1, \"R $\"); g(\"C $\");\n";
  std::vector<std::vector<std::string>> tables;
  for (const Literal& l : string_literals(text))
    if (std::vector<std::string> words = table_words(l.text); !words.empty()) tables.push_back(words);
  const std::vector<std::vector<std::string>> expected = {
      {"GIVE", "HEAD", "RETU"}, {"ON", "OFF"}, {"RAW"}, {"B"}, {"C"}};
  EXPECT_EQ(tables, expected);
  EXPECT_EQ(code_words({"| `GIVE` | `DRAW ON`, `R0` | POND |"}), (std::set<std::string>{"GIVE", "DRAW", "ON", "R0"}));
}

}  // namespace
