// The log of the rendering layer: six levels, printf-style entries and one
// process-wide sink.
//
// Every entry is handed to `Log::sink` as (reporting function, source path,
// line, level, text).  The default handler writes to the standard streams;
// fatal entries and failed assertions first save an event recording in
// progress and then raise std::runtime_error.  Information, warnings and
// errors let the operation go on.
#pragma once

#include <functional>

namespace sre {

enum class LogType : int {
  Verbose = 0,
  Info = 1,
  Warning = 2,
  Error = 3,
  Fatal = 4,
  Assert = 5,
};

class Log {
 public:
  using Sink = std::function<void(const char* function, const char* file, int line, LogType type,
                                  const char* text)>;

  // Receives every entry; holds defaultLogHandler from program start.
  static Sink sink;

  // The text is formatted into one buffer of 1024 bytes shared by all
  // entries: a longer text arrives cut to 1023 characters.
  static void info(const char* function, const char* file, int line, const char* format, ...)
      __attribute__((format(printf, 4, 5)));
  static void warning(const char* function, const char* file, int line, const char* format, ...)
      __attribute__((format(printf, 4, 5)));
  static void error(const char* function, const char* file, int line, const char* format, ...)
      __attribute__((format(printf, 4, 5)));
  // Never returns: when the sink does not raise, the entry raises itself.
  [[noreturn]] static void fatal(const char* function, const char* file, int line, const char* format, ...)
      __attribute__((format(printf, 4, 5)));
  [[noreturn]] static void assertFailed(const char* function, const char* file, int line);
};

// Standard streams; Fatal and Assert raise std::runtime_error with the text
// (or "assertion failed") after saving a recording of the window object.
void defaultLogHandler(const char* function, const char* file, int line, LogType type, const char* text);

}  // namespace sre

#define LOG_INFO(...) ::sre::Log::info(__func__, __FILE__, __LINE__, __VA_ARGS__)
#define LOG_WARNING(...) ::sre::Log::warning(__func__, __FILE__, __LINE__, __VA_ARGS__)
#define LOG_ERROR(...) ::sre::Log::error(__func__, __FILE__, __LINE__, __VA_ARGS__)
#define LOG_FATAL(...) ::sre::Log::fatal(__func__, __FILE__, __LINE__, __VA_ARGS__)

// Writes "assertion `<condition>' failed" to standard error (no end of
// line; the handler completes it with " in: " and the location) and ends
// the operation through the assertion level of the log.
#define LOG_ASSERT(condition)                                                        \
  do {                                                                               \
    if (!(condition)) {                                                              \
      ::sre::detail::writeAssertionText(#condition);                                 \
      ::sre::Log::assertFailed(__func__, __FILE__, __LINE__);                        \
    }                                                                                \
  } while (false)

namespace sre::detail {
void writeAssertionText(const char* condition);
}
