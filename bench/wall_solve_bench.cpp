// The solve and the grid of curvilinear walls that zone sides cross
// (bench/wall_steps_model.h) as the console program runs them, against the
// walls alone and the zones alone: each model a command file run by
// tavro-core in a fresh folder, entered, entered and solved (SOLV), and
// solved and gridded (GRID of 300 x 300 nodes over the walls); the solve's
// time is that of the second less the first, the grid's that of the third
// less the second, each the fastest of a few runs.  Several programs (two
// builds) are run side by side, their runs taking turns, so that the
// machine's load falls on each alike.
//
//   wall_solve_bench [--core path]... [--runs N] [--threads N] [--nodes N]
//                    [--window "X1 Y1 X2 Y2"] [--dump folder]
//
// --core: a program to time (again for each further one; a relative path
// from the folder the bench starts in; the one built
// with the bench by default); --runs N: the runs of each case (5);
// --threads N: TAVRO_THREADS of the runs (1); --nodes N: the grid's nodes
// along the window's width (300); --window: the grid's window (the
// walls' extent by default); --dump folder: writes the command files of
// the three models there (each solves and grids) and times nothing.
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bench_options.h"
#include "wall_steps_model.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct Model {
  const char* name;
  bool zones, walls;
};
constexpr Model kModels[] = {{"stepped", true, true}, {"walls alone", false, true}, {"zones alone", true, false}};
constexpr int kModelCount = 3;

// The three cases of a model: entered, solved, solved and gridded.
constexpr int kCases = 3;

std::string commands(const Model& m, int c, int nodes, const std::string& window) {
  std::string s = wall_steps_commands(m.zones, m.walls);
  if (c >= 1) s += "SOLV\n";
  if (c >= 2) s += "WIND " + window + "\nGRID " + std::to_string(nodes - 1) + "\n";
  return s + "STOP\n";
}

// The seconds tavro-core `core` takes on `text` in `folder` on `threads`
// threads (its standard output in out.txt there); negative when it fails.
double run_seconds(const std::string& core, const fs::path& folder, const std::string& text, int threads) {
  {
    std::ofstream file(folder / "model.cmd");
    file << text;
  }
  const auto start = Clock::now();
  const pid_t child = fork();
  if (child == 0) {
    if (chdir(folder.c_str()) != 0) _exit(126);
    setenv("TAVRO_THREADS", std::to_string(threads).c_str(), 1);
    if (!std::freopen("out.txt", "w", stdout) || !std::freopen("/dev/null", "w", stderr)) _exit(126);
    execl(core.c_str(), core.c_str(), "model.cmd", static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  const bool ok = child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  return ok ? seconds : -1.0;
}

// The equations of the last "SOLVING" line of a run's output and its
// passes.
void solve_figures(const fs::path& out, int& equations, int& passes) {
  std::ifstream file(out);
  std::stringstream text;
  text << file.rdbuf();
  const std::string s = text.str();
  passes = 0;
  for (std::size_t at = s.find("\nITERATION "); at != std::string::npos; at = s.find("\nITERATION ", at + 1)) ++passes;
  const std::size_t at = s.rfind("SOLVING");
  equations = at == std::string::npos ? 0 : std::atoi(s.c_str() + at + 7);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> cores;
  int runs = 5, threads = 1, nodes = 300;
  std::string window = "-240 -240 210 210", dump;
  if (const int status = bench_read_options(
          argc, argv,
          "usage: wall_solve_bench [--core path]... [--runs N] [--threads N] [--nodes N] "
          "[--window \"X1 Y1 X2 Y2\"] [--dump folder]",
          // Each run starts in a scratch folder: a relative path is taken from here.
          {{"--core", [&cores](const char* value) { cores.push_back(fs::absolute(value).string()); }},
           {"--runs", bench_at_least(runs, 1)},
           {"--threads", bench_at_least(threads, 1)},
           {"--nodes", bench_at_least(nodes, 2)},
           {"--window", bench_text(window)},
           {"--dump", bench_text(dump)}});
      status >= 0)
    return status;
  if (!dump.empty()) {
    static const char* const kFiles[] = {"stepped.cmd", "walls.cmd", "zones.cmd"};
    std::error_code made;
    fs::create_directories(dump, made);
    for (int m = 0; m < kModelCount; ++m) {
      std::ofstream file(fs::path(dump) / kFiles[m]);
      file << commands(kModels[m], 2, nodes, window);
      if (!file) {
        std::fprintf(stderr, "cannot write %s\n", (fs::path(dump) / kFiles[m]).c_str());
        return 1;
      }
    }
    std::printf("stepped.cmd, walls.cmd and zones.cmd written to %s\n", dump.c_str());
    return 0;
  }
  if (cores.empty()) cores.push_back(TAVRO_CORE_PROGRAM);
  char folder_template[] = "/tmp/tavro-wall-solve-XXXXXX";
  const char* folder_name = mkdtemp(folder_template);
  if (!folder_name) {
    std::fprintf(stderr, "cannot make a scratch folder\n");
    return 1;
  }
  const fs::path folder(folder_name);
  const int n_cores = static_cast<int>(cores.size());
  // best[core][model][case]
  std::vector<double> best(static_cast<std::size_t>(n_cores) * kModelCount * kCases, 1e30);
  auto at = [&](int c, int m, int k) -> double& {
    return best[(static_cast<std::size_t>(c) * kModelCount + m) * kCases + k];
  };
  std::vector<int> equations(static_cast<std::size_t>(n_cores) * kModelCount), passes(equations.size());
  bool failed = false;
  std::printf("solve and %d x %d grid (WIND %s) on %d thread(s), the fastest of %d runs\n", nodes, nodes,
              window.c_str(), threads, runs);
  // A child's copy of the buffer would print it again.
  std::fflush(stdout);
  for (int r = 0; r < runs && !failed; ++r)
    for (int m = 0; m < kModelCount; ++m)
      for (int k = 0; k < kCases; ++k)
        for (int c = 0; c < n_cores; ++c) {
          const double s = run_seconds(cores[c], folder, commands(kModels[m], k, nodes, window), threads);
          if (s < 0.0) {
            std::fprintf(stderr, "%s failed on the %s model\n", cores[c].c_str(), kModels[m].name);
            failed = true;
            continue;
          }
          at(c, m, k) = std::min(at(c, m, k), s);
          if (r == 0 && k == 1)
            solve_figures(folder / "out.txt", equations[static_cast<std::size_t>(c) * kModelCount + m],
                          passes[static_cast<std::size_t>(c) * kModelCount + m]);
        }
  std::error_code ignored;
  fs::remove_all(folder, ignored);
  if (failed) return 1;
  std::printf("%-12s %10s %7s %9s %9s  %s\n", "model", "equations", "passes", "solve s", "grid s", "program");
  for (int c = 0; c < n_cores; ++c)
    for (int m = 0; m < kModelCount; ++m) {
      const std::size_t i = static_cast<std::size_t>(c) * kModelCount + m;
      std::printf("%-12s %10d %7d %9.3f %9.3f  %s\n", kModels[m].name, equations[i], passes[i],
                  at(c, m, 1) - at(c, m, 0), at(c, m, 2) - at(c, m, 1), cores[c].c_str());
    }
  std::printf("the stepped model against the walls' and the zones' apart (their sum), target at most 2.5:\n");
  for (int c = 0; c < n_cores; ++c) {
    const double solve = (at(c, 0, 1) - at(c, 0, 0)) / ((at(c, 1, 1) - at(c, 1, 0)) + (at(c, 2, 1) - at(c, 2, 0)));
    const double grid = (at(c, 0, 2) - at(c, 0, 1)) / ((at(c, 1, 2) - at(c, 1, 1)) + (at(c, 2, 2) - at(c, 2, 1)));
    std::printf("  solve %5.2f  grid %5.2f  %s\n", solve, grid, cores[c].c_str());
  }
  return 0;
}
