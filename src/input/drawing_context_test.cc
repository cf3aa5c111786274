/*
 * Checks BuildDrawingContext on small work files. The tests cover that each record tag feeds the
 * right metric, layer group, layer, scale or point, and that the last record of a tag gives the
 * value and the item number held in recordItems. They also cover that the y values are ordered
 * with D as their difference, and that each malformed record throws an Error with the expected
 * kind, failure and facts. Most work files put the records under test before the four point
 * records of kPoints.
 */
#include "input/drawing_context.h"

#include <gtest/gtest.h>

#include <optional>

#include "base/error.h"

namespace diadim {
namespace {

// The text kinds are kept as command-line strings. Each one is the piece index read from the
// metric records: the value kind for valueMetrics and the tolerance kind for toleranceMetrics.
RunParameters Kinds(const char* valueKind, const char* toleranceKind) {
  RunParameters parameters;
  parameters.valueTextKind = valueKind;
  parameters.toleranceTextKind = toleranceKind;
  return parameters;
}

// Three spaces separate each tag from its coordinates; hp1 and hp2 give y values 0 and 40, so D =
// 40.
const Items kPoints = {"hp1   0 0", "hp2   5 40", "hp3   30 0", "hp4   0 20"};

// The given records come first, so their item numbers run from 1 in the order given.
Items With(std::initializer_list<std::string> records) {
  Items items = records;
  items.insert(items.end(), kPoints.begin(), kPoints.end());
  return items;
}

TEST(BuildDrawingContext, ReadsEveryRecord) {
  // Kinds 1 and 3 read pieces 1 and 3, so "hcw 3 2.5 4" gives 3 and 4. "lg 12" gives group 2, so
  // the scale is piece 3 of "hs 1 2 3", which is 3.
  const Items items =
      With({"hcw 3 2.5 4", "hcd 0.5 0.3 0", "hch 3.5 2.5 5", "lg 12", "ly5", "hs 1 2 3"});
  const DrawingContext context = BuildDrawingContext(items, Kinds("1", "3"));
  EXPECT_EQ(context.valueMetrics.charWidth, 3);
  EXPECT_EQ(context.valueMetrics.charSpacing, 0.5);
  EXPECT_EQ(context.valueMetrics.charHeight, 3.5);
  EXPECT_EQ(context.toleranceMetrics.charWidth, 4);
  EXPECT_EQ(context.toleranceMetrics.charSpacing, 0);
  EXPECT_EQ(context.toleranceMetrics.charHeight, 5);
  EXPECT_EQ(context.layerGroup, 2);  // only the last digit counts
  EXPECT_EQ(context.layer, 5);
  EXPECT_EQ(context.scale, 3);
  EXPECT_EQ(context.p3.x, 30);
  EXPECT_EQ(context.p4.y, 20);
  EXPECT_EQ(context.diameter, 40);
}

TEST(BuildDrawingContext, LeavesMissingRecordsUnset) {
  // Kinds that are not numbers do not fail here, since no metric record asks for them.
  const DrawingContext context = BuildDrawingContext(kPoints, Kinds("x", "y"));
  EXPECT_FALSE(context.valueMetrics.charWidth);
  EXPECT_FALSE(context.toleranceMetrics.charHeight);
  EXPECT_EQ(context.layerGroup, 0);
  EXPECT_FALSE(context.layer);
  EXPECT_FALSE(context.scale);
  EXPECT_EQ(ValueOrZero(context.scale), 0);
}

TEST(BuildDrawingContext, TakesTheScaleOfTheFinalLayerGroup) {
  // "hs" before "lg": the scale still follows the layer group read later.
  const Items items = With({"hs 1 2 3", "lg1", "lg2"});
  EXPECT_EQ(BuildDrawingContext(items, Kinds("1", "1")).scale, 3);
  // Without an lg record the group is 0, so the scale is piece 1, which is 7.
  EXPECT_EQ(BuildDrawingContext(With({"hs 7 8"}), Kinds("1", "1")).scale, 7);
}

TEST(BuildDrawingContext, OrdersTheDiameterEndsAndKeepsX) {
  // hp1 has the larger y, so the y values swap while each point keeps its own x.
  Items items = {"hp1   10.5 30", "hp2   5 10", "hp3   30 0", "hp4   0 20"};
  DrawingContext context = BuildDrawingContext(items, Kinds("1", "1"));
  EXPECT_EQ(context.p1.x, 10.5);
  EXPECT_EQ(context.p1.y, 10);
  EXPECT_EQ(context.p2.x, 5);
  EXPECT_EQ(context.p2.y, 30);
  EXPECT_EQ(context.diameter, 20);

  items[1] = "hp2   5 30";
  // Equal y values give D = 0 without an error.
  EXPECT_EQ(BuildDrawingContext(items, Kinds("1", "1")).diameter, 0);
}

TEST(BuildDrawingContext, LastRecordOfATagCounts) {
  // Points are converted after the scans, so an earlier bad record is harmless;
  // a further text after three more spaces is ignored.
  Items items = kPoints;
  items.insert(items.begin(), "hp2   x y");
  // After the insert this is item 6, the last hp2 record, so D is 50; the text after the second
  // three-space gap is dropped.
  items.push_back("hp2   5 50   note");
  // Tags compare case-sensitively, and the empty item that follows is shorter than every tag.
  items.push_back("HCW x");  // not a tag: skipped
  items.push_back("");
  const DrawingContext context = BuildDrawingContext(items, Kinds("1", "1"));
  EXPECT_EQ(context.diameter, 50);
  // Which item gave each value: the last of its tag, none for an absent one.
  EXPECT_EQ(context.recordItems.points[1], 6u);
  EXPECT_EQ(context.recordItems.points[0], 2u);
  EXPECT_EQ(context.recordItems.charWidth, 0u);
  EXPECT_EQ(context.recordItems.scale, 0u);
  // With's order puts hcw at item 1 through hs at item 6.
  const DrawingContext full = BuildDrawingContext(
      With({"hcw 3", "hcd 0.5", "hch 3.5", "lg1", "ly5", "hs 1 1"}), Kinds("1", "1"));
  EXPECT_EQ(full.recordItems.charWidth, 1u);
  EXPECT_EQ(full.recordItems.charHeight, 3u);
  EXPECT_EQ(full.recordItems.layerGroup, 4u);
  EXPECT_EQ(full.recordItems.layer, 5u);
  EXPECT_EQ(full.recordItems.scale, 6u);
}

TEST(BuildDrawingContext, ReportsEveryMalformedRecord) {
  // Value kind 3 finds no piece 3 in "hcw 3 2.5", while kind 0 reads the tag itself, which is not
  // a number. With lg3 the scale is piece 4 of "hs 1 2". An extra space leaves an empty piece:
  // four spaces empty the x piece after the three-space cut, and two spaces between coordinates
  // empty the y piece.
  const struct {
    const char* name;
    Items items;
    const char* valueKind;
    ErrorKind kind;
  } cases[] = {
      {"kind beyond the values", With({"hcw 3 2.5"}), "3", ErrorKind::kOutOfRange},
      {"negative kind", With({"hcd 3 2.5"}), "-1", ErrorKind::kOutOfRange},
      {"huge kind", With({"hch 3 2.5"}), "1e20", ErrorKind::kOutOfRange},
      {"kind 0 picks the tag", With({"hcw 3 2.5"}), "0", ErrorKind::kTypeMismatch},
      {"kind not a number", With({"hcw 3 2.5"}), "a", ErrorKind::kTypeMismatch},
      {"metric not a number", With({"hch x 2.5"}), "1", ErrorKind::kTypeMismatch},
      {"early bad metric", With({"hcw x", "hcw 3"}), "1", ErrorKind::kTypeMismatch},
      {"lg without digit", With({"lgA"}), "1", ErrorKind::kTypeMismatch},
      {"lg alone", With({"lg"}), "1", ErrorKind::kTypeMismatch},
      {"ly without digit", With({"ly "}), "1", ErrorKind::kTypeMismatch},
      {"no scale for group", With({"lg3", "hs 1 2"}), "1", ErrorKind::kOutOfRange},
      {"scale not a number", With({"hs 1,5"}), "1", ErrorKind::kTypeMismatch},
      {"no three spaces", With({"hp1 0 0"}), "1", ErrorKind::kOutOfRange},
      {"no hp1", Items(kPoints.begin() + 1, kPoints.end()), "1", ErrorKind::kOutOfRange},
      {"no y", {"hp1   0", "hp2   5 40", "hp3   30 0", "hp4   0 20"}, "1", ErrorKind::kOutOfRange},
      // x is converted before y is looked for.
      {"lone piece not a number",
       {"hp1   0 0", "hp2   5 40", "hp3   a", "hp4   0 20"},
       "1",
       ErrorKind::kTypeMismatch},
      {"empty coordinates",
       {"hp1   0 0", "hp2   5 40", "hp3   30 0", "hp4   "},
       "1",
       ErrorKind::kTypeMismatch},
      {"four spaces",
       {"hp1    0 0", "hp2   5 40", "hp3   30 0", "hp4   0 20"},
       "1",
       ErrorKind::kTypeMismatch},
      {"two spaces between",
       {"hp1   0  0", "hp2   5 40", "hp3   30 0", "hp4   0 20"},
       "1",
       ErrorKind::kTypeMismatch},
  };
  for (const auto& c : cases) {
    try {
      // Tolerance kind 1 fits every metric record here, so only the value kind can fail.
      BuildDrawingContext(c.items, Kinds(c.valueKind, "1"));
      ADD_FAILURE() << c.name << ": no error";
    } catch (const Error& error) {
      EXPECT_EQ(error.kind(), c.kind) << c.name << ": " << error.what();
    }
  }
}

TEST(BuildDrawingContext, TextKindIsConvertedOnlyWhenAMetricRecordIsPresent) {
  // "a" and "b" are never converted without a metric record.
  EXPECT_NO_THROW(BuildDrawingContext(kPoints, Kinds("a", "b")));
  // 1.9 is text kind 1.
  EXPECT_EQ(BuildDrawingContext(With({"hcw 3 4"}), Kinds("1.9", "2")).valueMetrics.charWidth, 3);
}

TEST(BuildDrawingContext, NamesTheItemAndTheRecordOfAFailure) {
  // Value kind 7 lies past the pieces of every metric record, hence valuePosition 7. With lg1 the
  // scale is piece 2, "x" in "hs 1 x". item counts from 1 and is unset for a missing record, whose
  // failure names only the tag.
  const struct {
    const char* name;
    Items items;
    Failure failure;
    std::optional<std::size_t> item;
    std::string tag;
    std::optional<double> valuePosition;
    std::optional<std::string> found;
  } cases[] = {
      {"no hp3 record",
       {"hp1   0 0", "hp2   5 40", "hp4   0 20"},
       Failure::kPointRecordMissing,
       std::nullopt,
       "hp3",
       std::nullopt,
       std::nullopt},
      {"a text kind beyond the values", With({"hcw 3 2.5"}), Failure::kItemNoValue, 1, "hcw", 7,
       std::nullopt},
      {"a scale that is no number", With({"lg1", "hs 1 x"}), Failure::kItemValueNotNumber, 2, "hs",
       2, "x"},
      {"a layer not ending in a digit", With({"lyx"}), Failure::kLayerNotDigit, 1, "ly",
       std::nullopt, std::nullopt},
      {"a point without y",
       {"hp1   0 0", "hp2   5", "hp3   30 0", "hp4   0 20"},
       Failure::kPointNoY,
       2,
       "hp2",
       std::nullopt,
       std::nullopt},
      {"a point whose x is no number",
       {"hp1   a 0", "hp2   5 40", "hp3   30 0", "hp4   0 20"},
       Failure::kPointXNotNumber,
       1,
       "hp1",
       std::nullopt,
       "a"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      BuildDrawingContext(c.items, Kinds("7", "1"));
      ADD_FAILURE() << "no error";
    } catch (const Error& error) {
      EXPECT_EQ(error.failure(), c.failure);
      EXPECT_EQ(error.facts().item, c.item);
      if (c.item) {
        // itemText is the whole item, found by the item number counted from 1.
        EXPECT_EQ(error.facts().itemText, c.items[*c.item - 1]);
      }
      EXPECT_EQ(error.facts().recordTag, c.tag);
      EXPECT_EQ(error.facts().valuePosition, c.valuePosition);
      EXPECT_EQ(error.facts().found, c.found);
    }
  }
}

}  // namespace
}  // namespace diadim
