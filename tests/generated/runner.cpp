// Running tavro-core and reading its output.  See runner.h.
#include "runner.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace modelgen {

// A file that can't be opened gives an empty string, the same as an empty file. run_core leans on
// this when the child exits before creating its output files.
std::string read_file(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

void write_lines(const std::string& path, const std::vector<std::string>& lines) {
  std::ofstream f(path, std::ios::binary);
  for (const std::string& l : lines) f << l << '\n';
}

// mkdtemp overwrites the X's in place, so it needs a writable, NUL-terminated copy of the
// template. Failure returns an empty string, which the caller must test for before building paths
// on it.
std::string make_temp_dir(const std::string& base) {
  std::string templ = base + "/case.XXXXXX";
  std::vector<char> buf(templ.begin(), templ.end());
  buf.push_back('\0');
  if (!mkdtemp(buf.data())) return "";
  return buf.data();
}

void remove_tree(const std::string& dir) {
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}

// The child changes into dir before it opens its files and executes core, so relative paths for
// either are resolved again from inside dir. The result's status follows shell habit: the exit
// code itself, 126 when the child's setup fails, 127 when core can't be executed, and 128 plus the
// signal number when a signal ends it.
RunResult run_core(const std::string& core, const std::string& dir, const std::string& name,
                   const std::vector<std::string>& lines, int threads, int seconds,
                   const std::string& keyword_log) {
  RunResult r;
  const std::string input = dir + "/" + name;
  write_lines(input, lines);
  const std::string out_path = dir + "/.out." + name, err_path = dir + "/.err." + name;
  const std::string tmp = dir + "/.tmp." + name;
  std::error_code ec;
  std::filesystem::create_directories(tmp, ec);
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(126);
    const int in = open(input.c_str(), O_RDONLY);
    const int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0 || err < 0) _exit(126);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    if (threads > 0) setenv("TAVRO_THREADS", std::to_string(threads).c_str(), 1);
    else unsetenv("TAVRO_THREADS");
    if (!keyword_log.empty()) setenv("TAVRO_KEYWORD_LOG", keyword_log.c_str(), 1);
    else unsetenv("TAVRO_KEYWORD_LOG");
    setenv("TMPDIR", tmp.c_str(), 1);
    // execl returns only on failure. _exit then ends the child without running the parent's exit
    // handlers or flushing its copied stdio buffers a second time.
    execl(core.c_str(), core.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  for (;;) {
    const pid_t w = waitpid(pid, &status, WNOHANG);
    if (w == pid) break;
    if (std::chrono::steady_clock::now() > end) {
      kill(pid, SIGKILL);
      // This wait blocks until the killed child is reaped, and it fills in status, so a timeout
      // normally ends as 128 + 9 = 137 with timed_out set.
      waitpid(pid, &status, 0);
      r.timed_out = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  if (WIFEXITED(status)) r.status = WEXITSTATUS(status);
  else if (WIFSIGNALED(status)) r.status = 128 + WTERMSIG(status);
  r.out = read_file(out_path);
  r.err = read_file(err_path);
  // TMPDIR pointed at this directory, made for the one run, so what remains is taken as the core's
  // leftovers. Timed-out or signalled runs are passed over, as they had no chance to tidy up.
  if (!r.timed_out && WIFEXITED(status))
    for (std::filesystem::directory_iterator it(tmp, ec), end; !ec && it != end; it.increment(ec))
      r.left_behind += (r.left_behind.empty() ? "" : " ") + it->path().filename().string();
  remove_tree(tmp);
  std::remove(out_path.c_str());
  std::remove(err_path.c_str());
  return r;
}

namespace {

// A HEAD, DISC or NDIS line of CHECK: the word and a position (a line the
// core writes that begins with the word, "HEAD FOR FIXED HEAD ELEMENTS ...",
// is none).
bool is_reading_command(const std::string& line) {
  // Six characters are the least that hold the word, its blank and line[5], as in "HEAD 1". A
  // second blank before the number makes the line no command.
  if (line.size() < 6) return false;
  const std::string w = line.substr(0, 5);
  if (w != "HEAD " && w != "DISC " && w != "NDIS " && w != "OMEG ") return false;
  const char c = line[5];
  return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.';
}

std::vector<double> numbers_of(const std::string& s) {
  std::vector<double> v;
  std::string t = s;
  // Fortran-style exponents use D, which strtod doesn't accept: "1.5D+03" becomes "1.5E+03" and
  // reads as 1500.
  for (char& ch : t)
    if (ch == 'D') ch = 'E';
  std::istringstream in(t);
  std::string w;
  while (in >> w) {
    char* end = nullptr;
    const double x = std::strtod(w.c_str(), &end);
    // Only a token consumed to its last character counts, so labels, "=" and "12," drop out
    // without stopping the scan.
    if (end && *end == '\0' && end != w.c_str()) v.push_back(x);
  }
  return v;
}

}  // namespace

int reading_count(const std::vector<std::string>& lines) {
  int n = 0;
  for (const std::string& l : lines) n += is_reading_command(l);
  return n;
}

std::vector<std::string> refusals(const std::string& output) {
  std::vector<std::string> r;
  std::istringstream in(output);
  std::string line;
  while (std::getline(in, line))
    if (line.find("+++") != std::string::npos) r.push_back(line);
  return r;
}

// A command line found in the output opens a Reading, and the lines after it fill that Reading
// until done is set. One that never meets its result line keeps an empty v.
std::vector<Reading> readings(const std::string& output) {
  std::vector<Reading> r;
  std::istringstream in(output);
  std::string line;
  Reading* cur = nullptr;
  bool done = true;
  // Holds from the warning until the next SOLV or ITER line. Each reading copies the value when it
  // opens, so a later warning doesn't alter it.
  bool unconverged = false;
  while (std::getline(in, line)) {
    if (line == "SOLV" || line.rfind("SOLV ", 0) == 0 || line == "ITER" ||
        line.rfind("ITER ", 0) == 0)
      unconverged = false;
    if (line.find("+++MAXIMUM ITERATIONS REACHED BEFORE CONVERGING") != std::string::npos) unconverged = true;
    if (is_reading_command(line)) {
      r.push_back(Reading{line, {}, false, "", unconverged});
      // push_back may move the elements, so cur is taken afresh after each one.
      cur = &r.back();
      done = false;
      continue;
    }
    if (!cur || done) continue;
    // Marks don't close the reading; a result that follows them is still picked up.
    if (line.find("+++") != std::string::npos || line.rfind("   THOSE OF", 0) == 0) {
      cur->marked = true;
      cur->marks += line + "\n";
      continue;
    }
    const std::string& c = cur->command;
    if (c[0] == 'H') {
      // "  L  x  y  head"
      const std::vector<double> v = numbers_of(line);
      // Exactly four numbers are required: "1 10 20 35.2" gives layer 1 and head 35.2.
      if (v.size() == 4 && line.rfind("\\\\\\", 0) != 0) {
        cur->v = {v[3]};
        cur->layer = static_cast<int>(v[0]);
        done = true;
      }
    } else if (c[0] == 'O') {
      // "  L  x  y  potential  stream function"
      const std::vector<double> v = numbers_of(line);
      if (v.size() == 5 && line.rfind("\\\\\\", 0) != 0) {
        cur->v = {v[3], v[4]};
        done = true;
      }
    } else if (c[0] == 'D') {
      if (line.rfind("QX       , QY", 0) == 0) {
        // 13 is the length of the label just matched.
        const std::vector<double> v = numbers_of(line.substr(13));
        if (v.size() >= 2) cur->v = {v[0], v[1]};
        done = true;
      }
    } else if (line.rfind("FLUX=", 0) == 0) {
      const std::vector<double> v = numbers_of(line.substr(5));
      // First and last numbers are kept: "FLUX= 2.5 7 0.1" gives 2.5 and 0.1, while a lone number
      // is paired with 0.
      if (v.size() >= 1) cur->v = {v[0], v.size() > 1 ? v.back() : 0.0};
      done = true;
    }
    if (line.rfind("\\\\\\", 0) == 0 && !done) {
      // The module's banner before any result: the line was refused or
      // gave nothing.
      done = true;
    }
  }
  return r;
}

}  // namespace modelgen
