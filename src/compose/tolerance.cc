#include "compose/tolerance.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <utility>

#include "base/error.h"
#include "base/number.h"
#include "base/text.h"
#include "compose/dimension_text.h"

namespace diadim {
namespace {

// The host writes the "js" classes under a short key whose second character
// is the letter j or J; every other class key is its own label. Grades 1 to
// 4 are listed too: without them a js4 row, keyed "4j", would draw "4j".
std::string ClassLabelOf(std::string_view classKey) {
  static constexpr struct {
    std::string_view key;
    std::string_view label;
  } kLabels[] = {
      {"1j", "js1"}, {"2j", "js2"}, {"3j", "js3"}, {"4j", "js4"}, {"5j", "js5"}, {"6j", "js6"},
      {"7j", "js7"}, {"8j", "js8"}, {"9j", "js9"}, {"1J", "JS1"}, {"2J", "JS2"}, {"3J", "JS3"},
      {"4J", "JS4"}, {"5J", "JS5"}, {"6J", "JS6"}, {"7J", "JS7"}, {"8J", "JS8"}, {"9J", "JS9"},
  };
  for (const auto& entry : kLabels) {
    if (classKey == entry.key) return std::string(entry.label);
  }
  return std::string(classKey);
}

// Rows are numbered from 1 in file order, so the first line of the file
// (never a candidate) is row 1.
std::string RowPlace(std::size_t position, const std::string& row) {
  return "tolerance table row " + std::to_string(position + 1) + " " + Quoted(row);
}

double Count(std::string_view text) { return static_cast<double>(CountCharacters(text)); }

// A note begins with a word ("no ISO 286 value up to 24 mm"): a field that
// begins as a deviation does ("+0.025 0", a slash typed as a blank) is a
// deviation whose partner is missing, a broken row for the administrator,
// never a note.
bool IsNote(std::string_view field) {
  if (field.empty()) return false;
  const char first = field.front();
  if (first == ' ' || first == '+' || first == '-' || first == '.' ||
      (first >= '0' && first <= '9')) {
    return false;
  }
  const std::string plusMinus = EncodeCharacter(L'\u00b1');
  return plusMinus.empty() || !field.starts_with(plusMinus);
}

}  // namespace

ToleranceRow ReadToleranceRow(std::string_view row) {
  ToleranceRow result;
  // Fields after the fourth are never looked at.
  result.sizeLimitText = PieceAt(row, "/", 1);
  if (result.sizeLimitText) result.sizeLimit = ParseNumber(*result.sizeLimitText);
  result.upperText = PieceAt(row, "/", 2);
  result.lowerText = PieceAt(row, "/", 3);
  result.isNote = result.upperText && !result.lowerText && IsNote(*result.upperText);
  return result;
}

bool RowFits(double sizeLimit, const std::optional<ExactDecimal>& writtenSize, double D) {
  if (!writtenSize || !std::isfinite(sizeLimit)) return !(D > sizeLimit);
  return Compare(*writtenSize, DecimalOf(sizeLimit)) <= 0;
}

Items LoadToleranceTable(const std::string& path) {
  return ReadItems(path, kMaxToleranceTableItems, "the tolerance table");
}

ToleranceSpec SettleTolerance(const RunParameters& parameters, const Items* table,
                              const DrawingContext& context) {
  const std::string& key = parameters.toleranceKey;
  ToleranceSpec spec;
  // Without a settled tolerance the deviation texts stay the bare switch
  // texts; only a settled one gets the opening quote of a text field.
  spec.upperDeviation = parameters.upperDeviationText;
  spec.lowerDeviation = parameters.lowerDeviationText;
  if (!RequestsTolerance(key)) return spec;

  const double w1 = ValueOrZero(context.valueMetrics.charWidth);
  const double d1 = ValueOrZero(context.valueMetrics.charSpacing);
  const double w2 = ValueOrZero(context.toleranceMetrics.charWidth);
  const double S = ValueOrZero(context.scale);
  const double D = context.diameter;

  double u = 0;
  std::string upper = parameters.upperDeviationText;
  std::string lower = parameters.lowerDeviationText;
  std::string classLabel;
  bool singleLine = false;

  if (NeedsToleranceTable(key)) {
    // The drawing must show the deviations of the size it shows.
    const std::optional<ExactDecimal> writtenSize = WrittenSize(parameters, context);
    bool matched = false;
    double largestLimit = 0;
    // The first item is the table's heading and never a candidate.
    for (std::size_t i = 1; table != nullptr && i < table->size(); ++i) {
      const std::string& row = (*table)[i];
      if (FirstCharacters(row, 2) != key) continue;
      const ToleranceRow candidate = ReadToleranceRow(row);
      auto facts = [&] {
        ErrorFacts facts;
        facts.tableRow = i + 1;
        facts.rowText = row;
        facts.classKey = ClassLabelOf(key);  // js7 for the key 7j, as the drawing shows it
        // The size as the drawing writes it, which is the size looked up.
        facts.diameter = writtenSize ? ToDouble(*writtenSize) : D;
        return facts;
      };
      if (!candidate.sizeLimitText)
        throw Error(Failure::kTableRowNoSizeLimit, RowPlace(i, row) + " has no size limit",
                    facts());
      const double sizeLimit =
          candidate.sizeLimit ? *candidate.sizeLimit
                              : RequireNumber(
                                    *candidate.sizeLimitText, Failure::kTableSizeLimitNotNumber,
                                    [&] { return RowPlace(i, row) + ", size limit"; }, facts);
      ++spec.keyRows;
      if (spec.largestLimit.empty() || sizeLimit > largestLimit) {
        largestLimit = sizeLimit;
        spec.largestLimit = *candidate.sizeLimitText;
      }
      if (!RowFits(sizeLimit, writtenSize, D)) continue;
      if (candidate.isNote) {
        ErrorFacts note = facts();
        note.found = std::string(*candidate.upperText);
        throw Error(Failure::kTableRowNote,
                    RowPlace(i, row) + " fits the diameter but is a note row, without deviations",
                    std::move(note));
      }
      if (!candidate.lowerText) {
        throw Error(Failure::kTableRowNoLowerDeviation,
                    RowPlace(i, row) + " fits the diameter but has no lower deviation", facts());
      }
      const std::string_view upperText = *candidate.upperText;
      const std::string_view lowerText = *candidate.lowerText;
      upper = upperText;
      lower = lowerText;
      classLabel = ClassLabelOf(*PieceAt(row, "/", 0));
      singleLine = upper == " ";
      const double L = Count(classLabel);
      u = L * w1 / 2 + (L - 1) * d1;
      matched = true;
      spec.tableRow = i + 1;
      break;
    }
    if (!matched) {
      spec.source = ToleranceSource::kNoRowMatched;
      return spec;
    }
  }

  spec.source = key == "1" ? ToleranceSource::kSwitches : ToleranceSource::kTableRow;
  if (key == "1" && upper.empty()) {
    singleLine = true;
    classLabel.clear();
  }
  const double k = Count(key);
  const double M = std::max(Count(upper), Count(lower));
  spec.toleranceWidth = S * (u + k * w2 / 2 + M * w2 / 2);
  spec.classLabelWidth = S * u;
  spec.classLabel = classLabel;
  spec.singleLine = singleLine;
  spec.upperDeviation = "\"" + upper;
  spec.lowerDeviation = "\"" + lower;
  return spec;
}

}  // namespace diadim
