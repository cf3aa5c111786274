// The table check: every row of a tolerance table that a run could trip over
// or that can never apply, found before a drafter's run does.
//
// The content is read with the same item rule as a run reads it, and rows
// are numbered as a run's error reports number them (the first item, the
// heading, is row 1 and is never checked). One line per problem:
//
//   CheckToleranceTable("class\r\nH7/30/+0.021\r\n")
//     -> {"row 2 \"H7/30/+0.021\": fewer than four fields"}
//
// A row of three fields whose third field is a note rather than a deviation
// ("t6/24/no value up to 24 mm") is deliberate: a run that reaches it ends
// with its text in the error report, so a size the class does not cover
// never takes the values of the next range. Empty items (blank lines) are
// reported: they are rows of the empty key, at which a run with an empty
// key (two spaces before position 15) stops. A first item that has the shape of
// a row is reported, since no run ever takes it. Bytes that do not decode
// in the run's code page are shown as \xNN, so the lines read on its
// console whatever the table's code page.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "input/items.h"

namespace diadim {

std::vector<std::string> CheckToleranceTable(std::string_view content);

// The same check over the table's items, read with no limit on their number.
std::vector<std::string> CheckToleranceTable(const Items& items);

}  // namespace diadim
