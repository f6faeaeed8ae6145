// The code language's order of work: operators of a level reduced left to right, an operator in an
// operand's place counting 0; the stores made and the failure line written when a statement stops
// part-way; which parentheses of a word are evaluated; the order of the generator's draws; and
// texts of tens of thousands of terms, which read as the short ones do.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

#include "platform/host/text_codec.h"
#include "platform/services/log.h"
#include "platform/services/random.h"
#include "script/condition_parts.h"
#include "tests/script/report_log_fixture.h"

namespace {

class CodeOrderTest : public scripttest::CodeReportLogTest {
 protected:
  // How many numbers the generator gave since it was seeded with seed (up to limit).
  static int DrawsSince(std::uint32_t seed, int limit) {
    const std::uint32_t now = GameRandState();
    GameSrand(seed);
    for (int n = 0; n <= limit; ++n) {
      if (GameRandState() == now) return n;
      GameRand();
    }
    return -1;
  }
};

std::string Nested(int depth, const std::string& inner) {
  return std::string(static_cast<std::size_t>(depth), '(') + inner + std::string(static_cast<std::size_t>(depth), ')');
}

std::string Repeat(const std::string& part, int times) {
  std::string s;
  for (int i = 0; i < times; ++i) s += part;
  return s;
}

TEST_F(CodeOrderTest, StatementsWorkInTheirOrderAndStopWhereTheyFail) {
  struct Row {
    std::string text;
    std::int32_t value, error;
    const char* box;     // UTF-8; "" none
    const char* report;  // the report log's lines
    std::array<std::int32_t, 3> c;  // C1, C2, C3 after it (all 0 before)
    int draws;
  };
  const char* missing = "\")\"が見つかりません！";
  const Row rows[] = {
      // Operators in an operand's place count 0 and are used up as operands.
      {"1 * * 2", 0, 0, "", "", {0, 0, 0}, 0},
      {"C1 = 5 - * 2", 5, 0, "", "", {5, 0, 0}, 0},
      {"C1 = 2 + 3 = 4", 4, 0, "", "", {5, 0, 0}, 0},
      {"C1 = 1 - 2 * 3 + 4 / 2 - 5 % 3", -5, 0, "", "", {-5, 0, 0}, 0},
      {"C1 = C2 = C3 = 4", 4, 0, "", "", {0, 0, 0}, 0},  // C1 takes C2's 0; the rest store nothing
      // A failed parenthesis gives 0 and the rest goes on.
      {"(C1 = 5) + (C2 = 6 / 0) + (C3 = 7)", 12, 1, "0除算が行われました！(C2 = 6 / 0)", "", {5, 0, 7}, 0},
      // An operator with nothing on one side: the line names the list as it is by then.
      {"C1 = 5 + 1 =", 0, 1, "", "err V[2] ( 2 , 40 )\n", {6, 0, 0}, 0},
      {"C1 = 4 * 2 -", 0, 1, "", "err V[4] ( 4 , 40 )\n", {0, 0, 0}, 0},
      {"* 2 + 1", 0, 1, "", "err V[-1] ( 4 , 40 )\n", {0, 0, 0}, 0},
      // Only a word's first "(" may open a group or a call; after a value the word is plain text.
      {"C1 = (1)(C2 = 2)", 2, 0, "", "", {1, 0, 0}, 0},
      {"C1 = rand(1, 1)rand(C2 = 2, 2)", 2, 0, "", "", {1, 0, 0}, 1},
      {"C1 = 7 + x(rand(1,1))", 7, 0, "", "", {7, 0, 0}, 0},
      {"C1 = 3*(1 + (2))", 5, 0, "", "", {5, 0, 0}, 0},  // a space inside starts a word
      {"(1) (2)", 2, 0, "", "", {0, 0, 0}, 0},
      {"C1 = ((2 + 3) * (1 + 1))", 10, 0, "", "", {10, 0, 0}, 0},
      {"C1 = rand( (2), 2 ) * 3", 6, 0, "", "", {6, 0, 0}, 1},
      // Arguments are evaluated as they close, before the call is judged.
      {"C1 = rand(C1 = 4, 4) + C1", 8, 0, "", "", {8, 0, 0}, 1},
      {"rand(C1 = 1, C2 = 2, C3 = 3)", 0, 1, "関数 rand の引数が不正です！", "", {1, 2, 3}, 0},
      {"C1 = 9 + rand(C2 = 1, (2", 0, 1, "関数 rand で\")\"が見つかりません！", "", {0, 1, 0}, 0},
      {"C1 = rand(5 / 0, 0) + 1", 1, 1, "0除算が行われました！(5 / 0)", "", {1, 0, 0}, 1},
      {"(C1 = 1) (2", 0, 1, missing, "", {1, 0, 0}, 0},
      {"C1 = ((2", 0, 1, missing, "", {0, 0, 0}, 0},
      // 64 levels inside the text are evaluated; a 65th ends its own group, without a message.
      {"C1 = " + Nested(64, "C2 = 7"), 7, 0, "", "", {7, 7, 0}, 0},
      {"C1 = " + Nested(65, "C2 = 7"), 0, 1, "", "", {0, 0, 0}, 0},
      {"C1 = rand(" + Nested(63, "C2 = 7") + ", 7)", 7, 0, "", "", {7, 7, 0}, 1},
      {"C1 = rand(" + Nested(64, "C2 = 7") + ", 0)", 0, 1, "", "", {0, 0, 0}, 1},
  };
  for (const Row& row : rows) {
    SetUp();
    GameSrand(5);
    ExpectEval(row.text, row.value, row.error, row.box);
    EXPECT_EQ(ReportLines(), row.report) << row.text;
    EXPECT_EQ((std::array{C(1), C(2), C(3)}), row.c) << row.text;
    EXPECT_EQ(DrawsSince(5, 10), row.draws) << row.text;
    TearDown();
  }
  SetUp();
}

TEST_F(CodeOrderTest, CallsDrawInTheOrderTheyAreWritten) {
  GameSrand(77);
  const std::int32_t a = RandomBetween(1, 100);
  const std::int32_t b = RandomBetween(1, 100);
  const std::int32_t low = RandomBetween(1, 10);
  const std::int32_t high = RandomBetween(50, 60);
  const std::int32_t e = RandomBetween(low, high);
  GameSrand(77);
  EXPECT_EQ(Eval("C1 = rand(1, 100) - rand(1, 100) * rand(rand(1, 10), rand(50, 60))"), a - b * e);
  EXPECT_EQ(g_CodeError, 0);
}

TEST_F(CodeOrderTest, LongTextsReadAsShortOnesDo) {
  constexpr int kTerms = 20000;
  EXPECT_EQ(Eval("C1 = 1" + Repeat(" + 1", kTerms - 1)), kTerms);
  EXPECT_EQ(C(1), kTerms);
  // Three levels interleaved: each group of terms adds 1.
  EXPECT_EQ(Eval("C2 = 0" + Repeat(" + 2 * 3 - 10 / 2", kTerms / 4)), kTerms / 4);
  EXPECT_EQ(C(2), kTerms / 4);
  // A row of groups, each run in its turn; the row's value is its last.
  EXPECT_EQ(Eval(Repeat("(C3 = C3 + 1) ", kTerms)), kTerms);
  EXPECT_EQ(C(3), kTerms);
  SetC(1, 0);
  GameSrand(3);
  EXPECT_EQ(Eval("C1 = 0" + Repeat(" + rand(1, 1)", kTerms)), kTerms);
  EXPECT_EQ(DrawsSince(3, kTerms + 1), kTerms);
  // A long name before many "(" is no function: the word reads as 0.
  EXPECT_EQ(Eval("C1 = 5 + " + std::string(kTerms, 'x') + std::string(kTerms, '(')), 5);
  EXPECT_EQ(g_CodeError, 0);
  EXPECT_TRUE(m_Boxes.empty());
}

}  // namespace
