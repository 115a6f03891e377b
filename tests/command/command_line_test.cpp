// Tokenizing, keyword matching and the token readers.
#include <gtest/gtest.h>

#include <string>

#include "command/command_line.h"
#include "command/readers.h"

namespace {

// Positions in the table are the results the tests expect, counted from 1: AQUI is 1, HELP 3, SAVE
// 6, SWIT 17 and ITER 18. Inserting or moving a word shifts these numbers. The `$` ends the table.
constexpr const char* kTop =
    "AQUI GIVE HELP WELL AREL SAVE WIND GRID PLOT READ SOLV VIEW LAYO CHEC REFE TITL SWIT ITER $";
// Holds the one-letter word Y, and LU ahead of LOG; the one-letter test depends on both.
constexpr const char* kSwitchTable = "INPU MESS ERRO OUTP HELP LU LOG END PREF Y CALL BACK OVER RETU $";

// Tokens count from 1, and the loop stops at the first number that has none. The words are copied
// into strings, so a later line cannot change a result already returned.
std::vector<std::string> tokens_of(const std::string& line) {
  cmd_set_input_line(line);
  cmd_tokenize();
  std::vector<std::string> out;
  for (int i = 1; cmd_token_exists(i); ++i) out.emplace_back(cmd_token(i));
  return out;
}

// The flags are shared state that the next lookup changes, so their values are copied here beside
// the result.
struct Lookup {
  int result;
  bool missing, illegal, no_command;
};

// `n` is the token to look up. Flags left by an earlier lookup are cleared before matching, which
// lets the tests call this repeatedly in a loop.
Lookup lookup(const std::string& line, const char* table, int n = 1) {
  cmd_set_input_line(line);
  cmd_tokenize();
  cmd_clear_flags();
  Lookup l{};
  cmd_match_keyword(table, n, l.result);
  const CmdFlags& f = cmd_flags();
  l.missing = f.missing;
  l.illegal = f.illegal;
  l.no_command = f.no_command;
  return l;
}

class CommandLine : public ::testing::Test {
 protected:
  // The delimiter switch and the flags outlive a test, so a test that turned the switch off would
  // otherwise change how the next one splits at commas.
  void TearDown() override {
    cmd_set_usa_flag(true);
    cmd_clear_flags();
    cmd_flags().no_command = false;
  }
};

TEST_F(CommandLine, DelimitersFollowTheUsaSwitch) {
  using V = std::vector<std::string>;
  cmd_set_usa_flag(true);
  EXPECT_EQ(tokens_of("WELL 1,2"), (V{"WELL", "1", "2"}));
  EXPECT_EQ(tokens_of("  A=B(C)D,E  "), (V{"A", "B", "C", "D", "E"}));
  cmd_set_usa_flag(false);
  // With the switch off the comma stays inside the token, so `1,2` is one word instead of two.
  EXPECT_EQ(tokens_of("WELL 1,2"), (V{"WELL", "1,2"}));
}

TEST_F(CommandLine, CommentMarksEndTheLineOnlyAtATokenStart) {
  using V = std::vector<std::string>;
  EXPECT_EQ(tokens_of("WELL*X"), (V{"WELL*X"}));
  EXPECT_EQ(tokens_of("WELL *X"), (V{"WELL"}));
  EXPECT_EQ(tokens_of("WELL ;X"), (V{"WELL"}));
  EXPECT_FALSE(cmd_flags().no_command);
  EXPECT_EQ(tokens_of("  * all comment"), V{});
  EXPECT_TRUE(cmd_flags().no_command);
  // A line of comment only still has a start for token 1, the end mark, and 0 after it.
  EXPECT_EQ(cmd_token_start(1), 1);
  EXPECT_EQ(cmd_token_start(2), 0);
  EXPECT_EQ(tokens_of("; also"), V{});
  EXPECT_TRUE(cmd_flags().no_command);
}

// Delimiters are squeezed out, so a token's length is the next start minus its own: CD runs from 3
// to 5, two characters. The start after the last token, 7, marks the end, and the one after that
// is 0.
TEST_F(CommandLine, TokensAreCompactedToTheStartOfTheLine) {
  tokens_of("   AB   CD=EF");
  EXPECT_EQ(std::string(cmd_input_line(), 6), "ABCDEF");
  EXPECT_EQ(cmd_token_start(1), 1);
  EXPECT_EQ(cmd_token_start(2), 3);
  EXPECT_EQ(cmd_token_start(3), 5);
  EXPECT_EQ(cmd_token_start(4), 7);
  EXPECT_EQ(cmd_token_start(5), 0);
}

TEST_F(CommandLine, KeywordMatchingAbbreviatesBothWays) {
  struct Row {
    const char* line;
    int result;
    bool illegal;
  } rows[] = {
      {"aqui", 1, false},    {"AQ", 1, false},     {"AQUIFER", 1, false}, {"Aquitard", 1, false},
      {"AX", 2, true},       {"h", 3, false},      {"S", 6, false},       {"sw", 17, false},
      {"iterate", 18, false}, {"ITERX", 18, false}, {"Q", 2, true},
  };
  // An unknown word gives 2, which is also the position of GIVE; only the illegal flag tells them
  // apart.
  for (const Row& r : rows) {
    const Lookup l = lookup(r.line, kTop);
    EXPECT_EQ(l.result, r.result) << r.line;
    EXPECT_EQ(l.illegal, r.illegal) << r.line;
    EXPECT_FALSE(l.missing) << r.line;
  }
}

TEST_F(CommandLine, OneLetterWordsMatchOnlyOneLetterTokens) {
  EXPECT_EQ(lookup("Y", kSwitchTable).result, 10);
  const Lookup yes = lookup("YES", kSwitchTable);
  EXPECT_TRUE(yes.illegal);
  EXPECT_EQ(yes.result, 2);
  EXPECT_EQ(lookup("LU", kSwitchTable).result, 6);
  EXPECT_EQ(lookup("L", kSwitchTable).result, 6);  // LU comes before LOG
}

// The result is 1 in each case, the same as for AQUI, so a caller must look at the flags first. An
// empty line sets only no_command, while an absent second token sets missing and illegal.
TEST_F(CommandLine, AMissingTokenSetsMissingOrNoCommand) {
  const Lookup empty = lookup("", kTop);
  EXPECT_EQ(empty.result, 1);
  EXPECT_TRUE(empty.no_command);
  EXPECT_FALSE(empty.missing || empty.illegal);
  const Lookup comment = lookup("* note", kTop);
  EXPECT_TRUE(comment.no_command);
  const Lookup second = lookup("WELL", kTop, 2);
  EXPECT_EQ(second.result, 1);
  EXPECT_TRUE(second.missing && second.illegal);
  EXPECT_FALSE(second.no_command);
}

TEST_F(CommandLine, SpecialWordsAreHandedToTheFrontEnd) {
  for (const char* line : {"F5", "f12+s", "F10", "F11", "F1", "F6+S", "f8"}) {
    const Lookup l = lookup(line, kTop);
    EXPECT_EQ(l.result, 1) << line;
    EXPECT_TRUE(l.no_command) << line;
  }
  // F3 and FILE-like words are looked up normally.
  EXPECT_TRUE(lookup("F3", kTop).illegal);
  EXPECT_FALSE(lookup("F3", kTop).no_command);
}

// Unlike the abbreviating match, TO does not find TOL: it gives 2 and illegal, as an unknown word
// does.
TEST_F(CommandLine, ExactMatchComparesWholeWordsOnly) {
  const char* table = "AREA XYAV TOL $";
  int result = 0;
  cmd_set_input_line("TOL");
  cmd_tokenize();
  cmd_match_exact(4, 15, table, 1, result);
  EXPECT_EQ(result, 3);
  EXPECT_FALSE(cmd_flags().illegal);
  cmd_set_input_line("TO");
  cmd_tokenize();
  cmd_match_exact(4, 15, table, 1, result);
  EXPECT_EQ(result, 2);
  EXPECT_TRUE(cmd_flags().illegal);
}

TEST_F(CommandLine, NumericReadersUseTheFirst23CharactersAndSetFlags) {
  cmd_set_input_line("X 12 -3.5E2 7.25 abc");
  cmd_tokenize();
  EXPECT_EQ(cmd_token_int(2), 12);
  EXPECT_DOUBLE_EQ(cmd_token_double(3), -350.0);
  EXPECT_FLOAT_EQ(cmd_token_real(4), 7.25f);
  EXPECT_FALSE(cmd_flags().missing || cmd_flags().illegal);
  // Read last, because a read made while illegal is set returns at once.
  EXPECT_EQ(cmd_token_double(5), 0.0);
  EXPECT_TRUE(cmd_flags().illegal);
  EXPECT_FALSE(cmd_flags().missing);

  // A token of 30 characters is read from its first 23.
  cmd_set_input_line("X 0.000000000000000000001234567");
  cmd_tokenize();
  cmd_clear_flags();
  // The first 23 characters are `0.`, twenty zeros and the 1, hence 1e-21. The remaining digits
  // are dropped without a flag.
  EXPECT_DOUBLE_EQ(cmd_token_double(2), 1e-21);
  EXPECT_FALSE(cmd_flags().missing || cmd_flags().illegal);
  // One of 30 digits is too large for an integer, and for a real of the
  // commands.
  cmd_set_input_line("X 123456789012345678901234567890");
  cmd_tokenize();
  cmd_clear_flags();
  // The 23 digits kept are about 1.2E22, beyond both the integers and the bound for reals.
  EXPECT_EQ(cmd_token_int(2), 0);
  EXPECT_TRUE(cmd_flags().illegal);
  cmd_clear_flags();
  EXPECT_EQ(cmd_token_double(2), 0.0);
  EXPECT_TRUE(cmd_flags().illegal && cmd_flags().missing);

  // A missing token sets both flags; the next read returns at once.
  cmd_set_input_line("A B");
  cmd_tokenize();
  cmd_clear_flags();
  EXPECT_EQ(cmd_token_int(3), 0);
  EXPECT_TRUE(cmd_flags().missing && cmd_flags().illegal);
  // Only missing is reset. Token 4 is absent too, so a full read would set it again; that it stays
  // false shows illegal alone stops the read.
  cmd_flags().missing = false;
  EXPECT_EQ(cmd_token_int(4), 0);
  EXPECT_FALSE(cmd_flags().missing);
  EXPECT_TRUE(cmd_flags().illegal);
}

TEST_F(CommandLine, RealsBeyondSinglePrecisionAreIllegal) {
  cmd_set_input_line("X 1E40");
  cmd_tokenize();
  EXPECT_EQ(cmd_token_real(2), 0.0f);
  EXPECT_TRUE(cmd_flags().illegal);
}

// Below kCmdRealMax every square and product of two numbers is finite in
// single precision; beyond it, and for what is not finite, a number counts
// as missing (the readers keep the variable) and illegal.  The bound
// itself is taken.
TEST_F(CommandLine, RealsBeyondTheBoundCountAsMissing) {
  static_assert(kCmdRealMax * kCmdRealMax < 3.4e38, "squares within single precision");
  // The bound limits size only: 1e-300 is taken, though single precision cannot hold it.
  for (const char* token : {"1E15", "-1E15", "1e-300", "0"}) {
    cmd_set_input_line(std::string("X ") + token);
    cmd_tokenize();
    cmd_clear_flags();
    EXPECT_EQ(cmd_token_double(2), std::strtod(token, nullptr)) << token;
    EXPECT_FALSE(cmd_flags().missing || cmd_flags().illegal) << token;
  }
  for (const char* token : {"1.000001E15", "-1E16", "1E154", "-1E308"}) {
    cmd_set_input_line(std::string("X ") + token);
    cmd_tokenize();
    cmd_clear_flags();
    // The 7 shows that the variable is left alone; cmd_token_double would return 0 here.
    double kept = 7.0;
    cmd_get_double(kept, 2);
    EXPECT_EQ(kept, 7.0) << token;
    EXPECT_TRUE(cmd_flags().illegal && cmd_flags().missing) << token;
  }
  // What is not finite is no number at all: illegal, and 0.
  for (const char* token : {"1E400", "INF", "-INF", "NAN"}) {
    cmd_set_input_line(std::string("X ") + token);
    cmd_tokenize();
    cmd_clear_flags();
    EXPECT_EQ(cmd_token_double(2), 0.0) << token;
    EXPECT_TRUE(cmd_flags().illegal) << token;
  }
}

TEST_F(CommandLine, FileNamesComeFromATokenOrTheFrontEnd) {
  cmd_set_input_line("FILE data/model.dat");
  cmd_tokenize();
  cmd_get_filename(2);
  EXPECT_EQ(cmd_file_name().view(), "data/model.dat");
  // An absent name empties the stored one and sets missing without illegal, unlike the numeric
  // readers, which set both.
  cmd_get_filename(3);
  EXPECT_EQ(cmd_file_name().length, 0);
  EXPECT_TRUE(cmd_flags().missing);
  EXPECT_FALSE(cmd_flags().illegal);
  // Only the low byte of each code is kept: 0x100 + 'c' comes out as c.
  const int32_t text[] = {'a', '/', 'b', 0x100 + 'c'};
  cmd_set_file_name(text, 4);
  EXPECT_EQ(cmd_file_name().view(), "a/bc");
}

}  // namespace
