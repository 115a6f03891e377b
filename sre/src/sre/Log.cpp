/*
 * Formats log entries and hands them to a replaceable sink, which at start is the default handler
 * that writes to the console. The entry functions pass their arguments through emit(), which fills
 * one shared buffer and calls the sink. Fatal entries and failed assertions end in a raised
 * std::runtime_error, whether the sink raises it or returns.
 */
#include "sre/Log.hpp"

#include <cstdarg>
#include <cstdio>
#include <iostream>
#include <stdexcept>
#include <string>

#include "sre/SDLRenderer.hpp"

namespace sre {

Log::Sink Log::sink = defaultLogHandler;

namespace {

// One buffer for all entries, as the layer runs on one thread.
char logBuffer[1024];

// Text beyond 1023 characters is cut off. The sink gets a pointer into the shared buffer, so it
// must copy the text before it logs anything itself. With no sink the entry is dropped.
void emit(const char* function, const char* file, int line, LogType type, const char* format, va_list args) {
  std::vsnprintf(logBuffer, sizeof logBuffer, format, args);
  if (Log::sink) Log::sink(function, file, line, type, logBuffer);
}

std::string locationHeader(const char* function, const char* file, int line) {
  return std::string(file) + ":" + std::to_string(line) + " in " + function + "()\n";
}

// A fatal entry or a failed assertion ends the run of the program as a
// raised error; what the user recorded so far is written first.
void saveRecording() {
  // Called by the default handler alone, so a sink that replaces it has to save the recording
  // itself.
  if (SDLRenderer::instance != nullptr) SDLRenderer::instance->stopRecordingEvents(nullptr);
}

}  // namespace

void Log::info(const char* function, const char* file, int line, const char* format, ...) {
  va_list args;
  va_start(args, format);
  emit(function, file, line, LogType::Info, format, args);
  va_end(args);
}

void Log::warning(const char* function, const char* file, int line, const char* format, ...) {
  va_list args;
  va_start(args, format);
  emit(function, file, line, LogType::Warning, format, args);
  va_end(args);
}

void Log::error(const char* function, const char* file, int line, const char* format, ...) {
  va_list args;
  va_start(args, format);
  emit(function, file, line, LogType::Error, format, args);
  va_end(args);
}

void Log::fatal(const char* function, const char* file, int line, const char* format, ...) {
  va_list args;
  va_start(args, format);
  emit(function, file, line, LogType::Fatal, format, args);
  va_end(args);
  // Reached when the sink returns or there is none; the default handler has by then raised the
  // same text itself.
  throw std::runtime_error(logBuffer);
}

void Log::assertFailed(const char* function, const char* file, int line) {
  // The text is empty because the condition is written separately, by writeAssertionText().
  if (sink) sink(function, file, line, LogType::Assert, "");
  throw std::runtime_error("assertion failed");
}

void defaultLogHandler(const char* function, const char* file, int line, LogType type, const char* text) {
  switch (type) {
    case LogType::Verbose:
      std::cout << "SRE Verbose: " << locationHeader(function, file, line) << text << std::endl;
      break;
    case LogType::Warning:
      std::cout << "SRE Warning: " << locationHeader(function, file, line) << text << std::endl;
      break;
    case LogType::Error:
      std::cerr << "SRE Error: " << locationHeader(function, file, line) << std::flush;
      std::cout << text << std::endl;
      break;
    case LogType::Fatal: {
      // Saving the recording may log in turn, which reuses the shared
      // buffer: keep the text first.
      std::string message(text);
      saveRecording();
      std::cerr << "SRE Error: " << locationHeader(function, file, line) << std::flush;
      throw std::runtime_error(message);
    }
    case LogType::Assert:
      saveRecording();
      std::cerr << " in: " << locationHeader(function, file, line) << std::flush;
      throw std::runtime_error("assertion failed");
    case LogType::Info:
    default:
      std::cout << text << std::endl;
      break;
  }
}

namespace detail {
// Ends without a line break, so that the default handler's " in: " and location can complete the
// line: "assertion `n > 0' failed in: a.cpp:12 in f()".
void writeAssertionText(const char* condition) {
  std::cerr << "assertion `" << condition << "' failed" << std::flush;
}
}  // namespace detail

}  // namespace sre
