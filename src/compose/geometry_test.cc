/*
 * Checks ComposeDimensionGeometry and TextPositionOf against the exact record strings they
 * produce, with Points building the drawing context and Parameters the run parameters. Each case
 * follows the same chain as the code under test: the fit test of W + Wt against D - 10 S, a
 * possible move of y4 past the nearer extension line, and the text position taken on the moved y4.
 * That position then decides the run-out line, whether the arrowheads are inside or outside, and
 * the tail. Table cases sit on both sides of each strict comparison, and other tests scale by S,
 * including an unset scale read as 0.
 */
#include "compose/geometry.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "base/error.h"

namespace diadim {
namespace {

// P1, P2 as picked (ordered here as the drawing context orders them), P3 at
// x = 30, and the parameters gap 1, overshoot 2, arrow 3 at 15 degrees,
// outside gap 5, tail 4.
DrawingContext Points(double x1, double yA, double yB, double y4, std::optional<double> scale = 1) {
  DrawingContext context;
  context.scale = scale;
  // p1 takes the lower y and p2 the higher, but x1 stays with p1 whichever was picked lower, and
  // p2's x is fixed at 5, which none of the composed lines read.
  context.p1 = {x1, yA < yB ? yA : yB};
  context.p2 = {5, yA < yB ? yB : yA};
  context.p3 = {30, 0};
  context.p4 = {0, y4};
  // D is set from the ordered points, so it is never negative here; with yA = yB it is 0.
  context.diameter = context.p2.y - context.p1.y;
  return context;
}

// Only outsideTextGap varies between tests; every length is multiplied by S inside the code under
// test.
RunParameters Parameters(double outsideTextGap = 5) {
  RunParameters parameters;
  parameters.extensionGap = 1;
  parameters.extensionOvershoot = 2;
  parameters.arrowLength = 3;
  parameters.arrowAngle = 15;
  parameters.outsideTextGap = outsideTextGap;
  parameters.outsideArrowTail = 4;
  return parameters;
}

// With S = 1, 12 < 40 - 10 fits, so y4 = 20 stays between and no run line is drawn; 40 is not
// below 6, so the strokes point inward from each end.
TEST(ComposeDimensionGeometry, DrawsAFittingTextBetween) {
  const DimensionGeometry g = ComposeDimensionGeometry(Points(0, 0, 40, 20), Parameters(), 12, 0);
  EXPECT_EQ(g.y4, 20);
  EXPECT_EQ(g.extensionLine1, "1 0 32 0");
  EXPECT_EQ(g.extensionLine2, "1 40 32 40");
  EXPECT_EQ(g.dimensionLine, "30 0 30 40");
  EXPECT_EQ(g.textRunLine, "");
  // dx = 3 sin(15 x 3.1415926 / 180), dy = 3 cos(...), to 15 digits.
  EXPECT_EQ(g.arrowStroke1, "30 40 29.2235428776334 37.1022225176653");
  EXPECT_EQ(g.arrowStroke2, "30 40 30.7764571223666 37.1022225176653");
  EXPECT_EQ(g.arrowStroke3, "30 0 29.2235428776334 2.89777748233472");
  EXPECT_EQ(g.arrowStroke4, "30 0 30.7764571223666 2.89777748233472");
  EXPECT_EQ(g.arrowTailLine, "");
}

TEST(ComposeDimensionGeometry, MovesATextThatDoesNotFitAbove) {
  // 12 < 4 - 10 fails; y4 = 3 is 1 from y2 and 3 from y1, so it moves to 4 + 5 = 9, the run line
  // ends at 9 + 12 + 0 = 21, and as 4 < 6 the heads go outside with the tail at 0 - 4.
  const DimensionGeometry g = ComposeDimensionGeometry(Points(0, 0, 4, 3), Parameters(), 12, 0);
  EXPECT_EQ(g.y4, 9);
  EXPECT_EQ(g.extensionLine1, "1 0 32 0");
  EXPECT_EQ(g.extensionLine2, "1 4 32 4");
  EXPECT_EQ(g.dimensionLine, "30 0 30 4");
  EXPECT_EQ(g.textRunLine, "30 0 30 21");
  EXPECT_EQ(g.arrowStroke1, "30 4 29.2235428776334 6.89777748233472");
  EXPECT_EQ(g.arrowStroke2, "30 4 30.7764571223666 6.89777748233472");
  EXPECT_EQ(g.arrowStroke3, "30 0 29.2235428776334 -2.89777748233472");
  EXPECT_EQ(g.arrowStroke4, "30 0 30.7764571223666 -2.89777748233472");
  EXPECT_EQ(g.arrowTailLine, "30 0 30 -4");
}

TEST(ComposeDimensionGeometry, LeavesAPointBelowInPlaceAndScales) {
  // P1 = (50, 40) and P2 = (5, 0): y1 = 0, y2 = 40, x1 = 50 >= x3; S = 2.
  const DimensionGeometry g =
      ComposeDimensionGeometry(Points(50, 40, 0, -10, 2), Parameters(), 24, 8);
  // W + Wt = 32 is not below 40 - 20, but y4 = -10 lies outside [0, 40] and stays; the run line
  // starts at -10 - 24 - 8 = -42, and the extension lines run from 30 - 2 x 2 = 26 to 50 - 1 x 2 =
  // 48 because x1 is not left of x3.
  EXPECT_EQ(g.y4, -10);
  EXPECT_EQ(g.extensionLine1, "26 0 48 0");
  EXPECT_EQ(g.extensionLine2, "26 40 48 40");
  EXPECT_EQ(g.dimensionLine, "30 0 30 40");
  EXPECT_EQ(g.textRunLine, "30 -42 30 40");
  EXPECT_EQ(g.arrowStroke1, "30 40 28.4470857552668 34.2044450353306");
  EXPECT_EQ(g.arrowStroke2, "30 40 31.5529142447332 34.2044450353306");
  EXPECT_EQ(g.arrowStroke3, "30 0 28.4470857552668 5.79555496466944");
  EXPECT_EQ(g.arrowStroke4, "30 0 31.5529142447332 5.79555496466944");
  EXPECT_EQ(g.arrowTailLine, "");
}

// The equality test comes before the default of between, so y4 on either end, and any y4 when y1 =
// y2 = y4, is none.
TEST(TextPositionOf, JudgesStrictly) {
  EXPECT_EQ(TextPositionOf(0, 40, 20), TextPosition::between);
  EXPECT_EQ(TextPositionOf(0, 40, 40.5), TextPosition::above);
  EXPECT_EQ(TextPositionOf(0, 40, -0.5), TextPosition::below);
  EXPECT_EQ(TextPositionOf(0, 40, 0), TextPosition::none);
  EXPECT_EQ(TextPositionOf(0, 40, 40), TextPosition::none);
  EXPECT_EQ(TextPositionOf(7, 7, 7), TextPosition::none);
}

// Every row runs with S = 1, y1 = 0 and x1 = 0, so the fit test reads W + Wt < y2 - 10 and the
// heads go outside when y2 < 6.
struct PlacementCase {
  const char* name;
  double y2;  // y1 = 0, x1 = 0
  double y4;
  double W;
  double Wt;
  double outsideTextGap;
  double expectedY4;
  const char* textRunLine;
  bool arrowsOutside;
  const char* arrowTailLine;
};

TEST(ComposeDimensionGeometry, DecidesFitRelocationAndArrowheads) {
  // In "sum equals the room", 20 + 10 = 30 is not below 40 - 10, so y4 = 25, nearer y2, moves to
  // 45 and the run line ends at 45 + 20 + 10 = 75; "halfway stays" has equal distances, which take
  // neither branch; "D = 0" keeps y4 = 0, which is none, so there is no run line and no tail
  // although 0 < 6 puts the heads outside.
  const PlacementCase cases[] = {
      // W + Wt exactly D - 10 x S does not fit: moved out to the nearer end.
      {"sum equals the room", 40, 25, 20, 10, 5, 45, "30 0 30 75", false, ""},
      {"sum just below the room", 40, 25, 20, 9.5, 5, 25, "", false, ""},
      {"nearer y1", 40, 15, 20, 10, 5, -5, "30 -35 30 40", false, ""},
      {"at y2", 40, 40, 31, 0, 5, 45, "30 0 30 76", false, ""},
      {"at y1", 40, 0, 31, 0, 5, -5, "30 -36 30 40", false, ""},
      {"halfway stays", 40, 20, 31, 0, 5, 20, "", false, ""},
      {"halfway, arrowheads outside, no tail", 4, 2, 12, 0, 5, 2, "", true, ""},
      {"no gap ends at y2: none", 4, 3, 12, 0, 0, 4, "", true, ""},
      {"no gap ends at y1: none", 4, 1, 12, 0, 0, 0, "", true, ""},
      {"fitting at y1: none", 40, 0, 12, 0, 5, 0, "", false, ""},
      {"fitting above stays", 40, 50, 12, 3, 5, 50, "30 0 30 65", false, ""},
      {"not fitting below stays", 40, -3, 31, 0, 5, -3, "30 -34 30 40", false, ""},
      {"D exactly 6 x S: inside", 6, 3, 0, 0, 5, 3, "", false, ""},
      {"D just below 6 x S: outside", 5.75, 5, 0, 0, 5, 10.75, "30 0 30 10.75", true, "30 0 30 -4"},
      {"outside, text below: tail above", 4, 1, 12, 0, 5, -5, "30 -17 30 4", true, "30 4 30 8"},
      {"D = 0 stays, none", 0, 0, 0, 0, 5, 0, "", true, ""},
  };
  for (const PlacementCase& c : cases) {
    SCOPED_TRACE(c.name);
    const DimensionGeometry g =
        ComposeDimensionGeometry(Points(0, 0, c.y2, c.y4), Parameters(c.outsideTextGap), c.W, c.Wt);
    EXPECT_EQ(g.y4, c.expectedY4);
    EXPECT_EQ(g.textRunLine, c.textRunLine);
    EXPECT_EQ(g.arrowTailLine, c.arrowTailLine);
    // Outside strokes open away from the dimension: the upper one ends above y2.
    const std::string upperEnd = g.arrowStroke1.substr(g.arrowStroke1.rfind(' ') + 1);
    EXPECT_EQ(std::stod(upperEnd) > c.y2, c.arrowsOutside) << g.arrowStroke1;
    // The decisions are handed on as they were taken.
    EXPECT_EQ(g.arrowsOutside, c.arrowsOutside);
    // With S = 1 the fit decision is this comparison, and the rows put it on both sides of the
    // strict bound.
    EXPECT_EQ(g.textFits, c.W + c.Wt < c.y2 - 10);
    EXPECT_EQ(g.position, TextPositionOf(0, c.y2, c.expectedY4));
  }
}

// The tail is outsideArrowTail x S long, on the side away from the texts,
// in each of the four arrangements of outside arrowheads: S = 2, D = 4 < 12.
TEST(ComposeDimensionGeometry, ScalesTheTailOfOutsideArrowheads) {
  // No case fits, since 12 < 4 - 20 fails: y4 = 3 moves to 4 + 5 x 2 = 14 and y4 = 1 to 0 - 10 =
  // -10, each tail is 4 x 2 = 8 long, and with no gap y4 lands on y2 = 4, which is neither above
  // nor below, so there is no tail.
  const struct {
    const char* name;
    double y4;
    double outsideTextGap;
    double expectedY4;
    const char* arrowTailLine;
  } cases[] = {
      {"moved above: tail below y1", 3, 5, 14, "30 0 30 -8"},
      {"moved below: tail above y2", 1, 5, -10, "30 4 30 12"},
      {"halfway stays between: no tail", 2, 5, 2, ""},
      {"no gap ends at y2, none: no tail", 3, 0, 4, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const DimensionGeometry g =
        ComposeDimensionGeometry(Points(0, 0, 4, c.y4, 2), Parameters(c.outsideTextGap), 12, 0);
    EXPECT_EQ(g.y4, c.expectedY4);
    EXPECT_EQ(g.arrowTailLine, c.arrowTailLine);
  }
}

TEST(ComposeDimensionGeometry, DrawsExtensionLinesFromP1Outward) {
  // x1 = x3 takes the form of P1 right of the dimension line: far end first.
  const DimensionGeometry same =
      ComposeDimensionGeometry(Points(30, 0, 40, 20), Parameters(), 0, 0);
  EXPECT_EQ(same.extensionLine1, "28 0 29 0");
  EXPECT_EQ(same.extensionLine2, "28 40 29 40");
  // P2 picked below P1: both lines still start from P1's x.
  const DimensionGeometry swapped =
      ComposeDimensionGeometry(Points(0, 40, 10, 20), Parameters(), 0, 0);
  // Points sorts the picks to y1 = 10 and y2 = 40 while x1 = 0 stays left of x3, so both lines run
  // from 0 + 1 to 30 + 2.
  EXPECT_EQ(swapped.extensionLine1, "1 10 32 10");
  EXPECT_EQ(swapped.extensionLine2, "1 40 32 40");
  EXPECT_EQ(swapped.dimensionLine, "30 10 30 40");
}

TEST(ComposeDimensionGeometry, ScalesEverySizeByAnUnsetScaleToZero) {
  // No scale: no gap, no overshoot, no arrowhead; 0 < D fits, heads inside.
  const DimensionGeometry g =
      ComposeDimensionGeometry(Points(0, 0, 40, 35, std::nullopt), Parameters(), 0, 0);
  // With S = 0 the room is 40 - 0, so W + Wt = 0 fits and y4 = 35 stays; 40 < 0 is false, so the
  // heads are inside, and dx = dy = 0 shrink each stroke to a point.
  EXPECT_EQ(g.y4, 35);
  EXPECT_EQ(g.extensionLine1, "0 0 30 0");
  EXPECT_EQ(g.arrowStroke1, "30 40 30 40");
  EXPECT_EQ(g.arrowStroke4, "30 0 30 0");
  EXPECT_EQ(g.arrowTailLine, "");
}

TEST(ComposeDimensionGeometry, RefusesCoordinatesThatOverflowed) {
  RunParameters parameters = Parameters();
  // Times S = 10 the arrow length passes the double range and becomes infinite, so dx and dy are
  // not finite and the first arrowhead stroke's record ends the run as out of range.
  parameters.arrowLength = 1e308;
  try {
    ComposeDimensionGeometry(Points(0, 0, 40, 20, 10), parameters, 0, 0);
    // Reached only when the call returns without throwing.
    ADD_FAILURE() << "no error";
  } catch (const Error& error) {
    EXPECT_EQ(error.kind(), ErrorKind::kOutOfRange);
  }
}

}  // namespace
}  // namespace diadim
