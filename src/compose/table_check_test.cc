#include "compose/table_check.h"

#include <gtest/gtest.h>

#include <clocale>
#include <random>
#include <string>
#include <vector>

#include "base/error.h"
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

TEST_F(TableCheckTest, PassesWellFormedRowsNotesAndBlankLines) {
  const std::string table = Table({
      "class/size/upper/lower",
      "H7/30/+0.021/0",
      "H7/50/+0.025/0",
      "t6/24/no value up to 24 mm",
      "t6/30/+0.054/+0.041",
      std::string("6j/10/ /") + kPlusMinus + "0.0045",
      "",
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
            })),
            (std::vector<std::string>{
                "row 2 \"H7/30/0.5\": fewer than four fields",
                "row 3 \"H7/50/+1e3\": fewer than four fields",
                "row 5 \"g6/0.1000000000000001/-0.009/-0.025\": no diameter reaches it: row 4 of "
                "the same key has the size limit \"0.1\"",
            }));
}

// Generated rows of every shape: for each row that the check passes, a run
// that reaches it draws it or stops at it as a note; a row that stops a run
// in any other way is reported.
TEST_F(TableCheckTest, PassesOnlyRowsThatNoRunStopsAt) {
  const std::string plusMinus = kPlusMinus;
  const std::vector<std::string> keys = {"H7", "h7", "6j", "t6", "H", "H11", "/x", "\"q"};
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

}  // namespace
}  // namespace diadim
