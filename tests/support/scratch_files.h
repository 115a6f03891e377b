// A scratch folder for the files of one test (removed afterwards unless
// TAVRO_KEEP is set), and the SAVE and READ of solution files there through
// the commands.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/core_session.h"

class ScratchFiles {
 public:
  explicit ScratchFiles(const std::string& prefix = "tavro_files_")
      : dir_(std::filesystem::temp_directory_path() / (prefix + std::to_string(::getpid()))) {
    std::filesystem::create_directories(dir_);
  }
  ~ScratchFiles() {
    if (!std::getenv("TAVRO_KEEP")) std::filesystem::remove_all(dir_);
  }
  ScratchFiles(const ScratchFiles&) = delete;
  ScratchFiles& operator=(const ScratchFiles&) = delete;

  std::string path(const std::string& name) const { return (dir_ / name).string(); }
  std::vector<char> bytes(const std::string& name) const {
    std::ifstream in(path(name), std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  void write_bytes(const std::string& name, const std::vector<char>& data) const {
    std::ofstream out(path(name), std::ios::binary);
    out.write(data.data(), static_cast<std::streamsize>(data.size()));
  }
  // SAVE with the choice letter (S solution, B both, L layout, ...) and
  // READ of a solution file; the console's output.
  std::string save(const std::string& name, char choice = 'S') const {
    std::filesystem::remove(path(name));
    return core_run(std::string("SAVE\n") + choice + "\n" + path(name) + "\n");
  }
  std::string read(const std::string& name) const { return core_run("READ\nS\n" + path(name) + "\nR\n"); }

 private:
  std::filesystem::path dir_;
};

// A fresh core and console session for a test, run in a scratch folder of
// its own (the files a run writes stay there); the core reset and the
// folder the test came from taken back at the end.
class CoreInScratchFolder {
 public:
  explicit CoreInScratchFolder(const std::string& prefix);
  ~CoreInScratchFolder();
  CoreInScratchFolder(const CoreInScratchFolder&) = delete;
  CoreInScratchFolder& operator=(const CoreInScratchFolder&) = delete;

 private:
  ScratchFiles files_;
  std::filesystem::path previous_;
};
