// The core's keyword tables (from its sources), the words left out and
// their reasons, and the coverage report.  See vocabulary.h.
#include "vocabulary.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>

namespace modelgen {

namespace {

// `words` doubles as the table's identity: the report matches it character for character against
// the table text in a keyword record, so a table whose spacing differed from the record would
// count as never reached.
struct CoreTable {
  const char* module;
  const char* words;  // up to and including the "$"
};

// One row for each table of each module. Rows with the same text are kept here and counted by
// core_table_count; they are merged later, in tables_by_text.
const CoreTable kCoreTables[] = {
#include "keyword_tables.inc"
};

// Words no generated history speaks, and why.  `module` is the source file
// of the table ("" for a word of every table it is in).
struct LeftOut {
  const char* module;
  const char* word;
  const char* reason;
};

// left_out takes the first row that fits, so a row with an empty module placed above a module's
// own row for the same word would hide that one.
const LeftOut kLeftOut[] = {
    {"", "HELP", "shows the module's help file, which the system does not ship: no model effect"},
    {"main_menu", "COMM", "shows the command help file, which the system does not ship: no model effect"},
    {"main_menu", "FONT", "the desktop's font setting, unsupported: no model effect"},
    {"main_menu", "PAUS", "disabled (\"The pause command has been disabled\"): no model effect"},
    {"main_menu", "DUMP", "a fatal stop by design (\"Testing Dump Model\")"},
    {"main_menu", "STOP", "ends every command file; the line reader takes it before any table is looked up"},
    {"doublet_check", "TEST", "sets a doublet's coefficient by hand: the results after it are of no solved model"},
    {"varel_check", "INPU", "sets a varel's strength by hand: the results after it are of no solved model"},
    {"warel_command", "AUTO", "takes a boundary's resistance from the aquitard data points at the well, which the "
                              "generated models do not lay under their wells; without them the well is refused"},
};

// Splits at blanks and stops at "$", so "A B $ C" gives A and B. The order must stay as in the
// table: the element at index i is word i + 1 of a keyword record.
std::vector<std::string> words_of(const std::string& table) {
  std::vector<std::string> w;
  std::istringstream in(table);
  std::string x;
  while (in >> x && x != "$") w.push_back(x);
  return w;
}

// The tables by their text, with the modules they appear in.
std::map<std::string, std::vector<std::string>> tables_by_text() {
  std::map<std::string, std::vector<std::string>> t;
  for (const CoreTable& c : kCoreTables) {
    std::vector<std::string>& m = t[c.words];
    // A module that holds the same table more than once is named once.
    if (std::find(m.begin(), m.end(), c.module) == m.end()) m.push_back(c.module);
  }
  return t;
}

// `modules` are all those that share one table text, so a row for any one of them excuses the word
// in the whole shared table. Returns null when no row fits.
const LeftOut* left_out(const std::vector<std::string>& modules, const std::string& word) {
  for (const LeftOut& l : kLeftOut) {
    if (word != l.word) continue;
    if (*l.module == '\0') return &l;
    if (std::find(modules.begin(), modules.end(), l.module) != modules.end()) return &l;
  }
  return nullptr;
}

std::string joined(const std::vector<std::string>& v, const char* sep) {
  std::string s;
  for (const std::string& x : v) s += (s.empty() ? "" : sep) + x;
  return s;
}

}  // namespace

int core_table_count() { return static_cast<int>(sizeof kCoreTables / sizeof kCoreTables[0]); }

// Each line is a table's text, a tab and the number of a word. Lines without a tab are skipped,
// and a number that cannot be read becomes 0, which matches nothing because words count from 1.
// Repeated lines collapse in the set.
void Coverage::add_record(const std::string& text) {
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    const size_t tab = line.find('\t');
    if (tab == std::string::npos) continue;
    hits_.insert({line.substr(0, tab), std::atoi(line.c_str() + tab + 1)});
  }
}

void Coverage::add(const Coverage& other) { hits_.insert(other.hits_.begin(), other.hits_.end()); }

// Merges into the hits already held, so several records can be read one after another. When the
// file cannot be opened the hits stay as they were.
bool Coverage::read(const std::string& path) {
  std::ifstream f(path);
  if (!f) return false;
  std::stringstream s;
  s << f.rdbuf();
  add_record(s.str());
  return true;
}

// The same form that add_record takes, so a written file can be read back and merged.
void Coverage::write(const std::string& path) const {
  std::ofstream f(path);
  for (const auto& [table, word] : hits_) f << table << '\t' << word << '\n';
}

// Each word of each distinct table text ends in exactly one of three groups, so `words` equals
// `reached` plus `left_out` plus the size of `neither`.
CoverageReport coverage_report(const Coverage& c) {
  CoverageReport r;
  std::map<std::string, bool> distinct;
  std::map<std::string, std::vector<std::string>> left_modules;
  std::map<std::string, std::string> left_reason;
  for (const auto& [text, modules] : tables_by_text()) {
    ++r.tables;
    const std::vector<std::string> words = words_of(text);
    for (size_t i = 0; i < words.size(); ++i) {
      const std::string& w = words[i];
      ++r.words;
      const bool hit = c.reached(text, static_cast<int>(i) + 1);
      // The look-up creates the entry even for a word that was not hit, so the map's size counts
      // all distinct words; an entry becomes true once any table reaches its word.
      distinct[w] = distinct[w] || hit;
      const LeftOut* l = left_out(modules, w);
      // A word that stands earlier in the same table takes every look-up.
      const bool shadowed = std::find(words.begin(), words.begin() + static_cast<long>(i), w) != words.begin() + static_cast<long>(i);
      static const LeftOut kShadowed = {"", "", "the same word earlier in its table takes every look-up"};
      // In a table "A B A $" the third word can never be matched, so it is excused here. A reason
      // from kLeftOut goes first, and a word that was hit is not touched.
      if (!hit && !l && shadowed) l = &kShadowed;
      if (hit) {
        ++r.reached;
        // A word left out in every table (HELP) may stand in one as another
        // command's parameter (PREF HELP).
        if (l && *l->module != '\0') r.reached_but_left_out.push_back(w + " (" + joined(modules, ", ") + ")");
      } else if (l) {
        ++r.left_out;
        // Keyed by word and reason, so a word left out of three tables for one reason adds 3 to
        // `left_out` but gives a single line naming all their modules.
        std::vector<std::string>& m = left_modules[w + "\t" + l->reason];
        for (const std::string& x : modules)
          if (std::find(m.begin(), m.end(), x) == m.end()) m.push_back(x);
      } else {
        r.neither.push_back(joined(modules, ", ") + ": " + w + " (word " + std::to_string(i + 1) + " of \"" + text +
                            "\")");
      }
    }
  }
  for (const auto& [key, modules] : left_modules) {
    // The first tab is the one put in between word and reason, since words_of splits at white
    // space and no word can contain a tab.
    const size_t tab = key.find('\t');
    r.left_out_list.push_back(key.substr(0, tab) + " (" + joined(modules, ", ") + "): " + key.substr(tab + 1));
  }
  r.distinct = static_cast<int>(distinct.size());
  for (const auto& [w, hit] : distinct) r.distinct_reached += hit;
  return r;
}

void print_coverage(const CoverageReport& r, std::FILE* out, bool list_left_out) {
  std::fprintf(out,
               "keyword coverage: %d words in %d tables of the core (%d distinct words, %d of them reached): %d "
               "reached by the histories, %d left out with a reason, %d neither\n",
               r.words, r.tables, r.distinct, r.distinct_reached, r.reached, r.left_out,
               static_cast<int>(r.neither.size()));
  if (list_left_out)
    for (const std::string& s : r.left_out_list) std::fprintf(out, "  left out: %s\n", s.c_str());
  for (const std::string& s : r.reached_but_left_out)
    std::fprintf(out, "  reached, yet listed as left out (its mark can go): %s\n", s.c_str());
  for (const std::string& s : r.neither) std::fprintf(out, "  neither: %s\n", s.c_str());
}

}  // namespace modelgen
