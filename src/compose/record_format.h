// The format of one drawing record as the composition makes it: a line or
// a text, its numbers written the way the host reads them.
//
//   LineRecord("dimension line", 120, 45.5, 120, 75.5)  -> "120 45.5 120 75.5"
//   TextRecord("value text", "cs", 115, 50.2, 1075.5, "\"30.5")
//                                                      -> "cs 115 50.2 0 1075.5 \"30.5"
//
// `name` says which record it is in the report of a number that is not
// finite (an overflow), which ends the run with "out of range".
#pragma once

#include <string>
#include <string_view>

namespace diadim {

// One line of the output without its line end; an empty record is a valid
// record and is written as an empty line.
using Record = std::string;

Record LineRecord(std::string_view name, double startX, double startY, double endX, double endY);

// `textField` is written verbatim to the end of the line (it carries its own
// opening double quote; there is no closing one).
Record TextRecord(std::string_view name, std::string_view keyword, double x, double y,
                  double directionY, std::string_view textField);

}  // namespace diadim
