// tavro-modelgen: random valid models and change histories, and the
// invariants every model keeps.
//
//   tavro-modelgen emit SEED                 the main command file of a case
//   tavro-modelgen emit-once SEED            the final model entered once
//   tavro-modelgen probes SEED               the boundary probes of a case
//                                            (invariants 1 and 15), the nested
//                                            zones' polygons (15), the joined
//                                            nodes (16) and the far fields (17),
//                                            one a line
//   tavro-modelgen check --core P SEED...    check cases (exit 1 on a failure)
//   tavro-modelgen ci --core P [--part K/N] FILE
//                                            the seeds of FILE (every Nth from
//                                            the Kth); a seed marked as a known
//                                            fault passes when it fails that
//                                            invariant only
//   tavro-modelgen run --core P [--first S] [--count N] [--seconds T] [--shrink]
//                                            the longer run: each failing seed,
//                                            its invariant and, with --shrink,
//                                            a minimal command file
//   tavro-modelgen shrink --core P SEED INV  the minimal command file of a seed
//   tavro-modelgen kinds [--first S] [--count N]
//                                            the share of the seeds that build
//                                            each kind of model users build
//   tavro-modelgen coverage FILE...          the words of the core's keyword
//                                            tables the records FILE... reach,
//                                            those left out with a reason and
//                                            those neither (exit 1 on any)
//
// Options: --work DIR (scratch folders, default /tmp), --keep (keep them),
// --only INV (check one invariant), --timeout S (per run of the core),
// --desktop P (tavro-desktop-file, for invariant 14),
// --keywords FILE (check, ci, run: the record of the words the main runs
// reached, for `coverage`).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "history.h"
#include "invariants.h"
#include "vocabulary.h"

using namespace modelgen;

namespace {

void print_lines(const std::vector<std::string>& lines, FILE* f = stdout) {
  for (const std::string& l : lines) std::fprintf(f, "%s\n", l.c_str());
}

bool fails(const Case& c, const Options& o, const std::string& inv) {
  Options one = o;
  one.only = inv == "6b" ? "6b" : inv;
  for (const Failure& f : check_case(c, one))
    if (f.invariant == inv) return true;
  return false;
}

// The case with the history and probes given, its model replayed.
Case rebuilt(const Case& base, const std::vector<Op>& ops, const std::vector<Element>& first) {
  Case c = base;
  c.initial.elements = first;
  c.ops = ops;
  History h = replay(c.initial, c.ops);
  c.history = h.steps;
  c.final_model = h.final_model;
  c.probe_models = h.probe_models;
  c.probe_points = h.probe_points;
  // The elements may lie elsewhere now: their boundary probes are chosen
  // again (the shrinker then cuts them down to the failing ones).
  if (!c.bprobes.empty()) remake_boundary_probes(c);
  return c;
}

// Removes chunks of `items` while `still` holds (ddmin-like: halves, then
// smaller chunks down to one item).
template <typename T, typename Still>
void cut_down(std::vector<T>& items, Still still) {
  for (size_t chunk = std::max<size_t>(1, items.size() / 2); chunk >= 1;) {
    bool cut = false;
    for (size_t start = 0; start < items.size();) {
      std::vector<T> shorter = items;
      shorter.erase(shorter.begin() + start, shorter.begin() + std::min(items.size(), start + chunk));
      if (still(shorter)) {
        items = shorter;
        cut = true;
      } else {
        start += chunk;
      }
    }
    if (chunk == 1 && !cut) break;
    if (!cut) chunk /= 2;
    if (chunk == 0) break;
  }
}

// The smallest case found that still breaks `inv`.
Case shrink(const Case& start, const Options& o, const std::string& inv) {
  Case c = start;
  std::vector<Op> ops = c.ops;
  std::vector<Element> first = c.initial.elements;
  auto try_case = [&](const Case& k) { return fails(k, o, inv); };
  // Probes not of the invariant go first: they cost runs, not findings.
  if (inv != "1") c.bprobes.clear();
  if (inv != "2") c.polygons.clear();
  if (inv != "3") c.sb_probes.clear();
  if (inv == "3" || inv == "1" || inv == "2") c.probes.resize(std::min<size_t>(c.probes.size(), 1));
  if (!try_case(rebuilt(c, ops, first))) c = start;
  cut_down(ops, [&](const std::vector<Op>& shorter) { return try_case(rebuilt(c, shorter, first)); });
  cut_down(first, [&](const std::vector<Element>& shorter) { return try_case(rebuilt(c, ops, shorter)); });
  Case r = rebuilt(c, ops, first);
  auto cut_probes = [&](auto member) {
    auto& list = r.*member;
    cut_down(list, [&](const auto& shorter) {
      Case k = r;
      k.*member = shorter;
      return try_case(k);
    });
  };
  if (inv == "1") cut_probes(&Case::bprobes);
  if (inv == "2") cut_probes(&Case::polygons);
  if (inv == "3") cut_probes(&Case::sb_probes);
  if (inv != "1" && inv != "2" && inv != "3") cut_probes(&Case::probes);
  return r;
}

void report_failure(uint64_t seed, const Failure& f) {
  std::printf("FAIL seed %llu invariant %s: %s\n", static_cast<unsigned long long>(seed), f.invariant.c_str(),
              f.detail.c_str());
  std::printf("MARK seed %llu %s\n", static_cast<unsigned long long>(seed), failure_mark(f).c_str());
}

void print_minimal(const Case& c, const std::string& inv) {
  std::printf("--- minimal command file (seed %llu, invariant %s):\n", static_cast<unsigned long long>(c.seed), inv.c_str());
  print_lines(main_file(c));
  if (inv == "6" || inv == "5") {
    std::printf("--- %s:\n", inv == "6" ? "the final model entered once" : "the fresh process");
    print_lines(inv == "6" ? once_file(c) : read_file_lines(c));
  }
  std::printf("---\n");
}

// The CI file: one seed a line, "SEED", or "SEED known-fault MARK[,MARK]
// note" with each MARK "INV@PROBE" (failure_mark): the fault of that
// invariant shown at that probe.
struct CiSeed {
  uint64_t seed = 0;
  std::set<std::string> known;
  std::string note;
  bool bad_mark = false;  // a mark without a probe
};

std::vector<CiSeed> read_ci(const std::string& path) {
  std::vector<CiSeed> v;
  std::ifstream f(path);
  std::string line;
  while (std::getline(f, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream in(line);
    CiSeed s;
    std::string word;
    in >> s.seed;
    if (in >> word && word == "known-fault") {
      std::string list;
      in >> list;
      std::stringstream ls(list);
      std::string inv;
      while (std::getline(ls, inv, ',')) {
        if (inv.find('@') == std::string::npos) s.bad_mark = true;
        s.known.insert(inv);
      }
      std::getline(in, s.note);
    }
    v.push_back(s);
  }
  return v;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  std::vector<std::string> args;
  uint64_t first_seed = 1;
  long count = 100;
  double seconds = 0;
  bool do_shrink = false;
  int part = 1, parts = 1;
  std::string keywords;
  Coverage coverage;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto next = [&]() { return i + 1 < argc ? std::string(argv[++i]) : std::string(); };
    if (a == "--core") o.core = next();
    else if (a == "--desktop") o.desktop = next();
    else if (a == "--work") o.work = next();
    else if (a == "--keep") o.keep = true;
    else if (a == "--only") o.only = next();
    else if (a == "--timeout") o.seconds = std::atoi(next().c_str());
    else if (a == "--first") first_seed = std::strtoull(next().c_str(), nullptr, 10);
    else if (a == "--count") count = std::atol(next().c_str());
    else if (a == "--seconds") seconds = std::atof(next().c_str());
    else if (a == "--shrink") do_shrink = true;
    else if (a == "--part") std::sscanf(next().c_str(), "%d/%d", &part, &parts);
    else if (a == "--keywords") keywords = next();
    else args.push_back(a);
  }
  if (args.empty()) {
    std::fprintf(stderr, "usage: tavro-modelgen emit|emit-once|probes|check|ci|run|shrink ... (see main.cpp)\n");
    return 2;
  }
  const std::string cmd = args[0];
  // The runs change into their own folders.
  if (!o.desktop.empty()) {
    char* real = realpath(o.desktop.c_str(), nullptr);
    if (real) {
      o.desktop = real;
      std::free(real);
    }
  }
  if (!o.core.empty()) {
    char* real = realpath(o.core.c_str(), nullptr);
    if (real) {
      o.core = real;
      std::free(real);
    }
  }
  if (cmd == "emit" || cmd == "emit-once") {
    if (args.size() < 2) return 2;
    const Case c = generate(std::strtoull(args[1].c_str(), nullptr, 10));
    print_lines(cmd == "emit" ? main_file(c) : once_file(c));
    return 0;
  }
  if (cmd == "probes") {
    if (args.size() < 2) return 2;
    const Case c = generate(std::strtoull(args[1].c_str(), nullptr, 10));
    for (const BoundaryProbe& b : c.bprobes) std::printf("%s\n", b.what.c_str());
    for (const FluxPolygon& f : c.polygons)
      if (f.nested) std::printf("the polygon round a zone inside a zone in layer %d\n", f.layer);
    for (const Case::NodeProbe& n : c.nodes) std::printf("%s\n", n.what.c_str());
    for (const Case::FarField& f : c.far_fields)
      std::printf("the far field of layer %d: %zu points beyond %g m\n", f.layer, f.far.size(), f.r0);
    return 0;
  }
  if (cmd == "kinds") {
    // The share of the seeds FIRST .. FIRST + COUNT - 1 that build each
    // kind of model users build (kUserSeedsFrom on).
    std::map<std::string, long> seen;
    for (long k = 0; k < count; ++k)
      for (const std::string& kind : user_kinds(generate(first_seed + static_cast<uint64_t>(k)))) ++seen[kind];
    for (const std::string& kind : user_kind_names())
      std::printf("%6.2f %%  %s\n", count > 0 ? 100.0 * seen[kind] / count : 0.0, kind.c_str());
    return 0;
  }
  if (cmd == "coverage") {
    Coverage all;
    for (size_t i = 1; i < args.size(); ++i)
      if (!all.read(args[i])) {
        std::fprintf(stderr, "no keyword record %s\n", args[i].c_str());
        return 2;
      }
    const CoverageReport r = coverage_report(all);
    print_coverage(r, stdout, true);
    return r.neither.empty() && core_table_count() > 0 ? 0 : 1;
  }
  if (o.core.empty()) {
    std::fprintf(stderr, "--core PATH is needed\n");
    return 2;
  }
  if (!keywords.empty()) {
    o.coverage = &coverage;
    // A record of an earlier run does not count for this one.
    std::remove(keywords.c_str());
  }
  // Invariant 14 needs the desktop program's model file writer: a run
  // without it says that it leaves the invariant out.
  if (o.desktop.empty() && (cmd == "check" || cmd == "ci" || cmd == "run" || cmd == "shrink"))
    std::printf("note: no desktop program given (--desktop): invariant 14 is not checked\n");
  // The record is written however the command ends.
  struct WriteRecord {
    const std::string& path;
    const Coverage& c;
    ~WriteRecord() {
      if (!path.empty()) c.write(path);
    }
  } write_record{keywords, coverage};
  if (cmd == "check") {
    int bad = 0;
    for (size_t i = 1; i < args.size(); ++i) {
      const uint64_t seed = std::strtoull(args[i].c_str(), nullptr, 10);
      const std::vector<Failure> f = check_case(generate(seed), o);
      for (const Failure& x : f) report_failure(seed, x);
      if (f.empty()) std::printf("ok seed %llu\n", static_cast<unsigned long long>(seed));
      bad += !f.empty();
    }
    return bad ? 1 : 0;
  }
  if (cmd == "ci") {
    if (args.size() < 2) return 2;
    int bad = 0, known = 0, passed = 0;
    const std::vector<CiSeed> all = read_ci(args[1]);
    for (size_t k = 0; k < all.size(); ++k) {
      if (parts > 1 && static_cast<int>(k % parts) != part - 1) continue;
      const CiSeed& s = all[k];
      const std::vector<Failure> f = check_case(generate(s.seed), o);
      bool unexpected = false;
      std::set<std::string> seen;
      for (const Failure& x : f) {
        const std::string mark = failure_mark(x);
        seen.insert(mark);
        if (!s.known.count(mark)) unexpected = true;
        report_failure(s.seed, x);
      }
      // A mark whose fault no longer shows fails the run until it is taken
      // off: the fault was mended, or the probe no longer shows it.
      for (const std::string& k : s.known)
        if (!seen.count(k)) {
          std::printf("FAIL seed %llu: the known fault %s no longer shows; take its mark off\n",
                      static_cast<unsigned long long>(s.seed), k.c_str());
          unexpected = true;
        }
      if (s.bad_mark) {
        std::printf("FAIL seed %llu: a known fault is marked on an invariant, not on a probe (INV@PROBE)\n",
                    static_cast<unsigned long long>(s.seed));
        unexpected = true;
      }
      if (unexpected) ++bad;
      else if (!f.empty()) ++known;
      else ++passed;
    }
    std::printf("%d passed, %d failed (%d seeds failing only as their known faults)\n", passed + known, bad, known);
    return bad ? 1 : 0;
  }
  if (cmd == "run") {
    const auto t0 = std::chrono::steady_clock::now();
    long runs = 0, failing = 0;
    std::map<std::string, long> per_inv;
    for (uint64_t seed = first_seed;; ++seed) {
      // COUNT models, or fewer when SECONDS pass first.
      if (runs >= count) break;
      if (seconds > 0 && std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() > seconds) break;
      const Case c = generate(seed);
      const std::vector<Failure> f = check_case(c, o);
      ++runs;
      std::set<std::string> invs;
      for (const Failure& x : f) {
        report_failure(seed, x);
        invs.insert(x.invariant);
      }
      for (const std::string& inv : invs) {
        ++per_inv[inv];
        if (do_shrink) print_minimal(shrink(c, o, inv), inv);
      }
      failing += !f.empty();
      std::printf("ran seed %llu: %s\n", static_cast<unsigned long long>(seed), f.empty() ? "ok" : "failing");
      std::fflush(stdout);
    }
    std::printf("%ld models run, %ld failing", runs, failing);
    for (const auto& [inv, n] : per_inv) std::printf("; invariant %s: %ld", inv.c_str(), n);
    std::printf("\n");
    return failing ? 1 : 0;
  }
  if (cmd == "cover") {
    // The words each seed's main run reaches, a seed a line: for choosing
    // the seeds of the CI set that reach every word together.
    for (long k = 0; k < count; ++k) {
      const uint64_t seed = first_seed + static_cast<uint64_t>(k);
      const std::string dir = make_temp_dir(o.work);
      const std::string log = dir + "/.keywords";
      run_core(o.core, dir, "case.cmd", main_file(generate(seed)), 0, o.seconds, log);
      Coverage one;
      one.add_record(read_file(log));
      remove_tree(dir);
      one.write(dir + ".cover");
      std::printf("COVER %llu", static_cast<unsigned long long>(seed));
      std::string text = read_file(dir + ".cover");
      std::remove((dir + ".cover").c_str());
      for (char& ch : text)
        if (ch == '\n') ch = '|';
      std::printf(" %s\n", text.c_str());
      std::fflush(stdout);
    }
    return 0;
  }
  if (cmd == "shrink") {
    if (args.size() < 3) return 2;
    const Case c = generate(std::strtoull(args[1].c_str(), nullptr, 10));
    if (!fails(c, o, args[2])) {
      std::printf("seed %s does not break invariant %s\n", args[1].c_str(), args[2].c_str());
      return 1;
    }
    print_minimal(shrink(c, o, args[2]), args[2]);
    return 0;
  }
  return 2;
}
