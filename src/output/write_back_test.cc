/*
 * Runs the same checks against write_back.h, whose AssembleOutputRecords takes the geometry and
 * the text placement by value. Failures are matched by their Failure value through ExpectFailure,
 * and the assertions inside each if run only when it hands back the error. Beyond the message, the
 * facts of a refused record must give its number and its whole text.
 */
#include "output/write_back.h"

#include <gtest/gtest.h>

#include <string>

#include "base/error.h"
#include "tests/support/test_support.h"

namespace diadim {
namespace {

class AssembleOutputRecordsTest : public ::testing::Test {
 protected:
  AssembleOutputRecordsTest() {
    context.layerGroup = 3;
    context.layer = 7;
    parameters.lineColor = "07";
    parameters.valueTextKind = "3.0";
    parameters.toleranceTextKind = "2";
    geometry.extensionLine1 = "e1";
    geometry.extensionLine2 = "e2";
    geometry.arrowStroke1 = "a1";
    geometry.arrowStroke2 = "a2";
    geometry.arrowStroke3 = "a3";
    geometry.arrowStroke4 = "a4";
    geometry.dimensionLine = "dl";
    placement.upperDeviationRecord = "up";
    placement.lowerDeviationRecord = "lo";
    placement.classLabelRecord = "cl";
    placement.valueTextRecord = "vt";
  }
  DrawingContext context;
  RunParameters parameters;
  // The tail line and the run-out line stay empty and still hold their two places in the output.
  DimensionGeometry geometry;  // tail and run-out line stay empty
  TextPlacement placement;
};

TEST_F(AssembleOutputRecordsTest, KeepsTheHostsOrderWithATolerance) {
  for (const char* key : {"H7", "1", "zz", "z ", ""}) {
    parameters.toleranceKey = key;
    // Passing the fixture's geometry and placement by value copies them, so each loop pass starts
    // from the same records.
    EXPECT_EQ(AssembleOutputRecords(context, parameters, geometry, placement),
              (OutputRecords{"lg3", "ly7", "cn2", "lt1", "lc07", "e1",    "e2", "a1",  "a2", "a3",
                             "a4",  "",    "",    "up",  "lo",   "cn3.0", "cl", "msg", "dl", "vt"}))
        << key;
  }
}

TEST_F(AssembleOutputRecordsTest, LeavesOutTheToleranceRecordsForZ) {
  context.layer.reset();
  context.layerGroup = 0;
  for (const char* key : {"z", "Z"}) {
    parameters.toleranceKey = key;
    // For "z" and "Z" the upper, lower and class label records are left out even though the
    // placement holds them.
    EXPECT_EQ(AssembleOutputRecords(context, parameters, geometry, placement),
              (OutputRecords{"lg0", "ly", "lt1", "lc07", "e1", "e2", "a1", "a2", "a3", "a4", "", "",
                             "cn3.0", "msg", "dl", "vt"}))
        << key;
  }
}

TEST_F(AssembleOutputRecordsTest, RefusesARecordThatWouldSpanLines) {
  // Command-line texts and table texts are copied verbatim, and a line end in
  // one of them would hand the host records that no step made.
  parameters.toleranceKey = "H7";
  placement.lowerDeviationRecord = "ch 29 18.75 0 13.5 \"0\r\nlc7";
  if (const auto error = ExpectFailure(Failure::kRecordHoldsLineEnd, [&] {
        AssembleOutputRecords(context, parameters, geometry, placement);
      })) {
    // Record 15 comes after lg, ly, cn2, lt1, lc07, the eight lines and the upper deviation.
    EXPECT_EQ(error->facts().record, 15u);
    // The facts carry the whole record, line end included, not just the part before it.
    EXPECT_EQ(error->facts().recordText, placement.lowerDeviationRecord);
    EXPECT_NE(std::string(error->what()).find("record 15"), std::string::npos) << error->what();
  }
  placement.lowerDeviationRecord = "lo";
  for (const char* color : {"3\n", "\r3"}) {
    // Labels any failure in this pass with the color that caused it.
    SCOPED_TRACE(color);
    parameters.lineColor = color;
    ExpectFailure(Failure::kRecordHoldsLineEnd,
                  [&] { AssembleOutputRecords(context, parameters, geometry, placement); });
  }
}

TEST(FileText, EndsEveryRecordWithCrLfAndAddsAnEmptyLine) {
  EXPECT_EQ(FileText({"lg1", "", "msg"}), "lg1\r\n\r\nmsg\r\n\r\n");
  // An empty list still yields the closing CR LF.
  EXPECT_EQ(FileText({}), "\r\n");
}

TEST(WriteWorkFile, NamesTheWorkFileOfAFailure) {
  const std::string path = "/nonexistent-directory/work.txt";
  if (const auto error =
          ExpectFailure(Failure::kFileCannotWrite, [&] { WriteWorkFile(path, {"lg1"}); })) {
    EXPECT_EQ(error->facts().file, path);
    EXPECT_EQ(error->facts().fileRole, FileRole::kWorkFile);
  }
}

}  // namespace
}  // namespace diadim
