#include "output/write_back.h"

#include <algorithm>
#include <utility>

#include "base/error.h"
#include "platform/platform.h"

namespace diadim {
namespace {

// The host reads one record per line, so a text from the command line or
// the table that holds a line end (a quoted table item may run across
// lines) would split its record and shift every later one: the host would
// draw records that no step made. Such a record cannot be written.
void RequireOneLine(const OutputRecords& records) {
  for (std::size_t i = 0; i < records.size(); ++i) {
    // A plain scan: find_first_of would search the set once per character.
    if (std::any_of(records[i].begin(), records[i].end(),
                    [](char c) { return c == '\r' || c == '\n'; })) {
      ErrorFacts facts;
      facts.record = i + 1;
      facts.recordText = records[i];
      throw Error(Failure::kRecordHoldsLineEnd,
                  "record " + std::to_string(i + 1) + " " + Quoted(records[i]) +
                      " would hold a line end of its own",
                  facts);
    }
  }
}

}  // namespace

OutputRecords AssembleOutputRecords(const DrawingContext& context, const RunParameters& parameters,
                                    DimensionGeometry geometry, TextPlacement placement) {
  const bool tolerance = RequestsTolerance(parameters.toleranceKey);
  OutputRecords records;
  records.reserve(20);
  records.push_back("lg" + std::to_string(context.layerGroup));
  records.push_back("ly" + (context.layer ? std::to_string(*context.layer) : std::string()));
  if (tolerance) records.push_back("cn" + parameters.toleranceTextKind);
  records.push_back("lt1");
  records.push_back("lc" + parameters.lineColor);
  records.push_back(std::move(geometry.extensionLine1));
  records.push_back(std::move(geometry.extensionLine2));
  records.push_back(std::move(geometry.arrowStroke1));
  records.push_back(std::move(geometry.arrowStroke2));
  records.push_back(std::move(geometry.arrowStroke3));
  records.push_back(std::move(geometry.arrowStroke4));
  records.push_back(std::move(geometry.arrowTailLine));
  records.push_back(std::move(geometry.textRunLine));
  if (tolerance) {
    records.push_back(std::move(placement.upperDeviationRecord));
    records.push_back(std::move(placement.lowerDeviationRecord));
  }
  records.push_back("cn" + parameters.valueTextKind);
  if (tolerance) records.push_back(std::move(placement.classLabelRecord));
  records.push_back("msg");
  records.push_back(std::move(geometry.dimensionLine));
  records.push_back(std::move(placement.valueTextRecord));
  RequireOneLine(records);
  return records;
}

std::string FileText(const OutputRecords& records) {
  std::size_t size = 2;
  for (const Record& record : records) size += record.size() + 2;
  std::string text;
  text.reserve(size);
  for (const Record& record : records) {
    text += record;
    text += "\r\n";
  }
  text += "\r\n";
  return text;
}

}  // namespace diadim

namespace diadim {

void WriteWorkFile(const std::string& path, const OutputRecords& records) {
  try {
    platform::ReplaceFile(path, FileText(records));
  } catch (Error& error) {
    if (error.facts().fileRole == FileRole::kUnknown) error.facts().fileRole = FileRole::kWorkFile;
    throw;
  }
}

}  // namespace diadim
