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

// Every failure, one per distinct report the program can give, with its
// kind; the comment after each names the facts it carries. The enum
// Failure, KindOf and kEveryFailure are all made from this one list, so a
// failure added here is known wherever every failure is gone through.
#define DIADIM_FAILURES(X)                                                                         \
  /* out of range */                                                                               \
  X(kParameterMissing, kOutOfRange)         /* parameter, parameterName, parameterCount */         \
  X(kWorkFileTooManyItems, kOutOfRange)     /* limit */                                            \
  X(kTableTooManyItems, kOutOfRange)        /* limit */                                            \
  X(kTableRowNoSizeLimit, kOutOfRange)      /* tableRow, rowText, classKey, diameter */            \
  X(kTableRowNoLowerDeviation, kOutOfRange) /* tableRow, rowText, classKey, diameter */            \
  X(kTableRowNote, kOutOfRange)             /* tableRow, rowText, classKey, diameter, found */     \
  X(kItemNoValue, kOutOfRange)              /* item, itemText, recordTag, valuePosition */         \
  X(kPointNoThreeSpaces, kOutOfRange)       /* item, itemText, recordTag */                        \
  X(kPointRecordMissing, kOutOfRange)       /* recordTag */                                        \
  X(kPointNoY, kOutOfRange)                 /* item, itemText, recordTag */                        \
  X(kNumberNotFinite, kOutOfRange)          /* (none: the drawing values are too large) */         \
  X(kRecordHoldsLineEnd, kOutOfRange)       /* record, recordText */                               \
  /* type mismatch */                                                                              \
  X(kParameterNotNumber, kTypeMismatch)      /* parameter, parameterName, found */                 \
  X(kItemValueNotNumber, kTypeMismatch)      /* item, itemText, recordTag, valuePosition, found */ \
  X(kLayerNotDigit, kTypeMismatch)           /* item, itemText, recordTag ("lg" or "ly") */        \
  X(kPointXNotNumber, kTypeMismatch)         /* item, itemText, recordTag, found */                \
  X(kPointYNotNumber, kTypeMismatch)         /* item, itemText, recordTag, found */                \
  X(kTableSizeLimitNotNumber, kTypeMismatch) /* tableRow, rowText, classKey, found */              \
  /* invalid argument */                                                                           \
  X(kSwitchTextTooShort, kInvalidArgument)    /* parameter, parameterName, found, switchName */    \
  X(kDecimalsNegative, kInvalidArgument)      /* parameter, parameterName, found */                \
  X(kCheckTableNameMissing, kInvalidArgument) /* (none) */                                         \
  /* parameter, parameterName, character (no parameter: the name after --check-table) */           \
  X(kParameterOutsideCodePage, kInvalidArgument)                                                   \
  /* file error */                                                                                 \
  X(kFileCannotOpen, kFileError)         /* file, fileRole, systemCode, cause */                   \
  X(kFileCannotRead, kFileError)         /* file, fileRole, systemCode, cause */                   \
  X(kFileCannotWrite, kFileError)        /* file, fileRole, systemCode, cause */                   \
  X(kFileCannotCreateBeside, kFileError) /* file, fileRole, systemCode, cause */                   \
  X(kNoCurrentDirectory, kFileError)     /* systemCode, cause */                                   \
  X(kFileOutOfMemory, kFileError)        /* file, fileRole */                                      \
  X(kWorkFileOutOfMemory, kFileError)    /* file (the name as the command line gives it) */        \
  X(kFileNotPlain, kFileError)           /* file, fileRole, cause (a device, a pipe, a folder) */

// Which failure it is. Stable names; the kind of each is fixed (KindOf).
enum class Failure {
#define DIADIM_FAILURE_NAME(name, kind) name,
  DIADIM_FAILURES(DIADIM_FAILURE_NAME)
#undef DIADIM_FAILURE_NAME
};

// Every failure, in the order of the list above.
inline constexpr Failure kEveryFailure[] = {
#define DIADIM_FAILURE_VALUE(name, kind) Failure::name,
    DIADIM_FAILURES(DIADIM_FAILURE_VALUE)
#undef DIADIM_FAILURE_VALUE
};

// Why the system refused a file: the cause behind a file error, which the
// message box puts in the user's words and answers with advice of its own.
// The report line keeps the words that the platform layer gives it (the C
// library's, or those of the Windows side).
enum class SystemCause {
  kOther,               // none of these; the system's code says more
  kNotFound,            // no such file, folder, drive or network share
  kNoAccess,            // access denied
  kReadOnly,            // the file itself is read-only
  kWriteProtected,      // the disk is write-protected, or a read-only file system
  kInUse,               // another program holds the file
  kBeingDeleted,        // another program is deleting the file
  kDiskFull,            // no space left on the disk
  kQuotaExceeded,       // the user's disk quota is used up
  kNameTooLong,         // the name or the path is too long
  kInvalidName,         // not a valid file name
  kNameTaken,           // a file of that name exists already
  kTooLarge,            // the file is too large
  kOutOfMemory,         // the system has no memory left
  kTooManyOpenFiles,    // too many files open
  kDiskFault,           // the disk failed to read or write
  kDriveNotReady,       // no disk in the drive, or another one
  kNetworkUnreachable,  // the network drive cannot be reached
  kNetworkSignIn,       // the network drive did not accept the sign-in
  kVirusScanner,        // a virus scanner blocked the file
  kNotAvailable,        // the file is offline, not on this computer
  kEncrypted,           // the file is encrypted
  kLinkLoop,            // too many levels of symbolic links
  kNotSupported,        // an operation the drive does not support
  kFolder,              // a folder, not a file
  kDevice,              // a device, not a file on a disk
  kPipe,                // a pipe, not a file on a disk
  kNotAFile,            // some other thing that is not a file on a disk
  kUnencodableName,     // a name with characters that the code page cannot hold
};

// Which file a file fact names.
// kNewFile: the new file that was to take the work file's place.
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
  std::optional<long> systemCode;           // errno, or the Windows error code
  SystemCause cause = SystemCause::kOther;  // why the system refused
  std::optional<std::string> found;         // the text found where a value was due
  std::string classKey;                     // the tolerance class as drawn: js7 for the key 7j
  std::optional<double> diameter;           // D, the distance of P1 and P2
  std::optional<std::size_t> limit;         // the most items allowed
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
  Error(Failure failure, const std::string& detail, ErrorFacts facts = {});
  ErrorKind kind() const { return KindOf(failure_); }
  Failure failure() const { return failure_; }
  const ErrorFacts& facts() const { return facts_; }
  // A caller that knows more (which file it was reading) adds it on the way.
  ErrorFacts& facts() { return facts_; }

 private:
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
