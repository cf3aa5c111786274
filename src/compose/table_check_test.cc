#include "compose/table_check.h"

#include <gtest/gtest.h>

#include <clocale>
#include <random>
#include <string>
#include <vector>

#include "base/error.h"
#include "base/test_locale.h"
#include "base/text.h"
#include "compose/tolerance.h"

namespace diadim {
namespace {

// The plus-minus sign is a double-byte character of code page 932.
class TableCheckTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = std::setlocale(LC_CTYPE, nullptr);
    if (std::setlocale(LC_CTYPE, "ja_JP.WINDOWS-31J") == nullptr) {
      GTEST_SKIP() << "locale ja_JP.WINDOWS-31J is not installed";
    }
  }
  void TearDown() override { std::setlocale(LC_CTYPE, saved_.c_str()); }

 private:
  std::string saved_;
};

constexpr const char* kPlusMinus = "\x81\x7D";

std::string Table(const std::vector<std::string>& rows) {
  std::string content;
  for (const std::string& row : rows) content += row + "\r\n";
  return content;
}

TEST_F(TableCheckTest, PassesWellFormedRowsAndNotes) {
  const std::string table = Table({
      "class/size/upper/lower",
      "H7/30/+0.021/0",
      "H7/50/+0.025/0",
      "t6/24/no value up to 24 mm",
      "t6/30/+0.054/+0.041",
      std::string("6j/10/ /") + kPlusMinus + "0.0045",
      "g6/30/-0.007/-0.020/fields after the fourth",
      "k6/1e3/+0.5/-0",
      "h7/30/0/-0.021",
      // A size limit of exactly 0 is reached by D = 0.
      "r6/0/+0.034/+0.023",
  });
  EXPECT_EQ(CheckToleranceTable(table), std::vector<std::string>{});
  // The heading is never a candidate and is not checked.
  EXPECT_EQ(CheckToleranceTable("anything at all\r\nH7/30/+0.021/0"), std::vector<std::string>{});
}

TEST_F(TableCheckTest, ReportsEveryFaultyRowOnceForEachProblem) {
  const std::string table = Table({
      "class/size/upper/lower",
      "H7/30/+0.021/0",
      "H7/30/+0.025/0",
      "H7/20/+0.1/0",
      "H7/50/+0.025",
      "H7",
      "h7/x/0/-0.021",
      "h7//0/-0.021",
      "H11/30/+0.130/0",
      "H/30/+1/0",
      "g6/30/0.007/-0.020",
      "g6/50/-0.009/0.025",
      "6j/30/ /0.0065",
      std::string("6j/50/ /") + kPlusMinus,
      "6j/80/  /+0.0095",
      "k6/30/+2e-3/+.002",
      "m6/30/ /",
      "\"n6/30/+0.028\r\n/+0.015\"",
      "p6/30/ /junk",
      "r6/-1/+0.034/+0.023",
  });
  EXPECT_EQ(CheckToleranceTable(table),
            (std::vector<std::string>{
                "row 3 \"H7/30/+0.025/0\": no diameter reaches it: row 2 of the same key has the "
                "size limit \"30\"",
                "row 4 \"H7/20/+0.1/0\": no diameter reaches it: row 2 of the same key has the "
                "size limit \"30\"",
                "row 5 \"H7/50/+0.025\": fewer than four fields",
                "row 6 \"H7\": fewer than four fields",
                "row 7 \"h7/x/0/-0.021\": size limit \"x\" is not a number",
                "row 8 \"h7//0/-0.021\": size limit \"\" is not a number",
                "row 9 \"H11/30/+0.130/0\": class key \"H11\" is not two characters: the key "
                "\"H1\" takes this row",
                "row 10 \"H/30/+1/0\": class key \"H\" is not two characters: the key \"H/\" "
                "takes this row",
                "row 11 \"g6/30/0.007/-0.020\": upper deviation \"0.007\" is not a number with a "
                "sign",
                "row 12 \"g6/50/-0.009/0.025\": lower deviation \"0.025\" is not a number with a "
                "sign",
                "row 13 \"6j/30/ /0.0065\": lower deviation \"0.0065\" is not a number with a "
                "sign",
                std::string("row 14 \"6j/50/ /") + kPlusMinus + "\": lower deviation \"" +
                    kPlusMinus + "\" is not a number with a sign",
                "row 15 \"6j/80/  /+0.0095\": upper deviation \"  \" is not a number with a sign",
                "row 16 \"k6/30/+2e-3/+.002\": upper deviation \"+2e-3\" is not a number with a "
                "sign",
                "row 16 \"k6/30/+2e-3/+.002\": lower deviation \"+.002\" is not a number with a "
                "sign",
                "row 17 \"m6/30/ /\": lower deviation \"\" is not a number with a sign",
                "row 18 \"n6/30/+0.028\\x0D\\x0A/+0.015\": holds a line end, which would end the "
                "run",
                "row 18 \"n6/30/+0.028\\x0D\\x0A/+0.015\": upper deviation \"+0.028\\x0D\\x0A\" "
                "is not a number with a sign",
                "row 19 \"p6/30/ /junk\": lower deviation \"junk\" is not a number with a sign",
                "row 20 \"r6/-1/+0.034/+0.023\": no diameter reaches it: the size limit is below 0",
            }));
}

TEST_F(TableCheckTest, JudgesRowsAsARunDoes) {
  EXPECT_EQ(CheckToleranceTable(Table({
                "class/size/upper/lower",
                // A run that reaches it stops: a deviation whose partner is
                // missing, not a note.
                "H7/30/0.5",
                "H7/50/+1e3",
                // Limits are compared as the decimals a drawing writes: the
                // second is 0.1 to 15 digits, like the first.
                "g6/0.1/-0.007/-0.020",
                "g6/0.1000000000000001/-0.009/-0.025",
                // The one row of the empty key.
                "",
            })),
            (std::vector<std::string>{
                "row 2 \"H7/30/0.5\": fewer than four fields",
                "row 3 \"H7/50/+1e3\": fewer than four fields",
                "row 5 \"g6/0.1000000000000001/-0.009/-0.025\": no diameter reaches it: row 4 of "
                "the same key has the size limit \"0.1\"",
                "row 6 \"\": a blank line: a run whose class key is empty stops at it (no size "
                "limit)",
            }));
}

// Generated rows of every shape: for each row that the check passes, a run
// that reaches it draws it or stops at it as a note; a row that stops a run
// in any other way is reported.
TEST_F(TableCheckTest, PassesOnlyRowsThatNoRunStopsAt) {
  const std::string plusMinus = kPlusMinus;
  const std::vector<std::string> keys = {"H7", "h7", "6j", "t6", "H", "H11", "/x", "\"q", ""};
  const std::vector<std::string> limits = {"30",   "0",  "-1",  "x",   "",    "1e3", "+30",
                                           "30.0", ".5", " 30", "30 ", "1,5", "inf", "0.1"};
  const std::vector<std::string> fields = {
      "+0.021", "0",  "-0.021", "0.5",  plusMinus + "0.0065",           plusMinus,    "+1e-3",
      " ",      "  ", "",       "junk", "no ISO 286 value up to 24 mm", "+0.028\r\n", "1.5.5"};
  std::mt19937 random(22);
  const auto pick = [&random](const std::vector<std::string>& from) {
    return from[random() % from.size()];
  };
  int passed = 0, notes = 0, reported = 0;
  for (int run = 0; run < 4000; ++run) {
    std::string row = pick(keys);
    const int fieldCount = 1 + static_cast<int>(random() % 5);
    if (fieldCount >= 2) row += "/" + pick(limits);
    for (int field = 2; field < fieldCount; ++field) row += "/" + pick(fields);
    const Items table = {"class/size/upper/lower", row};
    const bool checkPasses = CheckToleranceTable(table).empty();

    RunParameters parameters;
    parameters.toleranceKey = std::string(FirstCharacters(row, 2));
    parameters.decimals = 15;
    // Sizes that reach the row: 0, and its limit when that is a number.
    std::vector<double> sizes = {0};
    const ToleranceRow reading = ReadToleranceRow(row);
    if (reading.sizeLimit && *reading.sizeLimit >= 0) sizes.push_back(*reading.sizeLimit);
    for (const double size : sizes) {
      SCOPED_TRACE("row \"" + row + "\" at " + std::to_string(size));
      DrawingContext context;
      context.p2.y = size;
      context.diameter = size;
      bool stopped = false;
      try {
        const ToleranceSpec spec = SettleTolerance(parameters, &table, context);
        // A text that lands in a record with a line end of its own stops
        // the run when the records are written.
        for (const std::string* text :
             {&spec.classLabel, &spec.upperDeviation, &spec.lowerDeviation}) {
          stopped = stopped || text->find_first_of("\r\n") != std::string::npos;
        }
      } catch (const Error& error) {
        if (error.failure() == Failure::kTableRowNote) {
          ++notes;
          continue;
        }
        stopped = true;
      }
      if (stopped) {
        EXPECT_FALSE(checkPasses) << "a row that stops a run passed the check";
        ++reported;
      } else if (checkPasses) {
        ++passed;
      }
    }
    if (HasFailure()) break;
  }
  // The generator reaches every outcome.
  EXPECT_GT(passed, 0);
  EXPECT_GT(notes, 0);
  EXPECT_GT(reported, 0);
}

TEST_F(TableCheckTest, ReportsTheFirstItemBeyondWhatARunReads) {
  std::string table = "heading\r\n";
  for (int size = 1; size <= 1000; ++size) table += "H7/" + std::to_string(size) + "/+1/0\r\n";
  EXPECT_EQ(CheckToleranceTable(table), std::vector<std::string>{});
  table += "H7/1001/+1/0\r\nH7/1002/+1/0\r\n";
  EXPECT_EQ(CheckToleranceTable(table),
            std::vector<std::string>{"row 1002 \"H7/1001/+1/0\": a run reads at most 1001 items: "
                                     "the table holds 1003"});
}

// The heading is never a candidate: a first line that is a row is lost to
// every run, and the check says so; a heading is passed.
TEST_F(TableCheckTest, ReportsAFirstLineThatHasTheShapeOfARow) {
  const std::string lost =
      "has the shape of a row, but the first line is the heading and is "
      "never a candidate: no run takes it";
  const struct {
    std::string firstLine;
    bool reported;
  } cases[] = {
      {"H7/30/+0.021/0", true},
      {std::string("6j/10/ /") + kPlusMinus + "0.0045", true},
      {"t6/24/no value up to 24 mm", true},
      {"class/size/upper/lower", false},
      {"H7/size/upper/lower", false},
      {"ISO 286/2010/grade 7/limit deviations", false},
      {"H7/30", false},
      {"", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.firstLine);
    const std::vector<std::string> expected =
        c.reported ? std::vector<std::string>{"row 1 " + Quoted(c.firstLine) + ": " + lost}
                   : std::vector<std::string>{};
    EXPECT_EQ(CheckToleranceTable(Table({c.firstLine, "H7/50/+0.025/0"})), expected);
  }
}

// A code page 932 table checked where the code page is UTF-8: the lines
// show the bytes that are no UTF-8 as \xNN rather than as broken
// characters, and a last line says why. Text that decodes stays as it is.
class TableCheckUtf8Test : public LocaleTest {};

TEST_F(TableCheckUtf8Test, ShowsBytesOfAnotherCodePageEscaped) {
  if (!Use("C.UTF-8")) GTEST_SKIP() << "locale C.UTF-8 is not installed";
  EXPECT_EQ(CheckToleranceTable(Table({
                "class/size/upper/lower",
                std::string("6j/10/ /") + kPlusMinus + "0.0045",
                "6j/18/ /\xC2\xB1"
                "0.0055",
                "H7/30/+0.021/\xCE\xA6",
            })),
            (std::vector<std::string>{
                "row 2 \"6j/10/ /\\x81}0.0045\": lower deviation \"\\x81}0.0045\" is not a "
                "number with a sign",
                "row 4 \"H7/30/+0.021/\xCE\xA6\": lower deviation \"\xCE\xA6\" is not a number "
                "with a sign",
                "bytes shown as \\xNN are not characters of this system's code page: check a "
                "table in the code page of the host's runs (code page 932: on Linux under the "
                "locale ja_JP.WINDOWS-31J)",
            }));
  // Nothing to escape: no word about code pages.
  EXPECT_EQ(CheckToleranceTable(Table({"class", "H7/30/+0.021/\xCE\xA6"})),
            (std::vector<std::string>{"row 2 \"H7/30/+0.021/\xCE\xA6\": lower deviation "
                                      "\"\xCE\xA6\" is not a number with a sign"}));
}

}  // namespace
}  // namespace diadim
