#include "compose/record.h"

#include "base/number.h"

namespace diadim {

Record LineRecord(std::string_view name, double startX, double startY, double endX, double endY) {
  return FormatNumber(startX, name) + ' ' + FormatNumber(startY, name) + ' ' +
         FormatNumber(endX, name) + ' ' + FormatNumber(endY, name);
}

Record TextRecord(std::string_view name, std::string_view keyword, double x, double y,
                  double directionY, std::string_view textField) {
  Record record(keyword);
  record += ' ' + FormatNumber(x, name) + ' ' + FormatNumber(y, name) + " 0 " +
            FormatNumber(directionY, name) + ' ';
  record += textField;
  return record;
}

}  // namespace diadim
