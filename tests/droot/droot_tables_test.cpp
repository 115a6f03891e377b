// Double-root tables and the DOUBLE-ROOT command: entry, the capacity and
// storage checks, the POLE and CONT settings, sorting and indexing at RETU,
// the reset, and the refusal of settings that make the mapping degenerate.
#include <string>

#include "droot/droot.h"
#include "droot/droot_fixture.h"

namespace {

// Second line of the two-line refusals: the tests join it directly after a ";\n", which is why it
// has no leading plus signs.
const std::string kNotStored = "ELEMENT DATA NOT STORED+++";
const std::string kBadElement = "+++ILLEGAL OR MISSING PARAMETERS IN DROOT+++";
// Answers a refused module setting, whereas kBadElement answers a refused data line. Neither text
// contains the other, so a search for one cannot match the other.
const std::string kBadSetting = "+++ILLEGAL OR MISSING PARAMETERS+++";

TEST_F(DrootTest, StartSettingsGiveOneControlPointAndOnePolynomialTerm) {
  droot("DRAI\n0 0 10 0\n");
  ASSERT_EQ(droot_count(), 1);
  const DrootElement& e = droot_element(1);
  EXPECT_EQ(e.kind, kDrootDrain);
  EXPECT_EQ(e.ncp, 1);
  EXPECT_EQ(e.npoly, 1);
  EXPECT_EQ(e.npole, 0);
  EXPECT_EQ(e.layer, 1);
  EXPECT_EQ(e.z1, PointSp(0, 0));
  EXPECT_EQ(e.z2, PointSp(10, 0));
  EXPECT_FLOAT_EQ(e.pole_radius, 1.0f);  // (1 - 0.5) * 2
  EXPECT_EQ(droot_control_count(), 1);
}

// Each kind reads its own values after the four coordinates: a crack transmissivity, width and
// porosity, a canal its head, a leaky wall resistance, width and porosity. The zero checks show
// that a value did not land in another kind's column.
TEST_F(DrootTest, KindValuesGoToTheirColumns) {
  droot("CRAC\n0 0 10 0 2.5 0.1 0.25\nCANA\n0 1 10 1 12\nLEAK\n0 2 10 2 40 0.2 0.35\nIMPE\n0 3 10 3\n");
  ASSERT_EQ(droot_count(), 4);
  const DrootElement& crack = droot_element(1);
  EXPECT_EQ(crack.kind, kDrootCrack);
  EXPECT_FLOAT_EQ(crack.transmissivity, 2.5f);
  EXPECT_FLOAT_EQ(crack.width, 0.1f);
  EXPECT_FLOAT_EQ(crack.porosity, 0.25f);
  EXPECT_EQ(crack.head, 0.0f);
  const DrootElement& canal = droot_element(2);
  EXPECT_FLOAT_EQ(canal.head, 12.0f);
  EXPECT_EQ(canal.transmissivity, 0.0f);
  // Canals, drains and walls keep the entry's width and porosity.
  EXPECT_FLOAT_EQ(canal.width, 1.0f);
  EXPECT_FLOAT_EQ(canal.porosity, 0.3f);
  const DrootElement& leaky = droot_element(3);
  EXPECT_FLOAT_EQ(leaky.resistance, 40.0f);
  EXPECT_FLOAT_EQ(leaky.width, 0.2f);
  EXPECT_FLOAT_EQ(leaky.porosity, 0.35f);
  EXPECT_EQ(droot_element(4).kind, kDrootImpermeable);
}

// The example of entry order against sorted order.
TEST_F(DrootTest, ReturnSortsByLayerThenKindAndIndexesTheGroups) {
  // Entered as wall, canal, crack, crack over layers 2, 1, 1, 2, so both sort keys have to move
  // something. Labels are typed with underscores and come back with blanks.
  droot("LAYE 2\nIMPE\n0 0 10 0 3 [wall_2]\nLAYE 1\nCANA\n0 0 10 0 5 2 [canal_1]\nCRAC\n0 0 10 0 1 1 0.3 4 "
        "[crack_1]\nLAYE 2\nCRAC\n0 5 10 5 1 1 0.3 [crack_2]\n");
  ASSERT_EQ(droot_count(), 4);
  struct Expected {
    int layer, kind, ncp;
    const char* label;
  } expected[] = {{1, kDrootCrack, 4, "[crack 1]"},
                  {1, kDrootCanal, 2, "[canal 1]"},
                  {2, kDrootCrack, 1, "[crack 2]"},
                  {2, kDrootImpermeable, 3, "[wall 2]"}};
  // Running start of each element's polynomial terms in sorted order. Without poles an element has
  // as many terms as control points, so counts 4, 2, 1, 3 give starts 1, 5, 7, 8 and a total of
  // 10.
  int poly_first = 1;
  for (int n = 1; n <= 4; ++n) {
    SCOPED_TRACE(n);
    const DrootElement& e = droot_element(n);
    EXPECT_EQ(e.layer, expected[n - 1].layer);
    EXPECT_EQ(e.kind, expected[n - 1].kind);
    EXPECT_EQ(e.ncp, expected[n - 1].ncp);
    // The label is compared only over the expected length, because droot_label gives a fixed-width
    // field rather than a trimmed string.
    EXPECT_EQ(std::string(droot_label(n)).substr(0, std::string(expected[n - 1].label).size()), expected[n - 1].label);
    EXPECT_EQ(e.poly_first, poly_first);
    EXPECT_EQ(e.pole_first, 1);
    poly_first += e.npoly;
  }
  // Arguments are kind, then layer. Kind 1 is the crack, 2 the canal and 5 the impermeable wall,
  // and the firsts are element numbers counted from 1.
  EXPECT_EQ(droot_group_first(1, 1), 1);
  EXPECT_EQ(droot_group_first(2, 1), 2);
  EXPECT_EQ(droot_group_first(1, 2), 3);
  EXPECT_EQ(droot_group_first(5, 2), 4);
  EXPECT_EQ(droot_group_count(1, 2), 1);
  EXPECT_EQ(droot_group_count(5, 2), 1);
  // A group without elements has count 0, so a loop over first to first + count does nothing.
  EXPECT_EQ(droot_group_count(3, 1), 0);
  EXPECT_EQ(droot_poly_total(), 10);
  EXPECT_EQ(droot_pole_total(), 0);
  EXPECT_EQ(droot_control_count(), 10);
}

// RETU after elements were added sorts them and zeroes every coefficient
// (the new elements contribute nothing until the next solution); RETU with
// nothing added keeps the coefficients, so that leaving the module keeps
// the solution.
TEST_F(DrootTest, ReturnKeepsEntryOrderWithinAGroupAndZeroesTheCoefficients) {
  droot("POLE 2 1\nCONT 3\nDRAI\n0 0 1 0\n0 1 1 1\nCRAC\n0 2 1 2 1 1 0.3\n");
  ASSERT_EQ(droot_count(), 3);
  // The crack was entered last but its kind sorts first; the two drains keep their entry order
  // behind it.
  EXPECT_EQ(droot_element(1).kind, kDrootCrack);
  EXPECT_EQ(droot_element(2).z1, PointSp(0, 0));
  EXPECT_EQ(droot_element(3).z1, PointSp(0, 1));
  // Each element: 1 polynomial term, 2 poles of order 1.
  EXPECT_EQ(droot_element(3).pole_first, 5);
  EXPECT_EQ(droot_pole_total(), 6);
  for (int i = 1; i <= droot_poly_total(); ++i) droot_poly_coef_set(i, 1.0f);
  for (int i = 1; i <= droot_pole_total(); ++i) droot_pole_coef_set(i, PointSp(1.0f, 0.0f));
  // Enters the module and returns at once, with nothing added, so the ones set above must survive.
  droot("");
  EXPECT_EQ(droot_poly_coefs(1)[0], 1.0f);
  EXPECT_EQ(droot_pole_coefs(3, 2)[0], PointSp(1.0f, 0.0f));
  droot("DRAI\n0 5 1 5\n");
  ASSERT_EQ(droot_count(), 4);
  EXPECT_EQ(droot_poly_coefs(1)[0], 0.0f);
  EXPECT_EQ(droot_poly_coefs(3)[0], 0.0f);
  EXPECT_EQ(droot_pole_coefs(3, 2)[0], PointSp());
}

// Every case starts from a reset, so a line without a count takes the start setting of one control
// point. A count that is not a number refuses the whole line instead of falling back to that
// setting.
TEST_F(DrootTest, LabelAndCountParsing) {
  struct Case {
    const char* line;
    bool stored;
    int ncp;
    const char* label;
  } cases[] = {
      {"0 0 10 0 [only_label]", true, 1, "[only label]"},
      {"0 0 10 0 5 [five]", true, 5, "[five]"},
      {"0 0 10 0 5", true, 5, ""},
      {"0 0 10 0 abc", false, 0, ""},
      {"0 0 10", false, 0, ""},
      {"0 0 10 x", false, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    reset_droot();
    const std::string out = droot(std::string("DRAI\n") + c.line + "\n");
    ASSERT_EQ(droot_count(), c.stored ? 1 : 0);
    EXPECT_EQ(has(out, kBadElement), !c.stored);
    if (!c.stored) continue;
    EXPECT_EQ(droot_element(1).ncp, c.ncp);
    const std::string label(droot_label(1));
    // An element without a label holds 16 zero characters, not blanks and not an empty string.
    if (*c.label)
      EXPECT_EQ(label.substr(0, std::string(c.label).size()), c.label);
    else
      EXPECT_EQ(label, std::string(16, '\0'));
  }
}

// The blank line costs one message but does not leave the canal level: the data line after it is
// still stored.
TEST_F(DrootTest, CommentLinesAreIgnoredAndBlankLinesRefused) {
  const std::string out = droot("CANA\n* just a comment\n\n0 0 1 0 3\n");
  EXPECT_EQ(occurrences(out, kBadElement), 1);
  EXPECT_EQ(droot_count(), 1);
}

// Two poles of order 1 have one real unknown each, so CONT 3 leaves 3 - 2 = 1 polynomial term.
TEST_F(DrootTest, OnePoleBecomesTwoAndIsKept) {
  std::string out = droot("POLE 1 1\nCONT 3\nCRAC\n0 0 10 0 1 1 0.3\n");
  EXPECT_TRUE(has(out, "+++THE NUMBER OF POLES MUST BE AT LEAST 2+++\n"));
  ASSERT_EQ(droot_count(), 1);
  EXPECT_EQ(droot_element(1).npole, 2);
  EXPECT_EQ(droot_element(1).npoly, 1);
  // The module's setting became 2: a second element needs no new POLE, and
  // a refused element also turns 1 into 2.
  out = droot("POLE 1 1\nCONT 1\nDRAI\n0 0 1 0\nCONT 3\nDRAI\n0 1 1 1\n");
  EXPECT_TRUE(has(out, "+++NUMBER*ORDER OF POLES TOO HIGH FOR GIVEN NUMBER OF CONTROL POINTS;\n" + kNotStored));
  ASSERT_EQ(droot_count(), 2);
  EXPECT_EQ(droot_element(2).npole, 2);
}

// Outer poles take one real unknown per order and inner poles two, together 2 * order * (poles -
// 1). With 3 poles of order 2 that is 8, and one polynomial term makes the minimum 9. The count on
// a data line is held to the same minimum: 8 is refused, 9 stored.
TEST_F(DrootTest, PoleChecksReportInOrderAndKeepTheValues) {
  std::string out = droot("CONT 8\nPOLE 3 2\n");
  EXPECT_TRUE(has(out, "POLE 3 2\n+++THE NUMBER OF CONTROL POINTS MUST BE >=     9  ; IT IS     8 +++\n"));
  out = droot("POLE 3 2\nCRAC\n0 0 10 0 1 1 0.3 8\n0 0 10 0 1 1 0.3 9\n");
  EXPECT_TRUE(has(out, "+++NUMBER*ORDER OF POLES TOO HIGH FOR GIVEN NUMBER OF CONTROL POINTS;\n" + kNotStored));
  ASSERT_EQ(droot_count(), 1);
  const DrootElement& e = droot_element(1);
  EXPECT_EQ(e.npoly, 1);
  EXPECT_EQ(e.npole, 3);
  EXPECT_EQ(e.order, 2);
  EXPECT_EQ(e.ncp - e.npoly, 8);

  out = droot("POLE 2 11\n");
  EXPECT_TRUE(has(out, "+++MAXIMUM ORDER OF POLES (10) EXCEEDED; TRY AGAIN+++\n"));
  // Two poles of order 11 take 2 * 11 * 1 = 22 unknowns, so 23 control points are the fewest that
  // leave a polynomial term.
  out = droot("CONT 23\nDRAI\n0 5 1 5\n");
  ASSERT_EQ(droot_count(), 2);
  EXPECT_EQ(droot_element(2).order, 11);  // kept as entered
  EXPECT_EQ(droot_element(2).npoly, 1);
}

// Without poles every control point is a polynomial term, so the counts 10 and 9 lie on either
// side of the limit.
TEST_F(DrootTest, PolynomialTermLimitIsNine) {
  std::string out = droot("DRAI\n0 0 1 0 10\n");
  EXPECT_TRUE(has(out, "+++MAXIMUM ORDER (9) OF POLYNOMIAL EXCEEDED; ELEMENT DATA NOT STORED+++\n"));
  EXPECT_EQ(droot_count(), 0);
  droot("DRAI\n0 0 1 0 9\n");
  ASSERT_EQ(droot_count(), 1);
  EXPECT_EQ(droot_element(1).npoly, 9);
}

TEST_F(DrootTest, EleventhElementIsRefusedWithTheCapacityInFourColumns) {
  // Nine terms is the most an element may have, so ten elements also make the largest demand on
  // the polynomial storage, and the refusal of the eleventh must come from the element count.
  std::string lines = "CONT 9\nDRAI\n";
  for (int n = 0; n < 11; ++n) lines += "0 " + std::to_string(n) + " 1 " + std::to_string(n) + "\n";
  const std::string out = droot(lines);
  EXPECT_TRUE(has(out, "+++MAXIMUM NUMBER (  10) OF DOUBLE ROOT ELEMENTS EXCEEDED;\n" + kNotStored));
  EXPECT_EQ(droot_count(), 10);
  EXPECT_EQ(droot_poly_total(), 90);  // ten elements of nine terms fit
}

TEST_F(DrootTest, PoleStorageIsRefusedBeyondItsLimitAndFreedByReset) {
  // Each element needs 5 * 10 = 50 pole coefficients and 2 * 10 * 4 + 1 = 81 control points. The
  // first fits; the second would bring the total to 100 and is refused.
  std::string out = droot("POLE 5 10\nCONT 81\nDRAI\n0 0 1 0\n0 1 1 1\n");
  EXPECT_TRUE(
      has(out, "+++TOTAL RESERVED STORAGE FOR POLE EXPANSION COEFFICIENTS EXCEEDED;\n" + kNotStored));
  ASSERT_EQ(droot_count(), 1);
  EXPECT_EQ(droot_pole_total(), 50);
  out = droot("RESE\nYES\nDRAI\n0 1 1 1\n");
  EXPECT_FALSE(has(out, "EXCEEDED"));
  ASSERT_EQ(droot_count(), 1);
  EXPECT_EQ(droot_element(1).pole_first, 1);
}

TEST_F(DrootTest, ResetAnsweredNoKeepsTheTables) {
  droot("DRAI\n0 0 1 0\n");
  // RESE takes the next input line as its answer, so the NO must directly follow it.
  droot("RESE\nNO\n");
  EXPECT_EQ(droot_count(), 1);
}

// The radius and the tolerance go back to their defaults with the tables, while DELT is a module
// setting and survives RESE. The fixture's reset is the one that restores DELT between tests.
TEST_F(DrootTest, ResetRestoresTheTableDefaultsButNotTheModuleSettings) {
  droot("RAD 3\nTOL 0.01\nDELT 0.25\nLEAK\n0 0 1 0 5 0.5 0.1 [x]\n");
  droot("RESE\nY\n");
  EXPECT_EQ(droot_count(), 0);
  EXPECT_FLOAT_EQ(droot_radius(), 2.0f);
  EXPECT_FLOAT_EQ(droot_tol(), 0.001f);
  // Read while the count is 0: the slot must already hold the defaults, since a later drain or
  // canal keeps the width and porosity it finds there.
  const DrootElement& slot = droot_element(1);
  EXPECT_FLOAT_EQ(slot.width, 1.0f);
  EXPECT_FLOAT_EQ(slot.porosity, 0.3f);
  EXPECT_EQ(slot.resistance, 0.0f);
  EXPECT_EQ(std::string(droot_label(1)), std::string(16, '\0'));
  droot("DRAI\n0 0 1 0\n");
  EXPECT_FLOAT_EQ(droot_element(1).pole_radius, 0.75f * 2.0f);  // DELT 0.25 stayed
}

TEST_F(DrootTest, AnElementLevelTakesModuleCommands) {
  // POLE, CONT and CANA are typed where a drain's coordinates are expected. They must act as
  // commands and not be refused as bad data, and the drain level left without data stores nothing.
  const std::string out = droot("DRAI\nPOLE 2 1\nCONT 3\nCANA\n0 0 1 0 4\n");
  EXPECT_FALSE(has(out, "ILLEGAL"));
  ASSERT_EQ(droot_count(), 1);
  EXPECT_EQ(droot_element(1).kind, kDrootCanal);
  EXPECT_EQ(droot_element(1).npole, 2);
}

// The switch outlives the RETU that ends the first run, so drawing after leaving the module still
// shows the poles; entering the module again clears it.
TEST_F(DrootTest, PoleDrawingLastsUntilTheNextEntry) {
  droot("PDRAW\n");
  EXPECT_TRUE(droot_pole_draw());
  core_run("DROO\nCOMM\nRETU\n");
  EXPECT_FALSE(droot_pole_draw());
}

TEST_F(DrootTest, UnknownWordsAndUnreadableValuesAreIllegalCommands) {
  const std::string out = droot("FOO\nRAD x\n");
  // A value that cannot be read counts as an illegal command, unlike a readable one out of range,
  // which gets kBadSetting.
  EXPECT_EQ(occurrences(out, "+++ILLEGAL COMMAND IN DROOT+++\n"), 2);
  EXPECT_FLOAT_EQ(droot_radius(), 2.0f);
}

// Settings that would make the mapping degenerate are refused and the
// setting keeps its value.
TEST_F(DrootTest, DegenerateSettingsAreRefused) {
  struct Case {
    // The bounds themselves are refused too. The pole radius is (1 - DELT) * RAD: with RAD 2, DELT
    // 0 would put the poles on the circle itself, DELT 1 at its centre, and -0.5 outside it at 3.
    const char* line;
  } cases[] = {{"RAD 0"}, {"RAD -2"}, {"TOL 0.5"}, {"TOL 0.7"}, {"TOL 0"}, {"TOL -0.1"},
               {"DELT 0"}, {"DELT 1"},  {"DELT -0.5"}, {"DELT 1.5"}, {"POLE -1 2"}, {"POLE 3 0"},
               {"POLE 3 -2"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    reset_droot();
    const std::string out = droot(std::string(c.line) + "\nCONT 9\nDRAI\n0 0 1 0\n");
    // The message must directly follow the echoed command, which shows that the setting was
    // refused on entry and not later by the element.
    EXPECT_TRUE(has(out, std::string(c.line) + "\n" + kBadSetting + "\n"));
    EXPECT_FLOAT_EQ(droot_radius(), 2.0f);
    EXPECT_FLOAT_EQ(droot_tol(), 0.001f);
    ASSERT_EQ(droot_count(), 1);
    EXPECT_EQ(droot_element(1).npole, 0);
    EXPECT_EQ(droot_element(1).order, 1);
    EXPECT_FLOAT_EQ(droot_element(1).pole_radius, 1.0f);
  }
}

TEST_F(DrootTest, AcceptedSettingsTakeEffect) {
  droot("RAD 4\nTOL 0.01\nDELT 0.25\nDRAI\n0 0 1 0\n");
  EXPECT_FLOAT_EQ(droot_radius(), 4.0f);
  EXPECT_FLOAT_EQ(droot_tol(), 0.01f);
  // (1 - 0.25) * 4 = 3, so both new settings enter the pole radius.
  EXPECT_FLOAT_EQ(droot_element(1).pole_radius, 3.0f);
}

TEST_F(DrootTest, DegenerateElementsAreRefused) {
  const std::string out =
      droot("DRAI\n3 3 3 3\nCRAC\n0 0 1 0 0 1 0.3\n0 0 1 0 -1 1 0.3\nLEAK\n0 0 1 0 0 1 0.3\n");
  // One refusal per data line: coinciding ends, for which the mapping would divide by z2 - z1 = 0,
  // then zero and negative transmissivity, then zero resistance.
  EXPECT_EQ(occurrences(out, kBadElement), 4);
  EXPECT_EQ(droot_count(), 0);
}

TEST_F(DrootTest, HugePoleCountsAreRefusedWithoutOverflow) {
  // The largest integer a command takes: the products of poles and order
  // would overflow an int.
  const std::string out = droot("POLE 99999999 2\nDRAI\n0 0 1 0 9\n");
  // The count is printed in six columns. The minimum here, 2 * 2 * 99999998 + 1 = 399999993, has
  // nine digits, so the field is filled with stars.
  EXPECT_TRUE(has(out, "+++THE NUMBER OF CONTROL POINTS MUST BE >=******  ; IT IS     1 +++"));
  EXPECT_TRUE(has(out, "+++NUMBER*ORDER OF POLES TOO HIGH"));
  EXPECT_EQ(droot_count(), 0);
}

TEST_F(DrootTest, LayerCommandSetsTheModuleAndCurrentLayer) {
  const std::string out = droot("LAYE 3\nDRAI\n0 0 1 0\n");
  // Each pair of backslashes is one in the transcript, so the banner opens with three. The layer
  // is right-aligned in four columns.
  EXPECT_TRUE(has(out, "\\\\\\  Module=DOUBLE-ROOT; Layer=   3   Level=1    Routine=INPUT           ///"));
  ASSERT_EQ(droot_count(), 1);
  EXPECT_EQ(droot_element(1).layer, 3);
}

}  // namespace
