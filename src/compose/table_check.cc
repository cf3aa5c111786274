#include "compose/table_check.h"

#include <limits>
#include <map>
#include <optional>
#include <utility>

#include "base/error.h"
#include "base/number.h"
#include "base/text.h"
#include "compose/tolerance.h"
#include "input/items.h"

namespace diadim {
namespace {

bool IsDigits(std::string_view text) {
  if (text.empty()) return false;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// A plain decimal as a drawing writes it: digits, and a point only between
// digits (0.021, 5), never an exponent.
bool IsPlainDecimal(std::string_view text) {
  const std::size_t point = text.find('.');
  if (point == std::string_view::npos) return IsDigits(text);
  return IsDigits(text.substr(0, point)) && IsDigits(text.substr(point + 1));
}

// A deviation as a drawing shows it: a plain decimal after "+", "-" or the
// code page's plus-minus sign, or a zero without a sign.
bool IsDeviation(std::string_view text, std::string_view plusMinus) {
  if (text.starts_with('+') || text.starts_with('-')) return IsPlainDecimal(text.substr(1));
  if (!plusMinus.empty() && text.starts_with(plusMinus)) {
    return IsPlainDecimal(text.substr(plusMinus.size()));
  }
  return IsPlainDecimal(text) && text.find_first_not_of("0.") == std::string_view::npos;
}

std::string Problem(std::size_t position, std::string_view row, const std::string& what) {
  return "row " + std::to_string(position + 1) + " " + Quoted(row) + ": " + what;
}

// The first item is the heading and never a candidate, so a table that
// starts with a row loses that row without a word: a key of two
// characters, a size limit that is a number, and deviations or a note.
bool HasTheShapeOfARow(std::string_view item) {
  const std::vector<std::string_view> fields = Cut(item, "/");
  if (CountCharacters(fields[0]) != 2) return false;
  const ToleranceRow reading = ReadToleranceRow(item);
  return reading.sizeLimit && (reading.lowerText || reading.isNote);
}

}  // namespace

std::vector<std::string> CheckToleranceTable(std::string_view content) {
  return CheckToleranceTable(
      ParseItems(content, std::numeric_limits<std::size_t>::max(), "the tolerance table"));
}

std::vector<std::string> CheckToleranceTable(const Items& items) {
  const std::string plusMinus = EncodeCharacter(L'\u00b1');
  std::vector<std::string> problems;
  // The largest size limit so far of each key, and the row that has it.
  struct Limit {
    ExactDecimal limit;
    std::size_t position;
    std::string text;
  };
  std::map<std::string, Limit> largestLimit;

  if (!items.empty() && HasTheShapeOfARow(items[0])) {
    problems.push_back(Problem(0, items[0],
                               "has the shape of a row, but the first line is the heading and is "
                               "never a candidate: no run takes it"));
  }
  for (std::size_t i = 1; i < items.size(); ++i) {
    const std::string& row = items[i];
    const auto problem = [&](const std::string& what) {
      problems.push_back(Problem(i, row, what));
    };
    if (i == kMaxToleranceTableItems) {
      problem("a run reads at most " + std::to_string(kMaxToleranceTableItems) +
              " items: the table holds " + std::to_string(items.size()));
    }
    if (row.empty()) {
      // A blank line is a row of the empty key alone: a command line with
      // two spaces before position 15 stops at it.
      problem("a blank line: a run whose class key is empty stops at it (no size limit)");
      continue;
    }
    if (row.find_first_of("\r\n") != std::string::npos) {
      problem("holds a line end, which would end the run");
    }
    const std::vector<std::string_view> fields = Cut(row, "/");
    const std::string key(FirstCharacters(row, 2));
    if (CountCharacters(fields[0]) != 2) {
      problem("class key " + Quoted(fields[0]) + " is not two characters: the key " + Quoted(key) +
              " takes this row");
    }
    // What a run that reaches this row makes of it.
    const ToleranceRow reading = ReadToleranceRow(row);
    if (!reading.lowerText && !reading.isNote) problem("fewer than four fields");
    if (reading.sizeLimitText && !reading.sizeLimit) {
      problem("size limit " + Quoted(*reading.sizeLimitText) + " is not a number");
    }
    if (reading.sizeLimit) {
      // A row fits when the size that the value text writes is not above
      // its limit, as decimals, and the first fitting row wins: a row is
      // reached only by a limit above every earlier one of its key. The
      // written size is never below 0 and has at most 15 significant
      // digits, so limits are compared as their 15-digit decimals.
      const ExactDecimal limit = DecimalOf(*reading.sizeLimit);
      const auto earlier = largestLimit.find(key);
      if (limit.negative) {
        problem("no diameter reaches it: the size limit is below 0");
      } else if (earlier != largestLimit.end() && Compare(earlier->second.limit, limit) >= 0) {
        problem("no diameter reaches it: row " + std::to_string(earlier->second.position + 1) +
                " of the same key has the size limit " + Quoted(earlier->second.text));
      } else {
        largestLimit[key] = {limit, i, std::string(*reading.sizeLimitText)};
      }
    }

    if (fields.size() >= 4) {
      if (fields[2] != " " && !IsDeviation(fields[2], plusMinus)) {
        problem("upper deviation " + Quoted(fields[2]) + " is not a number with a sign");
      }
      if (!IsDeviation(fields[3], plusMinus)) {
        problem("lower deviation " + Quoted(fields[3]) + " is not a number with a sign");
      }
    }
  }
  // Readable on the console of the run's code page: a byte that does not
  // decode there is shown as \xNN, and the last line says why.
  bool escaped = false;
  for (std::string& line : problems) {
    std::string readable = EscapeUndecodable(line);
    escaped = escaped || readable != line;
    line = std::move(readable);
  }
  if (escaped) {
    problems.push_back(
        "bytes shown as \\xNN are not characters of this system's code page: check a table in "
        "the code page of the host's runs (code page 932: on Linux under the locale "
        "ja_JP.WINDOWS-31J)");
  }
  return problems;
}

}  // namespace diadim
