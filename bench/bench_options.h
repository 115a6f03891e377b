// What the benchmarks that time several thread counts share: the list of
// counts of --threads, and the busy work of --load beside the
// measurements.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

// "1,2,4,8": each at least 1.
inline std::vector<int> bench_thread_list(const char* text) {
  std::vector<int> list;
  std::istringstream in(text);
  std::string item;
  while (std::getline(in, item, ',')) list.push_back(std::max(1, std::atoi(item.c_str())));
  return list;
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
