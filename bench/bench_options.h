// What the benchmarks share: the reader of their options, the list of
// counts of --threads, and the busy work of --load beside the
// measurements.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

// One option of a benchmark's command line: its word and what it does with
// the word after it (a flag takes none and is given nullptr).
struct BenchOption {
  const char* word;
  std::function<void(const char* value)> take;
  bool takes_value = true;
};

// Reads the words after the program's name.  A word that is no option, or
// an option without its value, prints `usage` and gives the status to end
// with: 0 for --help, 2 for anything else; -1 when every word was read.
inline int bench_read_options(int argc, char** argv, const std::string& usage,
                              std::initializer_list<BenchOption> options) {
  for (int i = 1; i < argc; ++i) {
    const BenchOption* found = nullptr;
    for (const BenchOption& option : options)
      if (std::strcmp(argv[i], option.word) == 0 && (!option.takes_value || i + 1 < argc)) {
        found = &option;
        break;
      }
    if (found == nullptr) {
      std::printf("%s\n", usage.c_str());
      return std::strcmp(argv[i], "--help") == 0 ? 0 : 2;
    }
    found->take(found->takes_value ? argv[++i] : nullptr);
  }
  return -1;
}

// What the options set: a count of at least `low`, a text, a flag.
inline std::function<void(const char*)> bench_at_least(int& place, int low) {
  return [&place, low](const char* value) { place = std::max(low, std::atoi(value)); };
}
inline std::function<void(const char*)> bench_text(std::string& place) {
  return [&place](const char* value) { place = value; };
}
inline BenchOption bench_flag(const char* word, bool& place) {
  return {word, [&place](const char*) { place = true; }, false};
}

// "1,2,4,8": each at least 1.
inline std::vector<int> bench_thread_list(const char* text) {
  std::vector<int> list;
  std::istringstream in(text);
  std::string item;
  while (std::getline(in, item, ',')) list.push_back(std::max(1, std::atoi(item.c_str())));
  return list;
}
inline std::function<void(const char*)> bench_threads(std::vector<int>& place) {
  return [&place](const char* value) { place = bench_thread_list(value); };
}

// Threads that keep their cores busy until the object goes, as a machine
// shared with other work, where the core's threads are descheduled.
class BenchBusyLoad {
 public:
  explicit BenchBusyLoad(int n) {
    for (int i = 0; i < n; ++i)
      threads_.emplace_back([this] {
        volatile double x = 1.0;
        while (!stop_.load(std::memory_order_relaxed)) x = x * 1.0000001 + 1e-9;
      });
  }
  ~BenchBusyLoad() {
    stop_.store(true);
    for (std::thread& t : threads_) t.join();
  }
  BenchBusyLoad(const BenchBusyLoad&) = delete;
  BenchBusyLoad& operator=(const BenchBusyLoad&) = delete;

 private:
  std::atomic<bool> stop_{false};
  std::vector<std::thread> threads_;
};
