/*
 * Checks the logging macros and the default handler by diverting their output. LogCapture replaces
 * the sink and so sees the separate parts of an entry, while StreamCapture leaves the sink alone
 * and collects what reaches the standard streams. Both put the earlier state back in their
 * destructors, so they have to live through the calls under test.
 */
#include <gtest/gtest.h>

#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "log_capture.h"
#include "sre/Log.hpp"

namespace {

// Swaps standard output and standard error for string streams.
class StreamCapture {
 public:
  // rdbuf with an argument returns the buffer used until then. The string streams are declared
  // before the saved pointers, so they already exist when these initialisers run.
  StreamCapture() : out(std::cout.rdbuf(outText.rdbuf())), err(std::cerr.rdbuf(errText.rdbuf())) {}
  // This body runs before the members are destroyed, so the standard streams are not left pointing
  // at dead buffers.
  ~StreamCapture() {
    std::cout.rdbuf(out);
    std::cerr.rdbuf(err);
  }
  std::ostringstream outText;
  std::ostringstream errText;

 private:
  std::streambuf* out;
  std::streambuf* err;
};

}  // namespace

TEST(Log, LongTextsArriveCutTo1023Characters) {
  LogCapture log;
  std::string text(2000, 'x');
  LOG_INFO("%s", text.c_str());
  ASSERT_EQ(log.entries.size(), 1u);
  EXPECT_EQ(log.entries[0].text.size(), 1023u);
  EXPECT_EQ(log.entries[0].type, sre::LogType::Info);
}

TEST(Log, EntriesNameTheReportingFunction) {
  LogCapture log;
  LOG_WARNING("value %d", 7);
  ASSERT_EQ(log.entries.size(), 1u);
  // Google Test turns the body of a TEST into a method called TestBody.
  EXPECT_EQ(log.entries[0].function, "TestBody");
  EXPECT_EQ(log.entries[0].text, "value 7");
}

TEST(Log, DefaultHandlerSplitsErrorsBetweenTheStreams) {
  StreamCapture streams;
  sre::defaultLogHandler("startEventLoop", "a/b.cpp", 12, sre::LogType::Error, "bad thing");
  EXPECT_EQ(streams.errText.str(), "SRE Error: a/b.cpp:12 in startEventLoop()\n");
  EXPECT_EQ(streams.outText.str(), "bad thing\n");
}

TEST(Log, DefaultHandlerWritesEachLevelItsWay) {
  StreamCapture streams;
  // Info writes its text alone; Verbose and Warning put a header line first.
  sre::defaultLogHandler("f", "x.cpp", 3, sre::LogType::Verbose, "v");
  sre::defaultLogHandler("f", "x.cpp", 4, sre::LogType::Info, "i");
  sre::defaultLogHandler("f", "x.cpp", 5, sre::LogType::Warning, "w");
  EXPECT_EQ(streams.outText.str(), "SRE Verbose: x.cpp:3 in f()\nv\ni\nSRE Warning: x.cpp:5 in f()\nw\n");
  EXPECT_EQ(streams.errText.str(), "");
}

TEST(Log, FatalRaisesWithTheText) {
  StreamCapture streams;
  try {
    LOG_FATAL("Cannot do %s", "this");
    FAIL() << "no error raised";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), "Cannot do this");
  }
  EXPECT_NE(streams.errText.str().find("SRE Error: "), std::string::npos);
}

TEST(Log, FailedAssertionWritesTheConditionAndRaises) {
  StreamCapture streams;
  int index = 3;
  try {
    LOG_ASSERT(index < 2);
    FAIL() << "no error raised";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), "assertion failed");
  }
  std::string err = streams.errText.str();
  // Searching backwards from position 0 can match only at the start, which makes this a prefix
  // test.
  EXPECT_EQ(err.rfind("assertion `index < 2' failed in: ", 0), 0u) << err;
  EXPECT_NE(err.find(" in TestBody()\n"), std::string::npos) << err;
}
