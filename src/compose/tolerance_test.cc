/*
 * Checks SettleTolerance, which settles the tolerance texts and widths for the diameter D from a
 * table of "class/limit/upper/lower" rows, from the deviation switches, or not at all. It also
 * checks ReadToleranceRow, which reads a single row. Each test builds a DrawingContext with
 * Context and RunParameters with Key, then checks one of these: the class label, the
 * quote-prefixed deviation texts, the single-line flag, the two widths, the source facts, or the
 * Error thrown for a malformed row. Lookups are checked against the size the value text writes,
 * and BuildDimensionText is used as a cross-check in a seeded random sweep that uses integer
 * arithmetic as the reference.
 */
#include "compose/tolerance.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdint>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <utility>

#include "base/error.h"
#include "base/number.h"
#include "compose/dimension_text.h"

namespace diadim {
namespace {

// Value kind: width 3, spacing 0.5; tolerance kind: width 2.5.
DrawingContext Context(double diameter, std::optional<double> scale = 1) {
  // Fixed metrics keep the width traces simple. p1 keeps its default y of 0, so setting p2.y to
  // the diameter makes the picked points agree with D, which matters because the lookup reads the
  // size from the picked y values.
  DrawingContext context;
  context.valueMetrics.charWidth = 3;
  context.valueMetrics.charSpacing = 0.5;
  context.toleranceMetrics.charWidth = 2.5;
  context.scale = scale;
  context.p2.y = diameter;
  context.diameter = diameter;
  return context;
}

// The switch texts default to empty, and the no-match expectations in the random sweep rely on
// that.
RunParameters Key(const std::string& key, const std::string& upper = "",
                  const std::string& lower = "") {
  RunParameters parameters;
  parameters.toleranceKey = key;
  parameters.upperDeviationText = upper;
  parameters.lowerDeviationText = lower;
  return parameters;
}

// The first item is a heading and is never matched. With D = 8 the limits 3 and 6 are below D, so
// the third data row, limit 10, is the first fitting one.
const Items kJsTable = {"class/limit/upper/lower", "6j/3/ /0.003", "6j/6/+0.004/-0.004",
                        "6j/10/ /0.005"};

TEST(SettleTolerance, TakesTheFirstFittingRowAndMeasuresIt) {
  const ToleranceSpec spec = SettleTolerance(Key("6j"), &kJsTable, Context(8));
  EXPECT_EQ(spec.classLabel, "js6");
  EXPECT_TRUE(spec.singleLine);
  // The upper field is a single blank, which is what makes the spec single-line; both deviation
  // texts carry a leading double quote.
  EXPECT_EQ(spec.upperDeviation, "\" ");
  EXPECT_EQ(spec.lowerDeviation, "\"0.005");
  // u = 3 x 1.5 + 2 x 0.5 (L - 1 spacings); M = 5 and k = 2 half-widths of 2.5.
  EXPECT_EQ(spec.classLabelWidth, 5.5);
  // Traced: 5.5 + 2 x 1.25 + 5 x 1.25 = 14.25, each tolerance character counting 2.5 / 2 = 1.25.
  EXPECT_EQ(spec.toleranceWidth, 14.25);
}

TEST(SettleTolerance, ScalesBothWidths) {
  // Scale 2 doubles both widths: 5.5 x 2 = 11 and 14.25 x 2 = 28.5.
  const ToleranceSpec twice = SettleTolerance(Key("6j"), &kJsTable, Context(8, 2));
  EXPECT_EQ(twice.classLabelWidth, 11);
  EXPECT_EQ(twice.toleranceWidth, 28.5);
  // Without a scale the texts are settled all the same; only the widths vanish.
  const ToleranceSpec unset = SettleTolerance(Key("6j"), &kJsTable, Context(8, std::nullopt));
  EXPECT_EQ(unset.classLabel, "js6");
  EXPECT_EQ(unset.lowerDeviation, "\"0.005");
  EXPECT_EQ(unset.classLabelWidth, 0);
  EXPECT_EQ(unset.toleranceWidth, 0);
}

// One table lookup. The expected label, texts and flag are checked only when matches is true;
// otherwise the spec must fall back to the switch texts.
struct LookupCase {
  const char* name;
  std::string key;
  Items table;
  double diameter;
  bool matches;
  std::string classLabel;  // when it matches
  std::string upper;       // without the leading quote
  std::string lower;
  bool singleLine;
};

TEST(SettleTolerance, LooksUpTheTable) {
  // In these cases the key is compared with the item's leading characters case-sensitively, the
  // heading item is skipped, and the first row in table order whose limit is not below D wins. A
  // field 0 of one digit 1 to 9 followed by j or J becomes js or JS with that digit, while 0j and
  // longer fields stay unchanged. Rows of other keys, and rows after the match, are never split.
  const LookupCase cases[] = {
      {"only the first item has the key", "H7", {"H7/50/+0.025/0"}, 20, false, "", "", "", false},
      {"no item at all", "H7", {}, 20, false, "", "", "", false},
      {"D equal to the size limit",
       "H7",
       {"", "H7/20/+0.021/0"},
       20,
       true,
       "H7",
       "+0.021",
       "0",
       false},
      {"D above every size limit",
       "H7",
       {"", "H7/10/+0.018/0", "H7/18/+0.021/0"},
       20,
       false,
       "",
       "",
       "",
       false},
      {"rows are not sorted",
       "H7",
       {"", "H7/50/+0.025/0", "H7/30/+0.021/0"},
       20,
       true,
       "H7",
       "+0.025",
       "0",
       false},
      {"case-sensitive key", "H7", {"", "h7/50/+0.025/0"}, 20, false, "", "", "", false},
      {"a key of three characters never matches",
       "H7a",
       {"", "H7a/50/+1/0"},
       20,
       false,
       "",
       "",
       "",
       false},
      {"a short item is compared whole",
       "H",
       {"", "Hx/50/1/2", "H/50/1/2"},
       20,
       false,
       "",
       "",
       "",
       false},
      {"6j gives js6", "6j", {"", "6j/50/+1/-1"}, 20, true, "js6", "+1", "-1", false},
      {"9J gives JS9", "9J", {"", "9J/50/+1/-1"}, 20, true, "JS9", "+1", "-1", false},
      {"5j gives js5", "5j", {"", "5j/50/+1/-1"}, 20, true, "js5", "+1", "-1", false},
      {"1j gives js1", "1j", {"", "1j/50/+1/-1"}, 20, true, "js1", "+1", "-1", false},
      {"4J gives JS4", "4J", {"", "4J/50/+1/-1"}, 20, true, "JS4", "+1", "-1", false},
      {"0j stays as it is", "0j", {"", "0j/50/+1/-1"}, 20, true, "0j", "+1", "-1", false},
      {"a longer field 0 stays as it is",
       "6j",
       {"", "6jx/50/+1/-1"},
       20,
       true,
       "6jx",
       "+1",
       "-1",
       false},
      {"a field 0 of another case stays",
       "6J",
       {"", "6J/50/+1/-1"},
       20,
       true,
       "JS6",
       "+1",
       "-1",
       false},
      {"two blanks are not single-line",
       "H7",
       {"", "H7/50/  /0"},
       20,
       true,
       "H7",
       "  ",
       "0",
       false},
      {"one blank is single-line", "H7", {"", "H7/50/ /0"}, 20, true, "H7", " ", "0", true},
      {"fields after the fourth are ignored",
       "H7",
       {"", "H7/50/+1/-1/junk/more"},
       20,
       true,
       "H7",
       "+1",
       "-1",
       false},
      {"other rows are never split",
       "H7",
       {"", "junk", "", "G6 no fields", "H7/50/+1/-1"},
       20,
       true,
       "H7",
       "+1",
       "-1",
       false},
      {"rows after the match are never read",
       "H7",
       {"", "H7/50/+1/-1", "H7", "H7/x/y"},
       20,
       true,
       "H7",
       "+1",
       "-1",
       false},
      {"a passed-over row needs only two fields",
       "H7",
       {"", "H7/10", "H7/50/+1/-1"},
       20,
       true,
       "H7",
       "+1",
       "-1",
       false},
  };
  // Every case passes the switch texts "up" and "down", so a fallback can be told apart from a
  // matched row; D is 20 throughout.
  for (const LookupCase& c : cases) {
    SCOPED_TRACE(c.name);
    const ToleranceSpec spec =
        SettleTolerance(Key(c.key, "up", "down"), &c.table, Context(c.diameter));
    if (c.matches) {
      EXPECT_EQ(spec.classLabel, c.classLabel);
      EXPECT_EQ(spec.upperDeviation, "\"" + c.upper);
      EXPECT_EQ(spec.lowerDeviation, "\"" + c.lower);
      EXPECT_EQ(spec.singleLine, c.singleLine);
      // A matched row gives a positive width here because Context sets scale 1 and nonzero
      // metrics.
      EXPECT_GT(spec.toleranceWidth, 0);
    } else {
      // No match draws no tolerance: the bare switch texts, no widths.
      EXPECT_EQ(spec.classLabel, "");
      EXPECT_EQ(spec.upperDeviation, "up");
      EXPECT_EQ(spec.lowerDeviation, "down");
      EXPECT_FALSE(spec.singleLine);
      EXPECT_EQ(spec.classLabelWidth, 0);
      EXPECT_EQ(spec.toleranceWidth, 0);
    }
  }
}

TEST(SettleTolerance, CountsTheKeyAndTheLongerDeviation) {
  // u = 2 x 1.5 + 1 x 0.5 = 3.5 for "H7"; k = 2, M = 6 ("+0.025"): 3.5 + 2.5 + 7.5.
  const Items table = {"", "H7/50/+0.025/0"};
  const ToleranceSpec spec = SettleTolerance(Key("H7"), &table, Context(40));
  EXPECT_EQ(spec.classLabelWidth, 3.5);
  // 3.5 + 2 x 1.25 + 6 x 1.25 = 13.5; the lower text "0" is shorter, so M comes from the upper
  // text.
  EXPECT_EQ(spec.toleranceWidth, 13.5);
  // The lower text is the longer one here: M = 7.
  const Items lowerLonger = {"", "H7/50/+1/-0.0025"};
  // 3.5 + 2.5 + 7 x 1.25 = 14.75, with M taken from "-0.0025".
  EXPECT_EQ(SettleTolerance(Key("H7"), &lowerLonger, Context(40)).toleranceWidth,
            3.5 + 2 * 2.5 / 2 + 7 * 2.5 / 2);
}

TEST(SettleTolerance, TakesExplicitDeviationsFromTheSwitches) {
  // Both switches: two lines, no class label, S x (1 + M) x w2 / 2.
  const ToleranceSpec both = SettleTolerance(Key("1", "+0.1", "-0.25"), nullptr, Context(40, 2));
  EXPECT_EQ(both.classLabel, "");
  EXPECT_FALSE(both.singleLine);
  EXPECT_EQ(both.upperDeviation, "\"+0.1");
  EXPECT_EQ(both.lowerDeviation, "\"-0.25");
  EXPECT_EQ(both.classLabelWidth, 0);
  EXPECT_EQ(both.toleranceWidth, 2 * (0 + 1 * 2.5 / 2 + 5 * 2.5 / 2));

  // An empty upper switch with a lower one is single-line: 1.25 + 3 x 1.25 = 5 for "0.1".
  const ToleranceSpec lowerOnly = SettleTolerance(Key("1", "", "0.1"), nullptr, Context(40));
  EXPECT_TRUE(lowerOnly.singleLine);
  EXPECT_EQ(lowerOnly.upperDeviation, "\"");
  EXPECT_EQ(lowerOnly.lowerDeviation, "\"0.1");
  EXPECT_EQ(lowerOnly.toleranceWidth, 5);

  // With neither switch, both texts are a bare quote and M = 0 leaves a single half-width, 1.25.
  const ToleranceSpec neither = SettleTolerance(Key("1"), nullptr, Context(40));
  EXPECT_TRUE(neither.singleLine);
  EXPECT_EQ(neither.upperDeviation, "\"");
  EXPECT_EQ(neither.lowerDeviation, "\"");
  EXPECT_EQ(neither.toleranceWidth, 1.25);

  // An upper text alone is still two lines.
  EXPECT_FALSE(SettleTolerance(Key("1", "+0.1", ""), nullptr, Context(40)).singleLine);
}

TEST(SettleTolerance, SettlesNothingWithoutATolerance) {
  // Keys "z" and "Z" draw no tolerance even though the switches hold deviations. The switch texts
  // come back without the quote prefix, and both widths are 0.
  for (const char* key : {"z", "Z"}) {
    const ToleranceSpec spec = SettleTolerance(Key(key, "+1", "-1"), nullptr, Context(40));
    EXPECT_EQ(spec.classLabel, "");
    EXPECT_EQ(spec.upperDeviation, "+1");
    EXPECT_EQ(spec.lowerDeviation, "-1");
    EXPECT_FALSE(spec.singleLine);
    EXPECT_EQ(spec.classLabelWidth, 0);
    EXPECT_EQ(spec.toleranceWidth, 0);
  }
}

// One malformed table: the expected error kind, and a piece of text that error.what() must
// contain.
struct FailureCase {
  const char* name;
  Items table;
  ErrorKind kind;
  std::string detail;  // a part of the report
};

// The drawing shows the deviations of the size it writes: the lookup takes
// the exact decimal difference of the picked y values, rounded as the value
// text rounds it, never the binary D.
TEST(SettleTolerance, LooksUpTheSizeThatTheValueTextWrites) {
  // Each limit has a distinct upper deviation, so the expected upper text shows which row the
  // written size picked.
  const Items h7 = {"class/size/upper/lower", "H7/18/+0.018/0", "H7/30/+0.021/0",
                    "H7/50/+0.025/0",         "H7/80/+0.030/0", "H7/120/+0.035/0"};
  // Each case gives the picked y values, the places the value text writes, and the upper deviation
  // expected for that written size. For example, 30.4 at 0 places is written 30 and stays in the
  // 30 row. By contrast, 30.0006 at 3 places is written 30.001, which passes the 30 limit and
  // picks the 50 row.
  const struct {
    const char* name;
    double y1, y2;
    double decimals;
    const char* upper;
  } cases[] = {
      // 34.2 - 4.2 is 30.000000000000004 in binary.
      {"a hair above the limit in binary", 4.2, 34.2, 2, "+0.021"},
      {"the limit hit exactly", 0, 30, 0, "+0.021"},
      {"written as 30 from 30.4", 0, 30.4, 0, "+0.021"},
      {"30.5 to no places is 30, the even neighbour", 0, 30.5, 0, "+0.021"},
      {"31.5 to no places is 32", 0, 31.5, 0, "+0.025"},
      {"30.5 is 30.5 with one place", 0, 30.5, 1, "+0.025"},
      // 80.005 is a half: rule A writes 80.00, never 80.01.
      {"an exact half to the even neighbour", -4542, -4461.995, 2, "+0.030"},
      {"the same half with three places", -4542, -4461.995, 3, "+0.035"},
      {"just below a limit", 0, 29.999, 3, "+0.021"},
      {"rounded up onto a limit", 0, 29.9996, 3, "+0.021"},
      {"a half onto a limit stays there", 0, 30.0005, 3, "+0.021"},
      {"rounded up past a limit", 0, 30.0006, 3, "+0.025"},
      // A negative number of places fails in the value text; the lookup
      // takes the unrounded size.
      {"negative places", 0, 30.4, -1, "+0.025"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Context sets D from the binary difference, and then both ends are set explicitly so the
    // lookup sees the actual picked values.
    DrawingContext context = Context(c.y2 - c.y1);
    context.p1.y = c.y1;
    context.p2.y = c.y2;
    RunParameters parameters = Key("H7");
    parameters.decimals = c.decimals;
    const ToleranceSpec spec = SettleTolerance(parameters, &h7, context);
    EXPECT_EQ(spec.upperDeviation, std::string("\"") + c.upper);
  }

  // A row's failure names the size as the drawing writes it.
  const Items note = {"", "t6/30/no ISO 286 value up to 30 mm"};
  // D = 30.4 is written as 30 with the default places, so the failure's facts carry 30.
  DrawingContext context = Context(30.4);
  context.p2.y = 30.4;
  try {
    SettleTolerance(Key("t6"), &note, context);
    ADD_FAILURE() << "no error";
  } catch (const Error& error) {
    EXPECT_EQ(error.failure(), Failure::kTableRowNote);
    EXPECT_EQ(error.facts().diameter, 30);
  }
}

// Random picked points as a host writes them (1 to 4 places, up to 10^4 in
// magnitude) and 0 to 4 places in the value text: the value text writes the
// exact difference rounded half to even, and the lookup takes the first
// row whose limit is not below that written number. The reference is
// integer arithmetic in units of 10^-4.
TEST(SettleTolerance, TakesTheRowOfTheWrittenSizeForRandomPoints) {
  // There are twenty rising limits, and row r has the upper deviation "+r", so the expected text
  // names the row the reference picks. The last limit, 20000, equals the largest possible
  // difference of two coordinates within 10^4.
  const std::int64_t kLimits[] = {3,   6,   10,  18,  30,  50,   80,   120,  180,   250,
                                  315, 400, 500, 630, 800, 1000, 1250, 1600, 10000, 20000};
  Items table = {"class/size/upper/lower"};
  for (std::size_t row = 0; row < std::size(kLimits); ++row) {
    table.push_back("H7/" + std::to_string(kLimits[row]) + "/+" + std::to_string(row) + "/0");
  }
  // A fixed seed makes every run draw the same points.
  std::mt19937_64 random(286);
  const std::int64_t kPowers[] = {1, 10, 100, 1000, 10000};
  // A coordinate of `places` places as the host writes it, and its value
  // in units of 10^-4.
  auto coordinate = [&](std::string& text) {
    // places is 1 to 4 and bound is 10^4 counted at that many places, so scaled is a coordinate in
    // [-10^4, 10^4] in units of 10^-places. Example: places 2 and scaled -12345 give the text
    // "-123.45" and return -12345 x 100 = -1234500 units of 10^-4.
    const int places = static_cast<int>(random() % 4) + 1;
    const std::int64_t bound = 10000 * kPowers[places];
    const std::int64_t scaled =
        static_cast<std::int64_t>(random() % static_cast<std::uint64_t>(2 * bound + 1)) - bound;
    const std::int64_t magnitude = scaled < 0 ? -scaled : scaled;
    std::string fraction = std::to_string(magnitude % kPowers[places]);
    // Left-pads the fraction to exactly `places` digits, so 5 at 2 places becomes "05".
    fraction.insert(0, static_cast<std::size_t>(places) - fraction.size(), '0');
    text = (scaled < 0 ? "-" : "") + std::to_string(magnitude / kPowers[places]) + "." + fraction;
    return scaled * kPowers[4 - places];
  };
  for (int run = 0; run < 20000; ++run) {
    std::string text1, text2;
    std::int64_t units1 = coordinate(text1), units2 = coordinate(text2);
    DrawingContext context = Context(0);
    // The points pass through ParseNumber as the host's text would, so their binary values carry
    // the conversion error that the written size must see past.
    context.p1.y = *ParseNumber(text1);
    context.p2.y = *ParseNumber(text2);
    // Mirrors BuildDrawingContext's ordering so y1 <= y2. The integer units are swapped along with
    // the values, which keeps the reference difference non-negative.
    if (context.p2.y < context.p1.y) {
      std::swap(context.p1.y, context.p2.y);
      std::swap(units1, units2);
    }
    context.diameter = context.p2.y - context.p1.y;
    RunParameters parameters = Key("H7");
    parameters.decimals = static_cast<double>(random() % 5);
    const int p = static_cast<int>(parameters.decimals);

    // The difference to p places, half to even, as a count of 10^-p.
    const std::int64_t difference = units2 - units1;
    // unit is one step of the last written place, counted in 10^-4. Example: difference 305000
    // (30.5) at p = 0 gives written 30 and rest 5000; 2 x rest equals unit and 30 is even, so
    // written stays 30.
    const std::int64_t unit = kPowers[4 - p];
    // Division truncates, which equals floor here because the difference is non-negative.
    std::int64_t written = difference / unit;
    const std::int64_t rest = difference % unit;
    if (2 * rest > unit || (2 * rest == unit && written % 2 == 1)) ++written;
    // Writes the count as a decimal without trailing zeros. For example, written 3050 at p = 2
    // gives "30" and "50", which trims to "30.5".
    std::string expected = std::to_string(written / kPowers[p]);
    std::string fraction = p > 0 ? std::to_string(written % kPowers[p]) : "";
    fraction.insert(0, static_cast<std::size_t>(p) - fraction.size(), '0');
    while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
    if (!fraction.empty()) expected += "." + fraction;

    std::string expectedUpper;
    for (std::size_t row = 0; row < std::size(kLimits); ++row) {
      // Picks the first row whose limit, scaled to the same count of 10^-p, is not below the
      // written size.
      if (written <= kLimits[row] * kPowers[p]) {
        expectedUpper = "\"+" + std::to_string(row);
        break;
      }
    }
    SCOPED_TRACE(text1 + " and " + text2 + " to " + std::to_string(p) + " places");
    EXPECT_EQ(BuildDimensionText(parameters, context).text, expected);
    const ToleranceSpec spec = SettleTolerance(parameters, &table, context);
    EXPECT_EQ(spec.upperDeviation, expectedUpper.empty() ? "" : expectedUpper);
    // Stops at the first failing draw so that one mistake doesn't print thousands of failures.
    if (HasFailure()) break;
  }
}

TEST(SettleTolerance, TellsWhereTheToleranceCameFrom) {
  // The heading is item 1, and the g6 row does not count for H7. With D = 20, H7/18 is passed over
  // and H7/50 fits, so the match is item 4 after two H7 rows are read; H7/30 after it is never
  // read.
  const Items table = {"class/size/upper/lower", "H7/18/+0.018/0", "g6/30/-0.007/-0.020",
                       "H7/50/+0.025/0", "H7/30/+0.021/0"};
  const ToleranceSpec fitted = SettleTolerance(Key("H7"), &table, Context(20));
  EXPECT_EQ(fitted.source, ToleranceSource::kTableRow);
  EXPECT_EQ(fitted.tableRow, 4u);  // the heading is row 1
  EXPECT_EQ(fitted.keyRows, 2u);

  // With D = 60 no H7 limit fits, so all three H7 rows are counted and the largest limit is kept
  // as its text.
  const ToleranceSpec beyond = SettleTolerance(Key("H7"), &table, Context(60));
  EXPECT_EQ(beyond.source, ToleranceSource::kNoRowMatched);
  EXPECT_EQ(beyond.keyRows, 3u);
  EXPECT_EQ(beyond.largestLimit, "50");

  // The key is compared case-sensitively, so "h7" counts no rows.
  EXPECT_EQ(SettleTolerance(Key("h7"), &table, Context(20)).keyRows, 0u);
  EXPECT_EQ(SettleTolerance(Key("1", "", "0.1"), nullptr, Context(20)).source,
            ToleranceSource::kSwitches);
  EXPECT_EQ(SettleTolerance(Key("z"), nullptr, Context(20)).source, ToleranceSource::kNone);
}

TEST(ReadToleranceRow, TellsANoteFromADeviationWithoutItsPartner) {
  // In these cases a row is a note only when it has no fourth field and its third field starts
  // with a letter. A fourth field, even an empty one, gives a lower text and rules out a note.
  const struct {
    const char* row;
    bool hasLower;
    bool isNote;
  } cases[] = {
      {"t6/24/no ISO 286 value up to 24 mm", false, true},
      {"H7/30/+0.021/0", true, false},
      {"H7/30/0.5", false, false},  // a deviation whose partner is missing
      {"H7/30/+1e3", false, false},
      {"H7/30/ ", false, false},
      {"H7/30/", false, false},
      {"H7/30", false, false},
      {"H7/30/junk/", true, false},
      // A slash typed as a blank, or lost: a broken row, never a note.
      {"H7/50/+0.025 0", false, false},
      {"H7/50/-0.025x", false, false},
      {"H7/50/.5 mm", false, false},
      {"H7/50/ no value", false, false},
      {"t6/24/x", false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row);
    const ToleranceRow row = ReadToleranceRow(c.row);
    EXPECT_EQ(row.lowerText.has_value(), c.hasLower);
    EXPECT_EQ(row.isNote, c.isNote);
  }
}

TEST(SettleTolerance, RejectsMalformedCandidates) {
  // Reports cite the item number from 1 and the quoted row. A limit is not trimmed, so " 50"
  // fails. A key row passed over before the match still needs a numeric limit, and the matching
  // row needs all four fields.
  const FailureCase cases[] = {
      {"no size limit", {"", "H7"}, ErrorKind::kOutOfRange, "tolerance table row 2 \"H7\""},
      {"empty size limit",
       {"", "G6/1/2/3", "H7//+1/0"},
       ErrorKind::kTypeMismatch,
       "tolerance table row 3 \"H7//+1/0\""},
      {"size limit not a number", {"", "H7/1,5/+1/0"}, ErrorKind::kTypeMismatch, "\"1,5\""},
      {"size limit with a blank", {"", "H7/ 50/+1/0"}, ErrorKind::kTypeMismatch, "\" 50\""},
      {"bad row before the match",
       {"", "H7/x/+1/0", "H7/50/+1/0"},
       ErrorKind::kTypeMismatch,
       "row 2"},
      {"matching row of three fields",
       {"", "H7/10/+1/0", "H7/50/+1"},
       ErrorKind::kOutOfRange,
       "tolerance table row 3 \"H7/50/+1\""},
      {"matching row of two fields", {"", "H7/50"}, ErrorKind::kOutOfRange, "row 2"},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      SettleTolerance(Key("H7"), &c.table, Context(20));
      ADD_FAILURE() << "no error";
    } catch (const Error& error) {
      EXPECT_EQ(error.kind(), c.kind);
      // The message is printed whenever it lacks the expected detail.
      EXPECT_NE(std::string(error.what()).find(c.detail), std::string::npos) << error.what();
    }
  }
}

TEST(SettleTolerance, NamesTheRowTheClassAndTheDiameterOfAFailure) {
  // Each failure carries its row from 1, the row text, the key and the size as written. found
  // holds the offending text for a note or a non-numeric limit and is unset otherwise.
  const struct {
    const char* name;
    Items table;
    Failure failure;
    std::size_t row;
    std::optional<std::string> found;
  } cases[] = {
      {"a note row",
       {"", "t6/24/no ISO 286 value up to 24 mm"},
       Failure::kTableRowNote,
       2,
       "no ISO 286 value up to 24 mm"},
      {"a row without its lower deviation",
       {"", "t6/10/+1/0", "t6/50/+1"},
       Failure::kTableRowNoLowerDeviation,
       3,
       std::nullopt},
      {"a row without a size limit", {"", "t6"}, Failure::kTableRowNoSizeLimit, 2, std::nullopt},
      {"a size limit that is no number",
       {"", "t6/x/+1/0"},
       Failure::kTableSizeLimitNotNumber,
       2,
       "x"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      SettleTolerance(Key("t6"), &c.table, Context(20));
      ADD_FAILURE() << "no error";
    } catch (const Error& error) {
      EXPECT_EQ(error.failure(), c.failure);
      EXPECT_EQ(error.facts().tableRow, c.row);
      // tableRow counts from 1, so its text is table item tableRow - 1.
      EXPECT_EQ(error.facts().rowText, c.table[c.row - 1]);
      EXPECT_EQ(error.facts().classKey, "t6");
      EXPECT_EQ(error.facts().diameter, 20);  // the size as written, D rounded to 0 places
      EXPECT_EQ(error.facts().found, c.found);
    }
  }
}

TEST(SettleTolerance, ComparesAndCountsCharactersNotBytes) {
  // The returned name is copied into a string because the next setlocale call may overwrite the
  // buffer it points to.
  const std::string saved = std::setlocale(LC_CTYPE, nullptr);
  if (std::setlocale(LC_CTYPE, "ja_JP.WINDOWS-31J") == nullptr) {
    GTEST_SKIP() << "locale ja_JP.WINDOWS-31J is missing; run scripts/setup-locales.sh as root";
  }
  // The key is phi (83 D3) and 7: the row's first two characters are three
  // bytes. Label phi7: L = 2, u = 3 + 0.5; k = 2, M = 2 (the upper text is
  // one double-byte character and the lower one two characters).
  const std::string key =
      "\x83\xD3"
      "7";
  const Items table = {"", key + "/50/\x83\xD3/-1"};
  const ToleranceSpec spec = SettleTolerance(Key(key), &table, Context(20));
  // Restores the saved locale before the checks so later tests run in it.
  std::setlocale(LC_CTYPE, saved.c_str());
  EXPECT_EQ(spec.classLabel, key);
  EXPECT_EQ(spec.upperDeviation, "\"\x83\xD3");
  // Two characters, as for "H7": 2 x 1.5 + 0.5 = 3.5.
  EXPECT_EQ(spec.classLabelWidth, 3.5);
  EXPECT_EQ(spec.toleranceWidth, 3.5 + 2 * 2.5 / 2 + 2 * 2.5 / 2);
}

}  // namespace
}  // namespace diadim
