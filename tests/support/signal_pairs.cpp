// Two ending signals close together, many times over:
//
//   tavro_signal_pairs TAVRO_CORE
//
// A job manager that stops a job sends SIGTERM and soon after another
// signal; a user at a terminal presses Ctrl+C, then Ctrl+\.  Each run here
// is a model that writes, over and over, a grid file of 301 KB (GRID 150,
// AWRI), a solution (SAVE) and a plot recording, with its output channel
// and its log on files (records of the run), its scratch files in a
// folder of its own in $TMPDIR.  Once the log shows a command picked at
// random (and a moment at random within what follows it), the first signal
// is sent, then the second 0 to 10 ms later: SIGTERM then SIGQUIT,
// SIGTERM then SIGINT, or SIGINT then SIGQUIT.  Half of the runs read a
// command file named on the command line, half their standard input.
//
// After each run:
//   - it ended by one of the two signals;
//   - no file is left beside the data files' names (a staged
//     "heads.asc.XXXXXX"), and the data files that stand are whole: each
//     the same bytes as in a run that was not stopped;
//   - no scratch folder is left in $TMPDIR;
//   - nothing was written after the signal: the log, the output channel's
//     file and standard output each hold the first lines of a run that was
//     not stopped, no line more or other (a write that failed because the
//     cleanup had begun would be reported there, and a command run after
//     it would show), and standard error is empty.
//
// TAVRO_SIGNAL_PAIRS sets the number of runs (default 160), spread over
// TAVRO_SIGNAL_AT_ONCE runs at once (default 4; more load the machine as a
// busy one is); TAVRO_SIGNAL_SEED the seed of the choices (default 1), so
// that a failure can be run again; the failing runs' folders are kept and
// named.  Exit status 0 when every run passes.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int kRepetitions = 12;  // of the writes in one model

std::string model_text() {
  std::ostringstream m;
  m << "SWIT\nOVER ON\nLOG ON run.log\nOUTP out.txt\nRETU\n"
       "WELL\nGIVE\n100 100 500 0.2 [w 1]\n300 200 300 0.2 [w 2]\nRETU\n"
       "GIVE\nUNIF 0.5 0\nRETU\nREFE\n-2000 0 25\nRETU\nSOLV\nWIND 0 0 400 400\n";
  for (int k = 1; k <= kRepetitions; ++k) {
    m << "* pass " << k << "\n"
      << "GRID\nHEAD\nGRID 150\nGRID\nAWRI\nGRID\nheads.asc\nRETU\nRETU\n"
      << "SAVE\nS\nsol.sol\n"
      << "FIPL\nRECO ON\nplot.rec\nRETU\nPLOT\nD 10\nFIPL\nRECO OFF\nRETU\n";
  }
  m << "STOP\n";
  return m.str();
}

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The files a run leaves beside its command file: the records of the run,
// the data files (under their names only), the transcript.
const std::set<std::string> kKnown = {"model.dat", "stdout", "stderr", "run.log", "out.txt",
                                      "heads.asc", "sol.sol", "plot.rec", "tmp"};
const char* const kRecords[] = {"run.log", "out.txt", "stdout"};
const char* const kDataFiles[] = {"heads.asc", "sol.sol", "plot.rec"};

struct Signals {
  int first, second;
  const char* name;
};
const Signals kPairs[] = {{SIGTERM, SIGQUIT, "TERM then QUIT"},
                          {SIGTERM, SIGINT, "TERM then INT"},
                          {SIGINT, SIGQUIT, "INT then QUIT"}};

// Starts the program in `dir`: the command file named, or on standard
// input.  SIGINT and SIGQUIT at their defaults (a job started in the
// background has them ignored), and no core file of SIGQUIT.
pid_t start(const std::string& core, const fs::path& dir, bool named) {
  const pid_t pid = fork();
  if (pid != 0) return pid;
  if (chdir(dir.c_str()) != 0) _exit(120);
  setenv("TMPDIR", (dir / "tmp").c_str(), 1);
  struct rlimit none{0, 0};
  setrlimit(RLIMIT_CORE, &none);
  signal(SIGINT, SIG_DFL);
  signal(SIGQUIT, SIG_DFL);
  const int in = open(named ? "/dev/null" : "model.dat", O_RDONLY);
  const int out = open("stdout", O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const int err = open("stderr", O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (in < 0 || out < 0 || err < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0) _exit(121);
  if (named)
    execl(core.c_str(), core.c_str(), "model.dat", static_cast<char*>(nullptr));
  else
    execl(core.c_str(), core.c_str(), static_cast<char*>(nullptr));
  _exit(122);
}

bool log_shows(const fs::path& log, const std::string& line) {
  const std::string text = read_file(log);
  return text.find("\n" + line + "\n") != std::string::npos;
}

// The reference: the same model run to its end, in each way of running.
struct Reference {
  std::string records[3];
  std::string data[3];
};

bool make_reference(const std::string& core, const fs::path& dir, bool named, Reference& reference) {
  fs::create_directories(dir / "tmp");
  std::ofstream(dir / "model.dat") << model_text();
  const pid_t pid = start(core, dir, named);
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || !read_file(dir / "stderr").empty()) {
    std::cerr << "the run without signals in " << dir << " did not end normally\n";
    return false;
  }
  for (int i = 0; i < 3; ++i) reference.records[i] = read_file(dir / kRecords[i]);
  for (int i = 0; i < 3; ++i) reference.data[i] = read_file(dir / kDataFiles[i]);
  return true;
}

// Whether `text` is the first lines of `whole`: whole lines, no other.
bool first_lines_of(const std::string& text, const std::string& whole) {
  if (text.size() > whole.size() || whole.compare(0, text.size(), text) != 0) return false;
  return text.empty() || text.back() == '\n';
}

// One run; true when it passes, else the reasons go to `why`.
bool one_run(const std::string& core, const fs::path& dir, int index, const Reference references[2],
             std::mt19937& random, std::ostream& why) {
  const bool named = index % 2 == 0;
  const Signals& pair = kPairs[(index / 2) % 3];
  const int command = std::uniform_int_distribution<int>(1, kRepetitions / 2)(random);
  const int spread_us = std::uniform_int_distribution<int>(0, 4000)(random);
  const int gap_us = std::uniform_int_distribution<int>(0, 10000)(random);
  fs::create_directories(dir / "tmp");
  std::ofstream(dir / "model.dat") << model_text();
  const pid_t pid = start(core, dir, named);
  // The moment: the log shows the command, then a little more of the run.
  const std::string marker = "* pass " + std::to_string(command);
  int status = 0;
  bool ended = false;
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  while (!log_shows(dir / "run.log", marker)) {
    if (waitpid(pid, &status, WNOHANG) == pid) {
      ended = true;
      break;
    }
    if (std::chrono::steady_clock::now() > give_up) break;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  if (!ended) {
    std::this_thread::sleep_for(std::chrono::microseconds(spread_us));
    kill(pid, pair.first);
    std::this_thread::sleep_for(std::chrono::microseconds(gap_us));
    kill(pid, pair.second);
    waitpid(pid, &status, 0);
  }
  std::ostringstream failures;
  if (ended || !WIFSIGNALED(status) || (WTERMSIG(status) != pair.first && WTERMSIG(status) != pair.second))
    failures << "  it did not end by the signals (" << (WIFSIGNALED(status) ? "signal " : "status ")
             << (WIFSIGNALED(status) ? WTERMSIG(status) : WEXITSTATUS(status)) << ")\n";
  for (const fs::directory_entry& entry : fs::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if (!kKnown.count(name))
      failures << "  left beside the names: " << name << " (" << fs::file_size(entry.path()) << " bytes)\n";
  }
  for (const fs::directory_entry& entry : fs::directory_iterator(dir / "tmp"))
    failures << "  scratch folder left: " << entry.path().filename().string() << "\n";
  const Reference& reference = references[named ? 0 : 1];
  for (int i = 0; i < 3; ++i)
    if (!first_lines_of(read_file(dir / kRecords[i]), reference.records[i]))
      failures << "  " << kRecords[i] << " holds lines that a run not stopped does not write\n";
  for (int i = 0; i < 3; ++i)
    if (fs::exists(dir / kDataFiles[i]) && read_file(dir / kDataFiles[i]) != reference.data[i])
      failures << "  " << kDataFiles[i] << " is not whole\n";
  const std::string errors = read_file(dir / "stderr");
  if (!errors.empty()) failures << "  standard error: " << errors;
  if (failures.str().empty()) return true;
  why << "run " << index << " (" << (named ? "named command file" : "standard input") << ", " << pair.name
      << " " << gap_us << " us apart, after " << marker << " and " << spread_us << " us), kept in " << dir
      << ":\n"
      << failures.str();
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: tavro_signal_pairs TAVRO_CORE\n";
    return 2;
  }
  const std::string core = fs::absolute(argv[1]).string();
  const char* runs_text = std::getenv("TAVRO_SIGNAL_PAIRS");
  const char* seed_text = std::getenv("TAVRO_SIGNAL_SEED");
  const char* at_once_text = std::getenv("TAVRO_SIGNAL_AT_ONCE");
  const int runs = runs_text ? std::atoi(runs_text) : 160;
  const int at_once = std::clamp(at_once_text ? std::atoi(at_once_text) : 4, 1, 64);
  const unsigned seed = seed_text ? static_cast<unsigned>(std::strtoul(seed_text, nullptr, 10)) : 1u;
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/tavro-signal-pairs-XXXXXX";
  if (!mkdtemp(pattern.data())) {
    std::cerr << "no folder for the runs: " << std::strerror(errno) << "\n";
    return 1;
  }
  const fs::path base = pattern;
  Reference references[2];
  if (!make_reference(core, base / "reference-named", true, references[0]) ||
      !make_reference(core, base / "reference-input", false, references[1]))
    return 1;
  if (references[0].data[0].size() < 200000) {
    std::cerr << "the grid file has " << references[0].data[0].size() << " bytes, not a few hundred KB\n";
    return 1;
  }
  // Runs at once, each child a share of them; each says its failures and
  // ends with their count.
  std::vector<pid_t> children;
  for (int c = 0; c < at_once; ++c) {
    const pid_t child = fork();
    if (child == 0) {
      std::mt19937 random(seed * 7919u + static_cast<unsigned>(c));
      int failed = 0;
      for (int i = c; i < runs; i += at_once) {
        const fs::path dir = base / ("run-" + std::to_string(i));
        std::ostringstream why;
        if (one_run(core, dir, i, references, random, why)) {
          fs::remove_all(dir);
        } else {
          ++failed;
          std::cout << why.str() << std::flush;
        }
      }
      _exit(std::min(failed, 100));
    }
    children.push_back(child);
  }
  int failed = 0;
  for (pid_t child : children) {
    int status = 0;
    waitpid(child, &status, 0);
    failed += WIFEXITED(status) ? WEXITSTATUS(status) : 1;
  }
  std::cout << runs << " runs (seed " << seed << "): " << failed << " failed\n";
  if (failed == 0) fs::remove_all(base);
  return failed == 0 ? 0 : 1;
}
