/*
 * Checks the record formatting and assembly declared in records.h by comparing exact strings.
 * LineRecord and TextRecord are fed fixed numbers, and an overflowing one must end in an
 * out-of-range error that names the record. The fixture fills every drawing record except the tail
 * and run-out lines with short markers, so each expected vector shows where each record lands in
 * the host's order. FileText and WriteWorkFile are checked on their own.
 */
#include "output/records.h"

#include <gtest/gtest.h>

#include <string>

#include "base/error.h"

namespace diadim {
namespace {

TEST(LineRecord, WritesTheTwoEndsInTheCallersOrder) {
  EXPECT_EQ(LineRecord("line", 120, 45.5, 120, 75.5), "120 45.5 120 75.5");
  // Long fractions come back with every digit given, and a negative end keeps its sign.
  EXPECT_EQ(LineRecord("line", 30, 0, 29.2235428775616, -2.89777748233),
            "30 0 29.2235428775616 -2.89777748233");
}

TEST(TextRecord, WritesSixFieldsWithTheTextFieldVerbatim) {
  // Fields run keyword, x, y, a constant 0, directionY, then the text field, so 1075.5 lands
  // fifth.
  EXPECT_EQ(TextRecord("text", "cs", 115, 50.2, 1075.5, "\"30.5"), "cs 115 50.2 0 1075.5 \"30.5");
  EXPECT_EQ(TextRecord("text", "ch", 29, -37, -500, "\""), "ch 29 -37 0 -500 \"");
  // Commas and blanks at both ends of the text field survive untouched.
  EXPECT_EQ(TextRecord("text", "ch", 0.5, 0, 0, "\" a, b "), "ch 0.5 0 0 0 \" a, b ");
}

TEST(LineRecord, NamesItselfWhenANumberIsNotFinite) {
  try {
    // 1e308 * 10 overflows to infinity, so the start Y is not finite.
    LineRecord("arrowhead stroke 2", 0, 1e308 * 10, 0, 0);
    FAIL();
  } catch (const Error& error) {
    EXPECT_EQ(error.kind(), ErrorKind::kOutOfRange);
    // rfind at position 0 holds only when the message begins with the record name and ": ".
    EXPECT_EQ(std::string(error.what()).rfind("arrowhead stroke 2: ", 0), 0u) << error.what();
  }
}

class AssembleOutputRecordsTest : public ::testing::Test {
 protected:
  // Layer group 3 and layer 7 give "lg3" and "ly7"; the color "07" keeps its leading zero in
  // "lc07".
  AssembleOutputRecordsTest() {
    context.layerGroup = 3;
    context.layer = 7;
    parameters.lineColor = "07";
    parameters.valueTextKind = "3.0";
    parameters.toleranceTextKind = "2";
    drawing.extensionLine1 = "e1";
    drawing.extensionLine2 = "e2";
    drawing.arrowStroke1 = "a1";
    drawing.arrowStroke2 = "a2";
    drawing.arrowStroke3 = "a3";
    drawing.arrowStroke4 = "a4";
    drawing.dimensionLine = "dl";
    drawing.upperDeviationRecord = "up";
    drawing.lowerDeviationRecord = "lo";
    drawing.classLabelRecord = "cl";
    drawing.valueTextRecord = "vt";
  }
  DrawingContext context;
  RunParameters parameters;
  DrawingRecords drawing;  // tail and run-out line stay empty
};

TEST_F(AssembleOutputRecordsTest, KeepsTheHostsOrderWithATolerance) {
  // Only exactly "z" or "Z" drops the tolerance, so "zz", "z " and the empty key still give all 20
  // records.
  for (const char* key : {"H7", "1", "zz", "z ", ""}) {
    parameters.toleranceKey = key;
    EXPECT_EQ(AssembleOutputRecords(context, parameters, drawing),
              (OutputRecords{"lg3", "ly7", "cn2", "lt1", "lc07", "e1",    "e2", "a1",  "a2", "a3",
                             "a4",  "",    "",    "up",  "lo",   "cn3.0", "cl", "msg", "dl", "vt"}))
        << key;
  }
}

TEST_F(AssembleOutputRecordsTest, LeavesOutTheToleranceRecordsForZ) {
  // With no layer the record is the bare "ly"; group 0 gives "lg0".
  context.layer.reset();
  context.layerGroup = 0;
  for (const char* key : {"z", "Z"}) {
    parameters.toleranceKey = key;
    // Sixteen records: "cn2", "up", "lo" and "cl" are gone, and the rest keep their relative
    // order.
    EXPECT_EQ(AssembleOutputRecords(context, parameters, drawing),
              (OutputRecords{"lg0", "ly", "lt1", "lc07", "e1", "e2", "a1", "a2", "a3", "a4", "", "",
                             "cn3.0", "msg", "dl", "vt"}))
        << key;
  }
}

TEST_F(AssembleOutputRecordsTest, RefusesARecordThatWouldSpanLines) {
  // Command-line texts and table texts are copied verbatim, and a line end in
  // one of them would hand the host records that no step made.
  parameters.toleranceKey = "H7";
  // With a tolerance, the lower deviation is record 15, counted from 1.
  drawing.lowerDeviationRecord = "ch 29 18.75 0 13.5 \"0\r\nlc7";
  try {
    AssembleOutputRecords(context, parameters, drawing);
    FAIL() << "a record with CR LF was assembled";
  } catch (const Error& error) {
    EXPECT_EQ(error.kind(), ErrorKind::kOutOfRange);
    EXPECT_NE(std::string(error.what()).find("record 15"), std::string::npos) << error.what();
  }
  drawing.lowerDeviationRecord = "lo";
  // A lone LF at the end or a lone CR at the start of an attribute text is refused too.
  for (const char* color : {"3\n", "\r3"}) {
    parameters.lineColor = color;
    EXPECT_THROW(AssembleOutputRecords(context, parameters, drawing), Error) << color;
  }
}

TEST(FileText, EndsEveryRecordWithCrLfAndAddsAnEmptyLine) {
  // An empty record becomes an empty line, and one more CR LF closes the text.
  EXPECT_EQ(FileText({"lg1", "", "msg"}), "lg1\r\n\r\nmsg\r\n\r\n");
  // Even with no records, the closing CR LF is written.
  EXPECT_EQ(FileText({}), "\r\n");
}

TEST(WriteWorkFile, NamesTheWorkFileOfAFailure) {
  // A folder that does not exist makes the replace fail before anything is written.
  const std::string path = "/nonexistent-directory/work.txt";
  try {
    WriteWorkFile(path, {"lg1"});
    ADD_FAILURE() << "no error";
  } catch (const Error& error) {
    EXPECT_EQ(error.failure(), Failure::kFileCannotWrite);
    EXPECT_EQ(error.facts().file, path);
    EXPECT_EQ(error.facts().fileRole, FileRole::kWorkFile);
  }
}

}  // namespace
}  // namespace diadim
