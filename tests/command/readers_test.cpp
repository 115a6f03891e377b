// Parameter readers: labels, ON/OFF, answers and the rule that a missing
// parameter keeps the caller's value.
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>

#include "command/command_line.h"
#include "command/messages.h"
#include "command/readers.h"
#include "command/str_utils.h"
#include "console/headless_console.h"
#include "support/core_session.h"

namespace {

void line(const std::string& text) {
  cmd_set_input_line(text);
  cmd_tokenize();
  cmd_clear_flags();
}

std::string label_of(const std::string& text, bool* found_out = nullptr) {
  line(text);
  bool found = false;
  char label[16];
  int32_t packed[4];
  cmd_get_label(found, label, packed);
  if (found_out) *found_out = found;
  char back[16];
  label_unpack(back, packed);
  EXPECT_EQ(std::string(label, 16), std::string(back, 16));  // the packed form holds the same text
  return std::string(label, 16);
}

TEST(Labels, BracketedTextWithBlanksAndLimits) {
  struct Row {
    const char* line;
    const char* label;
  } rows[] = {
      {"1 2 [A_B]", "[A B]           "},
      {"1 2 [ABCDEFGHIJKLMNOPQ]", "[ABCDEFGHIJKLMN]"},
      {"[FIRST] 1 2 [SECOND]", "[SECOND]        "},
      {"1 2 []", "[               "},
      {"WELL_7 [WELL_7]", "[WELL 7]        "},
  };
  for (const Row& r : rows) EXPECT_EQ(label_of(r.line), r.label) << r.line;
  bool found = true;
  EXPECT_EQ(label_of("1 2 3", &found), std::string(16, ' '));
  EXPECT_FALSE(found);
  char text[16];
  std::memcpy(text, "[X_1]           ", 16);
  char label[16];
  int32_t packed[4];
  label_from_text(text, found, label, packed);
  EXPECT_TRUE(found);
  EXPECT_EQ(std::string(label, 16), "[X 1]           ");
}

// A label whose "]" is missing ends with the line's last token: the typed
// text that tokenizing leaves behind the compacted tokens is no part of it.
TEST(Labels, ALabelWithoutItsBracketEndsWithTheLine) {
  struct Row {
    const char* line;
    const char* label;
  } rows[] = {
      {"0 0 10 0.2 [abc", "[abc]           "},
      {"0 0 10 0.2 [ab_c", "[ab c]          "},
      {"1 1 10 0.2 [lab1]", "[lab1]          "},
      {"2 2 10 0.2 [de", "[de]            "},
      {"2 2 10 0.2 [de * a comment [xyz", "[de]            "},
  };
  for (const Row& r : rows) EXPECT_EQ(label_of(r.line), r.label) << r.line;
  // A line cut at 80 characters inside its label.
  const std::string cut = "2      2      10      0.2" + std::string(43, ' ') + "[abcdefghijklmnop";
  EXPECT_EQ(label_of(cut.substr(0, 80)), "[abcdefghijk]   ");
  // A label of the front end padded with blanks.
  char text[16];
  std::memcpy(text, "[abc            ", 16);
  bool found = false;
  char label[16];
  int32_t packed[4];
  label_from_text(text, found, label, packed);
  EXPECT_TRUE(found);
  EXPECT_EQ(std::string(label, 16), "[abc]           ");
}

TEST(Labels, PackingIsTheInverseOfUnpacking) {
  const char four[4] = {'A', 'z', '_', '9'};
  char back[4];
  str_unpack4(back, str_pack4(four));
  EXPECT_EQ(std::string(back, 4), "Az_9");
  EXPECT_EQ(str_pack4("A   "), 'A' | (' ' << 8) | (' ' << 16) | (' ' << 24));
}

TEST(OnOff, WordsAbbreviationsAndFailures) {
  struct Row {
    const char* line;
    bool on;
    int word;
    bool illegal, missing;
  } rows[] = {
      {"X ON", true, 1, false, false},   {"X off", false, 2, false, false}, {"X OF", false, 2, false, false},
      {"X O", true, 1, false, false},    {"X MAYBE", false, 2, true, false}, {"X", false, 1, true, true},
  };
  for (const Row& r : rows) {
    line(r.line);
    int word = 0;
    EXPECT_EQ(cmd_get_onoff(word, 2), r.on) << r.line;
    EXPECT_EQ(word, r.word) << r.line;
    EXPECT_EQ(cmd_flags().illegal, r.illegal) << r.line;
    EXPECT_EQ(cmd_flags().missing, r.missing) << r.line;
  }
}

TEST(Readers, MissingParametersKeepTheCallersValue) {
  line("A 1.5");
  double d = 7.0;
  cmd_get_double(d, 3);
  EXPECT_EQ(d, 7.0);
  EXPECT_TRUE(cmd_flags().missing && cmd_flags().illegal);

  line("A 1.5");
  PointDp p(9.0, 9.0);
  cmd_get_xy(p, 2);
  EXPECT_EQ(p, PointDp(0.0, 0.0));  // zeroed first, nothing stored
  line("A 1.5");
  PointDp q(9.0, 9.0);
  cmd_get_xy_keep(q, 2);
  EXPECT_EQ(q, PointDp(9.0, 9.0));

  line("A 1.5 x");
  cmd_get_xy(p, 2);  // present but unreadable: stored with 0
  EXPECT_EQ(p, PointDp(1.5, 0.0));
  EXPECT_TRUE(cmd_flags().illegal);
  EXPECT_FALSE(cmd_flags().missing);

  line("A 1 2 3");
  double triple[3] = {-1, -1, -1};
  cmd_get_3double(triple, 3);
  EXPECT_EQ(triple[0], 2.0);
  EXPECT_EQ(triple[1], 3.0);
  EXPECT_EQ(triple[2], -1.0);

  line("A 4 5");
  int pos = 2;
  EXPECT_EQ(cmd_next_int(pos), 4);
  EXPECT_EQ(cmd_next_int(pos), 5);
  EXPECT_EQ(pos, 4);
  int v = 3;
  EXPECT_FALSE(cmd_try_int(v, 4));
  EXPECT_EQ(v, 3);
  EXPECT_FALSE(cmd_flags().missing);
}

TEST(Readers, LetterAndKeywordSearch) {
  line("  abc def");
  char c = '?';
  cmd_get_letter(c, 1);
  EXPECT_EQ(c, 'a');
  cmd_get_letter(c, 3);
  EXPECT_EQ(c, ' ');
  EXPECT_TRUE(cmd_flags().missing);
  line("* note");
  cmd_get_letter(c, 1);
  EXPECT_EQ(c, '*');

  line("1 2 OFF 4");
  int position = -1, word = 0, count = 0;
  cmd_find_keyword("ON OFF $", position, word, count);
  EXPECT_EQ(position, 3);
  EXPECT_EQ(word, 2);
  EXPECT_EQ(count, 4);
  EXPECT_EQ(cmd_token_count(), 4);
}

// Answers read a new line from the console.
class Answers : public ::testing::Test {
 protected:
  void TearDown() override {
    headless_console().set_typed(false);
    headless_console().set_input(nullptr);
    headless_console().reset_session();
    core_output_take();
  }
  void answer(const std::string& lines) {
    input_.str(lines);
    input_.clear();
    headless_console().set_input(&input_);
  }
  std::istringstream input_;
};

TEST_F(Answers, YesNoAndConfirm) {
  // A command file (the console program's input is one) answers with a
  // word of YES or NO, or a blank line for no; any other line is a command
  // the file wrote, put back to run as it was written ("Yellow", "NSTE 5"
  // and a comment alike), and the question counts as answered no.  At a
  // terminal a line that begins with Y is yes.
  struct Row {
    const char* reply;
    bool typed;
    bool yes;
    bool put_back;
  } rows[] = {{"YES\n", false, true, false},     {"y\n", false, true, false},     {"Ye\n", false, true, false},
              {"Yellow\n", false, false, true},  {"Yellow\n", true, true, false}, {"\n", false, false, false},
              {"no\n", false, false, false},     {"N\n", false, false, false},    {"NSTE 5\n", false, false, true},
              {"NSTE 5\n", true, false, false},  {"* c\n", false, false, true}};
  for (const Row& r : rows) {
    headless_console().set_typed(r.typed);
    answer(r.reply);
    EXPECT_EQ(cmd_ask_yes(), r.yes) << r.reply;
    EXPECT_EQ(cmd_question_unanswered(), r.put_back) << r.reply;
    if (!r.put_back) continue;
    // The line is read again as it was written, whole (not as splitting
    // it into words left it), and not echoed a second time.
    core_output_take();
    msg_write(kMsgRead, 1);
    const std::string text(r.reply, std::string(r.reply).size() - 1);
    EXPECT_EQ(std::string(cmd_input_line(), text.size()), text) << r.reply;
    EXPECT_EQ(core_output_take(), "") << r.reply;
  }
  headless_console().set_typed(false);
  core_output_take();
  // A blank line is no answer to the confirmation either: in a command
  // file it is taken as no, not followed by another question; a line that
  // is no answer is put back.
  answer("\nmaybe\nn\n");
  EXPECT_FALSE(cmd_confirm());
  EXPECT_FALSE(cmd_question_unanswered());
  EXPECT_EQ(core_output_take(),
            "ARE YOU SURE? PLEASE ANSWER YES OR NO\n \n"
            "+++NO ANSWER IN THE COMMAND FILE; TAKEN AS NO+++\nNO ACTION TAKEN\n");
  EXPECT_FALSE(cmd_confirm());
  EXPECT_TRUE(cmd_question_unanswered());
  EXPECT_EQ(core_output_take(),
            "ARE YOU SURE? PLEASE ANSWER YES OR NO\nmaybe\n"
            "+++NO ANSWER IN THE COMMAND FILE; TAKEN AS NO+++\nNO ACTION TAKEN\n");
  msg_write(kMsgRead, 1);
  EXPECT_EQ(std::string(cmd_input_line(), 5), "maybe");
  EXPECT_EQ(core_output_take(), "");  // not echoed a second time
  EXPECT_FALSE(cmd_confirm());
  EXPECT_FALSE(cmd_question_unanswered());
  EXPECT_EQ(core_output_take(), "ARE YOU SURE? PLEASE ANSWER YES OR NO\nn\nNO ACTION TAKEN\n");
  answer("RETU\n");
  EXPECT_FALSE(cmd_ask_yes());
  EXPECT_TRUE(cmd_question_unanswered());
  msg_write(kMsgRead, 1);
  EXPECT_EQ(std::string(cmd_input_line(), 4), "RETU");
  answer("Y\n");
  EXPECT_TRUE(cmd_confirm());
  answer("");
  EXPECT_FALSE(cmd_confirm());  // the end of the input answers no
}

TEST_F(Answers, ReturnAnswerAndReAskingReaders) {
  answer("go\n");
  bool blank = false;
  EXPECT_FALSE(cmd_ask_return(blank));
  EXPECT_FALSE(blank);
  EXPECT_NE(core_output_take().find("+++ILLEGAL COMMAND+++"), std::string::npos);
  answer("   \n");
  EXPECT_FALSE(cmd_ask_return(blank));
  EXPECT_TRUE(blank);

  // At a terminal the reading-again readers ask until the value is good.
  headless_console().set_typed(true);
  answer("x\n\n42\n");
  int v = 0;
  cmd_read_int_line(v);
  EXPECT_EQ(v, 42);
  const std::string out = core_output_take();
  size_t n = 0;
  for (size_t p = out.find("+++ILLEGAL OR MISSING PARAMETERS+++"); p != std::string::npos;
       p = out.find("+++ILLEGAL OR MISSING PARAMETERS+++", p + 1))
    ++n;
  EXPECT_EQ(n, 2u);

  answer("1 2 x\n3 4 5\n");
  float values[3] = {0, 0, 0};
  cmd_read_reals_line(values, 3);
  EXPECT_EQ(values[2], 5.0f);

  answer("bad\n");  // then the input ends: the reader gives up
  int w = 7;
  cmd_read_int_line(w);
  EXPECT_EQ(w, 7);

  // A command file answers once: a refused number is not followed by
  // another, and a line that holds a command is put back to run as it was
  // written; either way the question is given up, the value unchanged and
  // the illegal flag left for the caller.
  headless_console().set_typed(false);
  headless_console().reset_session();  // the input above ended the session
  cmd_clear_flags();
  core_output_take();
  const int given_up = cmd_questions_given_up();
  answer("1.5\n42\n");
  w = 7;
  cmd_read_int_line(w);
  EXPECT_EQ(w, 7);
  EXPECT_TRUE(cmd_flags().illegal);
  EXPECT_FALSE(cmd_question_unanswered());
  EXPECT_EQ(core_output_take(), "1.5\n+++ILLEGAL OR MISSING PARAMETERS+++\n"
                                "+++NO OTHER ANSWER IN THE COMMAND FILE; THE COMMAND IS GIVEN UP+++\n");
  msg_write(kMsgRead, 1);
  EXPECT_EQ(std::string(cmd_input_line(), 2), "42");  // the next line, as a command
  core_output_take();
  answer("TIME 7\n");
  cmd_read_int_line(w);
  EXPECT_EQ(w, 7);
  EXPECT_TRUE(cmd_question_unanswered());
  EXPECT_EQ(cmd_questions_given_up(), given_up + 2);
  EXPECT_EQ(core_output_take(), "TIME 7\n+++ILLEGAL OR MISSING PARAMETERS+++\n"
                                "+++NO ANSWER IN THE COMMAND FILE; THE COMMAND IS GIVEN UP+++\n");
  msg_write(kMsgRead, 1);
  EXPECT_EQ(std::string(cmd_input_line(), 6), "TIME 7");
  cmd_clear_flags();
}

}  // namespace
