// Keeps every log entry of the rendering layer in a list while in scope.
#pragma once

#include <string>
#include <vector>

#include "sre/Log.hpp"

struct LogEntry {
  std::string function;
  sre::LogType type;
  std::string text;
};

class LogCapture {
 public:
  LogCapture() : previous(sre::Log::sink) {
    sre::Log::sink = [this](const char* function, const char*, int, sre::LogType type, const char* text) {
      entries.push_back({function, type, text});
    };
  }
  ~LogCapture() { sre::Log::sink = previous; }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  // How many entries of this level carry exactly this text.
  int count(sre::LogType type, const std::string& text) const {
    int n = 0;
    for (const LogEntry& entry : entries) n += entry.type == type && entry.text == text;
    return n;
  }
  // How many entries of this level contain the text.
  int countContaining(sre::LogType type, const std::string& part) const {
    int n = 0;
    for (const LogEntry& entry : entries) n += entry.type == type && entry.text.find(part) != std::string::npos;
    return n;
  }
  int countOf(sre::LogType type) const {
    int n = 0;
    for (const LogEntry& entry : entries) n += entry.type == type;
    return n;
  }

  std::vector<LogEntry> entries;

 private:
  sre::Log::Sink previous;
};
