/*
 * Checks ParseRunParameters on kBase, a complete command line with positions 0 to 16, and on
 * variants of it. Tails are appended for the switches, and one position is replaced for the
 * diameter symbol, the tolerance key and the numbers. Short or broken lines test the order in
 * which faults are reported. The file also checks how SplitArgumentText cuts, that WorkFileName
 * agrees with it, and how RefuseCharacterOutsideCodePage counts positions.
 */
#include "input/run_parameters.h"

#include <gtest/gtest.h>

#include "base/error.h"
#include "tests/support/test_support.h"

namespace diadim {
namespace {

// Positions 0 to 16 of a complete command line.
const std::string kBase = "work.txt 07 3.0 1.9 -0.5 1 2 1.5 3 15 2 %% 5 4 H7 tol.txt 2";

TEST(SplitArgumentText, CutsAtEverySingleSpace) {
  using V = std::vector<std::string>;
  EXPECT_EQ(SplitArgumentText("a b c"), (V{"a", "b", "c"}));
  EXPECT_EQ(SplitArgumentText("a  b"), (V{"a", "", "b"}));
  // A trailing space gives an empty last parameter, and an empty text gives one empty parameter.
  EXPECT_EQ(SplitArgumentText("a "), (V{"a", ""}));
  EXPECT_EQ(SplitArgumentText(""), (V{""}));
  // The quotes do not join "a b", and the tab stays inside the second piece.
  EXPECT_EQ(SplitArgumentText("\"a b\"\tc"), (V{"\"a", "b\"\tc"}));
  // The work file's name is read before the rest is cut; it must be the
  // same first piece.
  for (const char* text : {"a b c", "a  b", "a ", "", " a", "\"a b\"\tc", "work.txt"}) {
    // For " a" both give an empty name.
    EXPECT_EQ(WorkFileName(text), SplitArgumentText(text).front()) << text;
  }
}

TEST(ParseRunParameters, ConvertsEveryPosition) {
  const RunParameters p = ParseRunParameters(kBase);
  EXPECT_EQ(p.workFileName, "work.txt");
  EXPECT_EQ(p.lineColor, "07");  // texts are copied, never converted
  EXPECT_EQ(p.valueTextKind, "3.0");
  // Position 3 is "1.9" and position 4 is "-0.5"; Whole turns them into 1 and -1.
  EXPECT_EQ(p.digitForm, 1);
  EXPECT_EQ(p.symbolPosition, -1);
  EXPECT_EQ(p.extensionGap, 1);
  EXPECT_EQ(p.extensionOvershoot, 2);
  EXPECT_EQ(p.textOffset, 1.5);
  EXPECT_EQ(p.arrowLength, 3);
  EXPECT_EQ(p.arrowAngle, 15);
  EXPECT_EQ(p.decimals, 2);
  EXPECT_EQ(p.diameterSymbol, "%%");
  EXPECT_EQ(p.outsideTextGap, 5);
  EXPECT_EQ(p.outsideArrowTail, 4);
  EXPECT_EQ(p.toleranceKey, "H7");
  EXPECT_EQ(p.toleranceTableName, "tol.txt");
  EXPECT_EQ(p.toleranceTextKind, "2");
  EXPECT_EQ(p.lowerDeviationText, "");
  EXPECT_EQ(p.upperDeviationText, "");
}

TEST(ParseRunParameters, ReadsTheDeviationSwitchesFromTheirPositions) {
  const struct {
    std::string tail;
    const char* lower;
    const char* upper;
  } cases[] = {
      {" x /D+0.1", "+0.1", ""},
      {" x /D", "", ""},
      {" /D xy-0.1", "-0.1", ""},   // the switch stands elsewhere; its text is at 18
      {" x /d0.1", "", ""},         // lower case is no switch
      {" x y /U+0.2", "", "+0.2"},  // "/U" alone: 18 stands but is not used
      {" x /D-0.1 /U+0.2", "-0.1", "+0.2"},
      {" x /D1 /U2 ignored", "1", "2"},
  };
  // kBase ends at position 16, so a tail's first word is position 17. The "x" fills it, which puts
  // a switch's text at 18 or 19.
  for (const auto& c : cases) {
    const RunParameters p = ParseRunParameters(kBase + c.tail);
    EXPECT_EQ(p.lowerDeviationText, c.lower) << c.tail;
    EXPECT_EQ(p.upperDeviationText, c.upper) << c.tail;
  }
}

TEST(ParseRunParameters, SettlesTheDiameterSymbol) {
  const struct {
    std::string symbol;
    std::string tail;
    const char* expected;
  } cases[] = {
      {"N", "", ""}, {"n", "", ""}, {"NN", "", "NN"}, {"D", "", "D"}, {"D", " x/1", ""},
  };
  for (const auto& c : cases) {
    std::string text = kBase;
    // Only position 11, the "%%" of kBase, is replaced.
    text.replace(text.find("%%"), 2, c.symbol);
    EXPECT_EQ(ParseRunParameters(text + c.tail).diameterSymbol, c.expected) << c.symbol << c.tail;
  }
}

TEST(ParseRunParameters, TableNameIsReadOnlyForAClassKey) {
  for (const char* key : {"z", "Z", "1"}) {
    std::string text = kBase;
    text.replace(text.find("H7"), 2, key);
    // kBase has "tol.txt" at position 15, yet it is not read for these keys.
    EXPECT_EQ(ParseRunParameters(text).toleranceTableName, "") << key;
    EXPECT_FALSE(NeedsToleranceTable(key));
  }
  EXPECT_TRUE(NeedsToleranceTable("zz"));
  EXPECT_TRUE(RequestsTolerance("1"));
  EXPECT_FALSE(RequestsTolerance("Z"));
}

TEST(ParseRunParameters, ReadsPosition18OnlyForTheSwitch) {
  // Position 18 is "/", too short for a switch text, but without "/D" in the text it is never
  // read.
  EXPECT_NO_THROW(ParseRunParameters(kBase + " x /"));
  EXPECT_NO_THROW(ParseRunParameters(kBase));
}

// Each case holds several faults or a short line, and the expected fault is the first one met in
// the order ParseRunParameters reads. "work.txt 1 2" stops at position 16, which is read right
// after 2. kBase plus " /D" puts "/D" at position 17, so 18 is missing.
TEST(ParseRunParameters, ReportsTheFirstFaultInTheHostsOrder) {
  const struct {
    std::string text;
    ErrorKind kind;
    const char* detailStart;
  } cases[] = {
      {"work.txt 1 2", ErrorKind::kOutOfRange, "parameter 16 (toleranceTextKind) is missing"},
      // 3 before 5, although both are wrong.
      {"w 1 2 x 0 y 2 1 3 15 2 N 5 4 z t 2", ErrorKind::kTypeMismatch, "parameter 3 (digitForm)"},
      // 8 before 7.
      {"w 1 2 0 0 1 2 x y 15 2 N 5 4 z t 2", ErrorKind::kTypeMismatch, "parameter 8 (arrowLength)"},
      // a double space empties position 4
      {"w 1 2 0  0 1 2 1 3 15 2 N 5 4 z t 2", ErrorKind::kTypeMismatch,
       "parameter 4 (symbolPosition)"},
      {kBase + " /D", ErrorKind::kOutOfRange, "parameter 18 (lowerDeviationArg) is missing"},
      {kBase + " /D /", ErrorKind::kInvalidArgument, "parameter 18"},
      {kBase + " /U y", ErrorKind::kOutOfRange, "parameter 19 (upperDeviationArg) is missing"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // The message is checked only when ExpectFailure yields an error.
    if (const auto error = ExpectFailure(c.kind, [&] { ParseRunParameters(c.text); })) {
      EXPECT_TRUE(std::string_view(error->what()).starts_with(c.detailStart)) << error->what();
    }
  }
}

TEST(ParseRunParameters, NamesTheParameterOfAFailure) {
  if (const auto error = ExpectFailure(Failure::kParameterNotNumber, [] {
        ParseRunParameters("work.txt 07 3.0 1.9 -0.5 x 2 1.5 3 15 2 %% 5 4 H7 tol.txt 2");
      })) {
    EXPECT_EQ(error->facts().parameter, 5u);
    EXPECT_EQ(error->facts().parameterName, "extensionGap");
    // found holds the text that failed to convert, here "x" at position 5.
    EXPECT_EQ(error->facts().found, "x");
  }
  if (const auto error = ExpectFailure(Failure::kParameterMissing,
                                       [] { ParseRunParameters("work.txt 07 3.0"); })) {
    // Position 16 is the first one read past the three parameters that stand.
    EXPECT_EQ(error->facts().parameter, 16u);
    EXPECT_EQ(error->facts().parameterName, "toleranceTextKind");
    EXPECT_EQ(error->facts().parameterCount, 3u);
  }
}

// A character that the code page cannot hold is reported with the parameter
// it stands in, counted by the spaces before it, empty parameters too.
TEST(RefuseCharacterOutsideCodePage, NamesTheParameterAndTheCharacter) {
  // Offsets are bytes into the text. In the second case, the 15 spaces before offset 33 give
  // position 15; in the third, the empty parameter between the two spaces still counts.
  const struct {
    std::string_view text;
    std::size_t offset;
    const char* report;
  } cases[] = {
      {"dim?.tmp 3 1", 3,
       "parameter 0 (workFileName) holds U+00FC, which code page 932 cannot hold"},
      {"w 3 1 0 0 1 2 1 3 15 0 N 5 4 H7 ?.tbl 2", 33,
       "parameter 15 (toleranceTableName) holds U+00FC, which code page 932 cannot hold"},
      {"w  ?", 3, "parameter 2 (valueTextKind) holds U+00FC, which code page 932 cannot hold"},
  };
  for (const auto& c : cases) {
    if (const auto error = ExpectFailure(Failure::kParameterOutsideCodePage, [&] {
          // Code page 932 appears only in the message; the function throws in every case.
          RefuseCharacterOutsideCodePage(c.text, c.offset, U'\u00FC', 932);
        })) {
      EXPECT_EQ(error->kind(), ErrorKind::kInvalidArgument);
      EXPECT_EQ(std::string(error->what()), c.report);
      EXPECT_EQ(error->facts().character, U'\u00FC');
    }
  }
}

// Each number on the command line that is not one is reported by its
// position and name, with its own text quoted.
TEST(ParseRunParameters, NamesTheParameterThatIsNotANumber) {
  // The positions that must hold numbers are 3 to 10, 12 and 13, each spoiled with "x" and its
  // position as its text.
  const struct {
    std::size_t position;
    const char* report;
  } cases[] = {
      {3, "parameter 3 (digitForm): \"x3\" is not a number"},
      {4, "parameter 4 (symbolPosition): \"x4\" is not a number"},
      {5, "parameter 5 (extensionGap): \"x5\" is not a number"},
      {6, "parameter 6 (extensionOvershoot): \"x6\" is not a number"},
      {7, "parameter 7 (textOffset): \"x7\" is not a number"},
      {8, "parameter 8 (arrowLength): \"x8\" is not a number"},
      {9, "parameter 9 (arrowAngle): \"x9\" is not a number"},
      {10, "parameter 10 (decimals): \"x10\" is not a number"},
      {12, "parameter 12 (outsideTextGap): \"x12\" is not a number"},
      {13, "parameter 13 (outsideArrowTail): \"x13\" is not a number"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> parameters = SplitArgumentText(kBase);
    // Only one position is spoiled each time, so it is the first fault whatever the host's order.
    parameters[c.position] = "x" + std::to_string(c.position);
    std::string text;
    // The pieces are joined with single spaces again, so each stays at its own position.
    for (const std::string& parameter : parameters) text += (text.empty() ? "" : " ") + parameter;
    SCOPED_TRACE(text);
    if (const auto error =
            ExpectFailure(Failure::kParameterNotNumber, [&] { ParseRunParameters(text); })) {
      EXPECT_STREQ(error->what(), c.report);
    }
  }
}

}  // namespace
}  // namespace diadim
