// The one error type of a run. Every failure is thrown where it is found,
// with the failure it is, a detail that says where and what in English, and
// the facts it is about (which parameter, item, table row, file...), and is
// reported once by the entry point, which also maps the kind to the exit
// status. The report line is built from the kind and the detail alone; the
// facts let a message box say the same in the user's language.
//
//   ErrorFacts facts;
//   facts.parameter = 5;
//   facts.found = "x";
//   throw Error(Failure::kParameterNotNumber,
//               "parameter 5 (extensionGap): \"x\" is not a number", facts);
#pragma once

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace diadim {

enum class ErrorKind {
  kOutOfRange = 1,       // a missing position, piece, record or item; a bound exceeded
  kTypeMismatch = 2,     // a text that should be a number is not one
  kInvalidArgument = 3,  // a switch without its text; a negative number of decimals
  kFileError = 4,        // a file that cannot be opened, read or replaced
};

// Which failure it is: one per distinct report the program can give.
// Stable names; the kind of each is fixed (KindOf).
enum class Failure {
  kUnspecified,  // thrown with a kind and a detail only

  // out of range
  kParameterMissing,          // parameter, parameterName, parameterCount
  kWorkFileTooManyItems,      // limit
  kTableTooManyItems,         // limit
  kTableRowNoSizeLimit,       // tableRow, rowText, classKey, diameter
  kTableRowNoLowerDeviation,  // tableRow, rowText, classKey, diameter
  kTableRowNote,              // tableRow, rowText, classKey, diameter, found (the note)
  kItemNoValue,               // item, itemText, recordTag, valuePosition
  kPointNoThreeSpaces,        // item, itemText, recordTag
  kPointRecordMissing,        // recordTag
  kPointNoY,                  // item, itemText, recordTag
  kNumberNotFinite,           // (none: the drawing values are too large)
  kRecordHoldsLineEnd,        // record, recordText

  // type mismatch
  kParameterNotNumber,       // parameter, parameterName, found
  kItemValueNotNumber,       // item, itemText, recordTag, valuePosition, found
  kLayerNotDigit,            // item, itemText, recordTag ("lg" or "ly")
  kPointXNotNumber,          // item, itemText, recordTag, found
  kPointYNotNumber,          // item, itemText, recordTag, found
  kTableSizeLimitNotNumber,  // tableRow, rowText, classKey, found

  // invalid argument
  kSwitchTextTooShort,        // parameter, parameterName, found, switchName
  kDecimalsNegative,          // parameter, parameterName, found
  kCheckTableNameMissing,     // (none)
  kParameterOutsideCodePage,  // parameter, parameterName, character (no parameter: the name
                              // after --check-table)

  // file error
  kFileCannotOpen,          // file, fileRole, systemCode, systemReason
  kFileCannotRead,          // file, fileRole, systemCode, systemReason
  kFileCannotWrite,         // file, fileRole, systemCode, systemReason
  kFileCannotCreateBeside,  // file, fileRole, systemCode, systemReason
  kNoCurrentDirectory,      // systemCode, systemReason
  kFileOutOfMemory,         // file, fileRole
  kWorkFileOutOfMemory,     // file (the name as the command line gives it)
  kFileNotPlain,            // file, fileRole, systemReason (a device, a pipe, a folder)
};

// Which file a file fact names.
// kNewFile: the new file that takes the work file's place.
enum class FileRole { kUnknown, kWorkFile, kToleranceTable, kNewFile };

// What a failure is about. Texts from the command line and the files are
// kept as they were found, in the code page; every fact is optional.
struct ErrorFacts {
  std::optional<std::size_t> parameter;       // position on the command line, from 0
  std::string parameterName;                  // its name in the code, "extensionGap"
  std::optional<std::size_t> parameterCount;  // the number of parameters given
  std::string switchName;                     // "/D" or "/U"
  std::optional<std::size_t> item;            // work file item, from 1
  std::string itemText;
  std::string recordTag;                // "hp3", "hcw", "hs", "lg"...
  std::optional<double> valuePosition;  // the piece of a record looked for
  std::optional<std::size_t> tableRow;  // tolerance table row, from 1
  std::string rowText;
  std::optional<std::size_t> record;  // output record, from 1
  std::string recordText;
  std::string file;
  FileRole fileRole = FileRole::kUnknown;
  std::optional<long> systemCode;    // errno, or the Windows error code
  std::string systemReason;          // the reason as the report line gives it
  std::optional<std::string> found;  // the text found where a value was due
  std::string classKey;              // the tolerance class as drawn: js7 for the key 7j
  std::optional<double> diameter;    // D, the distance of P1 and P2
  std::optional<std::size_t> limit;  // the most items allowed
  // A character of the command line that the code page has no form for.
  std::optional<char32_t> character;
};

// The words that name a kind in the error report.
const char* ErrorKindName(ErrorKind kind);

// The kind of a failure.
ErrorKind KindOf(Failure failure);

// The process exit status of a failed run of this kind.
int ExitStatusOf(ErrorKind kind);

class Error : public std::runtime_error {
 public:
  Error(ErrorKind kind, const std::string& detail);
  Error(Failure failure, const std::string& detail, ErrorFacts facts = {});
  ErrorKind kind() const { return kind_; }
  Failure failure() const { return failure_; }
  const ErrorFacts& facts() const { return facts_; }
  // A caller that knows more (which file it was reading) adds it on the way.
  ErrorFacts& facts() { return facts_; }

 private:
  ErrorKind kind_;
  Failure failure_;
  ErrorFacts facts_;
};

// The one line that a failure reports: "diadim: <kind>: <detail>\n".
std::string ReportLine(const Error& error);

// Quotes a text for an error detail: "text", with control bytes escaped so
// that the report stays on one line. A text longer than 80 bytes keeps its
// first 32 bytes and its last 48 at most, in whole characters of the code
// page, joined by "...".
std::string Quoted(std::string_view text);

}  // namespace diadim
