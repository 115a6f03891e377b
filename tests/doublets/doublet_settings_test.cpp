// The reconciliation of order, overspecification and control points of the
// DOUBLET command, from the settings at start.
#include <string>
#include <vector>

#include "doublets/doublet_fixture.h"

namespace {

// One call on the settings. A letter other than these three matches no branch of the loop below,
// so the step would be skipped silently.
struct Step {
  char word;  // 'O' ORDE, 'V' OVER, 'C' CONT
  int value;
};

// The three numbers are the state after the last step, while messages joins the output of all the
// steps in the order they ran. An empty string means that no step may print anything.
struct Case {
  const char* name;
  std::vector<Step> steps;
  int order, overspec, control;
  std::string messages;
};

// Printed when the control points asked for fall below a new order: with 3 from CONT, ORDE 5
// raises them to 5.
const std::string kA5 =
    "+++ CONTROLPOINTS CANNOT BE SET LOWER THAN ORDER +++\n"
    "+++      VALUE FOR CONTROLPOINTS SET TO  5       +++\n";

// The caller's values_line shows the values that disagreed and must bring its own newline; d, e
// and f are the order, overspecification and control points printed as the outcome.
std::string message_b(const char* values_line, int d, int e, int f) {
  // Pads to two characters so that the columns hold: 6 becomes " 6", 12 stays "12".
  auto i2 = [](int v) { return (v < 10 ? " " : "") + std::to_string(v); };
  return std::string("+++ CONTROLPOINTS NOT EQUAL TO ORDER * OVERSPEC +++\n") + values_line +
         "+++        VALUE FOR ORDER SET TO " + i2(d) + "            +++\n" +
         "+++      VALUE FOR OVERSPEC SET TO " + i2(e) + "           +++\n" +
         "+++    VALUE FOR CONTROLPOINTS SET TO " + i2(f) + "        +++\n";
}

class DoubletSettings : public DoubletTest {};

TEST_F(DoubletSettings, OrderOverspecificationAndControlPointsAreReconciled) {
  // The message can show values that the storage limits then lower. CONT 24 followed by ORDE 2
  // reports 2 * 12 = 24, then the overspecification is cut to 4 and the control points end at 2 *
  // 4 = 8.
  const Case cases[] = {
      {"ORDE 3 without CONT", {{'O', 3}}, 3, 4, 12, ""},
      {"OVER 2 without CONT", {{'V', 2}}, 6, 2, 12, ""},
      {"CONT 24 alone", {{'C', 24}}, 6, 4, 24, ""},
      {"CONT 10 alone",
       {{'C', 10}},
       6,
       1,
       6,
       message_b("+++           10   !=    6  *  4                +++\n", 6, 1, 6)},
      {"CONT 3 then ORDE 5",
       {{'C', 3}, {'O', 5}},
       5,
       1,
       5,
       message_b("+++            3   !=    6  *  4                +++\n", 3, 1, 3) + kA5},
      {"ORDE 4 then CONT 8: overspecification fitted",
       {{'O', 4}, {'C', 8}},
       4,
       2,
       8,
       message_b("+++            8   !=    4  *  4                +++\n", 4, 2, 8)},
      {"OVER 2 then CONT 8: order fitted",
       {{'V', 2}, {'C', 8}},
       4,
       2,
       8,
       message_b("+++            8   !=    6  *  2                +++\n", 4, 2, 8)},
      {"ORDE 3, OVER 2, CONT 6: all agree", {{'O', 3}, {'V', 2}, {'C', 6}}, 3, 2, 6, ""},
      {"ORDE 3, OVER 2, CONT 12: the overspecification given yields",
       {{'O', 3}, {'V', 2}, {'C', 12}},
       3,
       4,
       12,
       message_b("+++           12   !=    3  *  2                +++\n", 3, 4, 12)},
      {"CONT 12, ORDE 3, OVER 4 meets the target", {{'C', 12}, {'O', 3}, {'V', 4}}, 3, 4, 12,
       message_b("+++           12   !=    6  *  4                +++\n", 6, 2, 12)},
      // Beyond the storage of a doublet.
      {"ORDE 9", {{'O', 9}}, 6, 4, 24, "+++ORDER OF DOUBLETS MUST BE 1 TO  6; IT IS SET TO  6+++\n"},
      {"OVER 0", {{'V', 0}}, 6, 1, 6, "+++OVERSPECIFICATION OF DOUBLETS MUST BE 1 TO  4; IT IS SET TO  1+++\n"},
      {"CONT 30",
       {{'C', 30}},
       6,
       4,
       24,
       "+++CONTROLPOINTS OF A DOUBLET CANNOT EXCEED 24; VALUE SET TO 24+++\n"},
      {"CONT 24 then ORDE 2: the target asks for overspecification 12",
       {{'C', 24}, {'O', 2}},
       2,
       4,
       8,
       message_b("+++           24   !=    2  *  4                +++\n", 2, 12, 24) +
           "+++OVERSPECIFICATION OF DOUBLETS MUST BE 1 TO  4; IT IS SET TO  4+++\n"},
      {"CONT 24 then OVER 1: the target asks for order 24",
       {{'C', 24}, {'V', 1}},
       6,
       1,
       6,
       message_b("+++           24   !=    6  *  1                +++\n", 24, 1, 24) +
           "+++ORDER OF DOUBLETS MUST BE 1 TO  6; IT IS SET TO  6+++\n"},
  };
  for (const Case& c : cases) {
    // Fresh settings for each case start at order 6 and overspecification 4, which is why CONT 24
    // alone is silent.
    DoubletElementSettings s;
    // Order matters, since a value given earlier is kept where possible: CONT 8 after ORDE 4 fits
    // the overspecification (8 / 4 = 2), but after OVER 2 it fits the order (8 / 2 = 4).
    for (const Step& step : c.steps) {
      if (step.word == 'O') doublet_settings_order(s, step.value);
      if (step.word == 'V') doublet_settings_overspec(s, step.value);
      if (step.word == 'C') doublet_reconcile_controls(s, step.value);
    }
    EXPECT_EQ(s.order, c.order) << c.name;
    EXPECT_EQ(s.overspec, c.overspec) << c.name;
    EXPECT_EQ(s.control, c.control) << c.name;
    // Holds even where a limit or a poor fit moved the control points away from the number asked
    // for, as with CONT 10, which ends at 6 * 1.
    EXPECT_EQ(s.control, s.order * s.overspec) << c.name;
    // Taking the output also empties it, so the next case starts without this one's messages.
    EXPECT_EQ(core_output_take(), c.messages) << c.name;
  }
}

}  // namespace
