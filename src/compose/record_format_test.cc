/*
 * Checks the record strings field by field. A line is its four numbers in the order they are
 * passed. A text record is keyword, x, y, 0 and directionY, then a text field that is copied
 * unchanged even when it holds commas or spaces. A number that is not finite fails, with a report
 * that starts with the record's name.
 */
#include "compose/record_format.h"

#include <gtest/gtest.h>

#include <string>

#include "base/error.h"
#include "tests/support/test_support.h"

namespace diadim {
namespace {

TEST(LineRecord, WritesTheTwoEndsInTheCallersOrder) {
  EXPECT_EQ(LineRecord("line", 120, 45.5, 120, 75.5), "120 45.5 120 75.5");
  // Numbers that already have no more than 15 significant digits are written back digit for digit.
  EXPECT_EQ(LineRecord("line", 30, 0, 29.2235428775616, -2.89777748233),
            "30 0 29.2235428775616 -2.89777748233");
}

TEST(TextRecord, WritesSixFieldsWithTheTextFieldVerbatim) {
  EXPECT_EQ(TextRecord("text", "cs", 115, 50.2, 1075.5, "\"30.5"), "cs 115 50.2 0 1075.5 \"30.5");
  EXPECT_EQ(TextRecord("text", "ch", 29, -37, -500, "\""), "ch 29 -37 0 -500 \"");
  EXPECT_EQ(TextRecord("text", "ch", 0.5, 0, 0, "\" a, b "), "ch 0.5 0 0 0 \" a, b ");
}

TEST(LineRecord, NamesItselfWhenANumberIsNotFinite) {
  if (const auto error = ExpectFailure(Failure::kNumberNotFinite, [] {
        // 1e308 x 10 overflows to infinity, a number that is not finite.
        LineRecord("arrowhead stroke 2", 0, 1e308 * 10, 0, 0);
      })) {
    EXPECT_TRUE(std::string_view(error->what()).starts_with("arrowhead stroke 2: "))
        << error->what();
  }
}

}  // namespace
}  // namespace diadim
