/*
 * Builds the line and text records, writing each number through AppendNumber with the record's
 * name, so that a value that is not finite is reported under that name. AppendNumbers joins a list
 * of numbers with single spaces, with no leading or trailing space, and both record kinds use it.
 * The text record puts its keyword first and its text field last, copied without change.
 */
#include "compose/record_format.h"

#include <initializer_list>

#include "base/number.h"

namespace diadim {

namespace {

// The numbers, each written as the format writes it, one space between.
void AppendNumbers(Record& record, std::string_view name, std::initializer_list<double> values) {
  // The separator starts empty, so the first number gets no leading space and an empty list
  // appends nothing.
  const char* separator = "";
  for (const double value : values) {
    record += separator;
    AppendNumber(record, value, name);
    separator = " ";
  }
}

}  // namespace

Record LineRecord(std::string_view name, double startX, double startY, double endX, double endY) {
  Record record;
  record.reserve(64);
  AppendNumbers(record, name, {startX, startY, endX, endY});
  return record;
}

Record TextRecord(std::string_view name, std::string_view keyword, double x, double y,
                  double directionY, std::string_view textField) {
  Record record;
  record.reserve(64 + textField.size());
  record += keyword;
  record += ' ';
  AppendNumbers(record, name, {x, y});
  // directionY is appended alone after the literal 0, so the fixed field stays between y and it.
  record += " 0 ";
  AppendNumber(record, directionY, name);
  record += ' ';
  record += textField;
  return record;
}

}  // namespace diadim
