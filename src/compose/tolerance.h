// The tolerance of the dimension: none ("z", "Z"), deviations from the
// "/U" and "/D" switches ("1"), or the first fitting row of the tolerance
// table for any other key.
//
// A table row is classKey/sizeLimit/upperText/lowerText; the table file's
// first item is never a candidate, only the first two characters of a row
// are compared with the key, and the row fits when the size that the value
// text writes is not above sizeLimit, both taken as decimals.
//
//   Items table = LoadToleranceTable(path);
//   ToleranceSpec spec = SettleTolerance(parameters, &table, context);
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/number.h"
#include "input/drawing_context.h"
#include "input/items.h"
#include "input/run_parameters.h"

namespace diadim {

// The most items a tolerance table file may hold.
inline constexpr std::size_t kMaxToleranceTableItems = 1001;

// Where the tolerance came from.
enum class ToleranceSource {
  kNone,          // the key "z" or "Z": no tolerance
  kSwitches,      // the key "1": the deviations of "/U" and "/D"
  kTableRow,      // the first fitting row of the table
  kNoRowMatched,  // a class key that no row fits: no tolerance is drawn
};

struct ToleranceSpec {
  std::string classLabel;      // after the value text, e.g. "js6"; may be empty
  std::string upperDeviation;  // with its leading double quote once settled
  std::string lowerDeviation;  // the one deviation text in single-line mode
  bool singleLine = false;
  double classLabelWidth = 0;  // already multiplied by S
  double toleranceWidth = 0;   // class label plus deviation block, times S

  // How the lookup went, for a person who asks why (diadim --explain).
  ToleranceSource source = ToleranceSource::kNone;
  std::size_t tableRow = 0;  // the row that fitted, numbered from 1 (the heading is 1)
  std::size_t keyRows = 0;   // rows whose first two characters are the key, up to the fitting one
  std::string largestLimit;  // the largest size limit among them, as the table writes it
};

// A candidate row as a run reads it once its first two characters match
// the key. The run and the table check both judge rows by this reading, so
// a table that the check finds clean never stops a run at one of its rows.
struct ToleranceRow {
  std::optional<std::string_view> sizeLimitText;  // field 1; none without a "/"
  std::optional<double> sizeLimit;                // field 1 when it is a number
  std::optional<std::string_view> upperText;      // field 2
  std::optional<std::string_view> lowerText;      // field 3
  // A row of three fields whose third is a note ("no ISO 286 value up to
  // 24 mm") rather than a deviation whose partner is missing: it begins
  // with neither a blank, a sign, a digit, a point nor a plus-minus sign. A run that reaches it
  // stops with the note, so a size that the class does not cover never
  // takes the deviations of the next range.
  bool isNote = false;
};
ToleranceRow ReadToleranceRow(std::string_view row);

// Whether a row whose size limit is `sizeLimit` fits `writtenSize`, the
// size that the value text writes (nullopt when D is not finite: then D
// itself is compared).
bool RowFits(double sizeLimit, const std::optional<ExactDecimal>& writtenSize, double D);

// The table file's items (at most kMaxToleranceTableItems), read through the
// platform layer.
Items LoadToleranceTable(const std::string& path);

// `table` is null when the key needs no table.
ToleranceSpec SettleTolerance(const RunParameters& parameters, const Items* table,
                              const DrawingContext& context);

}  // namespace diadim
