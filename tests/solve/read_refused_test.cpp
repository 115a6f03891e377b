// A READ that fails leaves the model as it was.  A solution file of a model
// with an element of every family, on superblocks, is cut short at every
// record and made inconsistent in every section (a word of each section's
// head set to a count beyond every table, which is a NaN as a real); each
// such file is read over the model it was saved from and over another,
// smaller model.  A file that is refused leaves the heads, discharges and
// element counts of the model in memory exactly as they were; the good
// file is read whole all the same.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iomanip>
#include <ostream>
#include <string>
#include <vector>

#include "command/units.h"
#include "framework/core_state.h"
#include "framework/elements_fixture.h"
#include "framework/family.h"
#include "framework/field.h"
#include "linesinks/linesinks.h"
#include "plot/plot.h"
#include "positions/model_origin.h"
#include "records/record_layer.h"
#include "solve/solution_file.h"
#include "solve/solve.h"
#include "support/scratch_files.h"
#include "wells/wells.h"

namespace {

// Every family of the solution file: a zone and an aquitard, uniform flow,
// given, head-specified and transient wells, head and resistance
// line-sinks, a canal, an area element, given varels, a well-area element,
// a curvilinear string, density points; superblocks of 100 boxes.
constexpr const char* kEveryFamily =
    "AQUI\nGLOB\nPERM 20\nTHIC 100\nBASE -200\nPORO 0.25\nRETU\n"
    "POLY\nINPU LENS\n0 400\n0 700\n400 700\n400 400\nRETURN\nRETU\n"
    "AQUI\nPOLY LENS\nPERM 200 550 60\nRETU\n"
    "ATAR\nPOLY LENS\nRRES\n100 500 50\n300 600 60\nRETU\nRETU\n"
    "GIVE\nUNIF 0.5 0\nRETU\n"
    "REFE\n-2000 0 25\nRETU\n"
    "WELL\nGIVE\n300 -300 200 0.3 [pump_two]\nHEAD\n-300 300 24 0.3 [east]\nTWEL\n-100 -400\n500 0.3 0 0.2\nRETU\n"
    "LINE\nHEAD\n600 -200 600 200 22 [river]\nRESI\n-700 -600 -600 -500 2 22.5 1\nRETU\n"
    "DROO\nCANA\n-600 600 -500 700 23 5\nRETU\n"
    "AREL\nGIVE\n-900 -900 -800 -900 -800 -800 -900 -800 0.001\nRETU\n"
    "POLY\nINPU GQ\n700 700\n800 700\n800 800\n700 800\nRETURN\nRETU\n"
    "VARE\nPOLY GQ\nGIVE\n720 720 0.001\n780 780 0.002\nRETU\n"
    "POLY\nINPU WZ\n-500 -100\n-300 -100\n-300 100\n-500 100\nRETURN\nRETU\n"
    "WARE\nPOLY WZ\nWELL\n-400 0 100 0.3\nRESI 100\nBOUN 1\nRETU\nRETU\n"
    "STRI\nINPU riv\nCU\n-600 -700\n-500 -650\n-400 -700\nRETURN\nRETU\n"
    "CURE\nSTRI riv\nHEAD\nBOUNDARY\n-600 -700 24 1\n-400 -700 24 1\nRETURN\nRETU\n"
    "VDEN\nINPUT\n0 0 5 1010\n100 0 5 1020\n0 100 5 1015\nRETURN\nRETU\n"
    "WIND -1000 -1000 1000 1000\nSUPE\nXBOX 10\nRETU\nSOLV\n";

// Another model: two wells and a line-sink of its own.
constexpr const char* kOther =
    "AQUI\nPERM 5\nTHIC 30\nBASE 10\nRETU\nREFE\n-1500 200 40\nRETU\n"
    "WELL\nGIVE\n100 100 300 0.2 [other]\n-200 50 150 0.2\nRETU\n"
    "LINE\nHEAD\n-800 -800 -800 800 35\nRETU\nSOLV\n";

const PointDp kProbes[] = {{-200, -200}, {200, 550}, {500, 10}, {-100, 25}, {750, 750}, {-550, -690}, {1500, -900}};

// What must not move: heads and discharges at the probes, element counts.
struct State {
  std::vector<double> values;
  std::vector<int> counts;
  bool operator==(const State&) const = default;
};

void PrintTo(const State& s, std::ostream* os) {
  for (double v : s.values) *os << ' ' << std::setprecision(17) << v;
  *os << " |";
  for (int c : s.counts) *os << ' ' << c;
}

State state() {
  State s;
  for (PointDp z : kProbes) {
    s.values.push_back(field_head_dp(1, z));
    const PointDp w = field_discharge_dp(1, z);
    s.values.push_back(w.real());
    s.values.push_back(w.imag());
  }
  s.counts = {well_count(), linesink_count_get(), bn_polygon_count(), aquifer_layer_count()};
  return s;
}

// Where a section begins in the stream, and its name.
struct Mark {
  std::string name;
  long long at;
};

// The stream of the solution file as SAVE writes it, with the place where
// each part begins: the time header, each family's section, the grid
// settings, the settings block, the model origin and the superblock
// switch.  The last mark is the stream's end.
std::vector<Mark> stream_marks() {
  constexpr int kUnit = 43;
  EXPECT_EQ(unit_open(kUnit, "", UnitForm::unformatted, UnitStatus::scratch), 0);
  std::vector<Mark> marks;
  int error = 0;
  io_rec_begin(kIoWrite, kUnit, error);
  marks.push_back({"time header", io_rec_position()});
  time_header_transfer(kIoWrite, kUnit, error);
  for (const Family* f : family_solution_sections()) {
    marks.push_back({f->name, io_rec_position()});
    if (f->restart_io) f->restart_io(kIoWrite, kUnit, error);
  }
  marks.push_back({"grid settings", io_rec_position()});
  grid_header_transfer(kIoWrite, kUnit, error);
  marks.push_back({"settings block", io_rec_position()});
  io_solution_settings_transfer(kIoWrite, kUnit, error);
  marks.push_back({"model origin", io_rec_position()});
  PointDp origin = model_origin();
  model_origin_transfer(origin, kIoWrite, kUnit, error);
  marks.push_back({"superblock switch", io_rec_position()});
  sblock_switch_transfer(kIoWrite, kUnit, error);
  marks.push_back({"end", io_rec_position()});
  io_rec_end(kIoWrite, kUnit, error);
  EXPECT_EQ(error, 0);
  unit_close(kUnit);
  return marks;
}

// The place in the file of a byte of the stream: each record of the stream
// stands between its two count words.
std::size_t file_offset(long long at) {
  return static_cast<std::size_t>((at / kIoRecordBytes) * (kIoRecordBytes + 8) + 4 + at % kIoRecordBytes);
}

class ReadRefused : public ElementsTest, protected ScratchFiles {
 protected:
  ReadRefused() : ScratchFiles("tavro_read_refused_") {}

  void SetUp() override {
    ElementsTest::SetUp();
    core_run("SWIT\nOVER ON\nRETU\n");
    core_run(kEveryFamily);
    ASSERT_TRUE(sblock_in_use());
    ASSERT_NE(save("every.sol").find("SOLUTION FILE HAS BEEN WRITTEN"), std::string::npos);
    good_ = bytes("every.sol");
    marks_ = stream_marks();
    every_ = state();
    // The stream fills the file's records.
    const long long end = marks_.back().at;
    ASSERT_EQ(good_.size(), static_cast<std::size_t>((end + kIoRecordBytes - 1) / kIoRecordBytes) * (kIoRecordBytes + 8));
    ASSERT_GE(good_.size(), 3u * (kIoRecordBytes + 8)) << "a file of a few records at least";
    reset_all();
    core_run(kOther);
    other_ = state();
    ASSERT_NE(save("other.sol").find("SOLUTION FILE HAS BEEN WRITTEN"), std::string::npos);
    ASSERT_NE(other_, every_);
  }

  // READ of `file` over the model of `every.sol` (`over_every`) or the
  // other model: refused, with the model as it was.  Returns false when
  // the file was read whole (the model is then put back from its file).
  bool refused(const std::vector<char>& file, bool over_every, const std::string& what) {
    const State& before = over_every ? every_ : other_;
    // The model in memory, read from its file unless a refused READ left it.
    if (loaded_ != (over_every ? 1 : 0)) {
      EXPECT_NE(read(over_every ? "every.sol" : "other.sol").find("SOLUTION FILE HAS BEEN READ"), std::string::npos)
          << what;
      EXPECT_EQ(state(), before) << what << ": the model put back from its file";
      loaded_ = over_every ? 1 : 0;
    }
    write_bytes("bad.sol", file);
    const std::string out = read("bad.sol");
    if (out.find("SOLUTION FILE HAS BEEN READ") != std::string::npos) {
      loaded_ = -1;
      return false;
    }
    EXPECT_NE(out.find("+++I/O ERROR OCCURRED, PLEASE TRY AGAIN+++"), std::string::npos) << what << "\n" << out;
    EXPECT_EQ(state(), before) << what << (over_every ? ", over the model saved" : ", over another model") << "\n"
                               << out;
    return true;
  }

  std::vector<char> good_;
  std::vector<Mark> marks_;
  State every_, other_;
  // The model in memory: 1 that of every.sol, 0 the other, -1 another.
  int loaded_ = -1;
};

TEST_F(ReadRefused, AFileCutShortAtEveryRecordLeavesTheModel) {
  const std::size_t record = kIoRecordBytes + 8;
  for (std::size_t cut = 0; cut < good_.size(); cut += record / 2) {
    const std::vector<char> file(good_.begin(), good_.begin() + static_cast<std::ptrdiff_t>(cut));
    for (bool over_every : {true, false})
      EXPECT_TRUE(refused(file, over_every, "cut at byte " + std::to_string(cut))) << cut;
  }
  // The whole file reads, over either model.
  for (bool over_every : {true, false}) {
    EXPECT_FALSE(refused(good_, over_every, "the whole file"));
    EXPECT_EQ(state(), every_);
  }
}

TEST_F(ReadRefused, EverySectionMadeInconsistentLeavesTheModel) {
  // The first words of each part of the stream, one at a time: each part
  // has a word whose damage the read notices, and every damage noticed
  // leaves the model in memory as it was.
  constexpr int kWords = 8;
  for (std::size_t m = 0; m + 1 < marks_.size(); ++m) {
    const long long first = marks_[m].at, next = marks_[m + 1].at;
    if (next == first) continue;  // a part that holds nothing
    int noticed = 0;
    for (long long at = first; at < next && at < first + 4 * kWords; at += 4) {
      std::vector<char> file = good_;
      const char word[4] = {'\xff', '\xff', '\xff', '\x7f'};
      std::memcpy(&file[file_offset(at)], word, 4);
      const std::string what = marks_[m].name + ", word " + std::to_string((at - first) / 4);
      if (refused(file, true, what)) {
        ++noticed;
        EXPECT_TRUE(refused(file, false, what));
      }
    }
    EXPECT_GT(noticed, 0) << marks_[m].name << ": no damage to its first words is noticed";
  }
}

}  // namespace
