/*
 * Writes a line record as its four coordinates and a text record as keyword, x, y, a fixed 0,
 * directionY and the verbatim text field, each field separated by one space. Every number is
 * passed to AppendNumber with the record's name, which uses that name in the report of a number
 * that is not finite.
 */
#include "compose/record.h"

#include "base/number.h"

namespace diadim {

Record LineRecord(std::string_view name, double startX, double startY, double endX, double endY) {
  Record record;
  // Only a capacity hint: a longer record still grows as it is appended to.
  record.reserve(64);
  AppendNumber(record, startX, name);
  record += ' ';
  AppendNumber(record, startY, name);
  record += ' ';
  AppendNumber(record, endX, name);
  record += ' ';
  AppendNumber(record, endY, name);
  return record;
}

Record TextRecord(std::string_view name, std::string_view keyword, double x, double y,
                  double directionY, std::string_view textField) {
  Record record;
  record.reserve(64 + textField.size());
  record += keyword;
  record += ' ';
  AppendNumber(record, x, name);
  record += ' ';
  AppendNumber(record, y, name);
  // The 0 is a literal field between y and directionY, not a value taken from a parameter.
  record += " 0 ";
  AppendNumber(record, directionY, name);
  record += ' ';
  record += textField;
  return record;
}

}  // namespace diadim
