#include "base/error.h"

#include <cstdio>

#include "base/text.h"

namespace diadim {

const char* ErrorKindName(ErrorKind kind) {
  switch (kind) {
    case ErrorKind::kOutOfRange:
      return "out of range";
    case ErrorKind::kTypeMismatch:
      return "type mismatch";
    case ErrorKind::kInvalidArgument:
      return "invalid argument";
    case ErrorKind::kFileError:
      return "file error";
  }
  return "unknown error";
}

int ExitStatusOf(ErrorKind kind) { return static_cast<int>(kind); }

Error::Error(ErrorKind kind, const std::string& detail) : std::runtime_error(detail), kind_(kind) {}

namespace {

// Appends `text` with its control bytes escaped, so that the report stays on
// one line.
void AppendEscaped(std::string& out, std::string_view text) {
  for (unsigned char c : text) {
    if (c < 0x20 || c == 0x7F) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
      out += escaped;
    } else {
      out += static_cast<char>(c);
    }
  }
}

}  // namespace

std::string Quoted(std::string_view text) {
  // Long texts (a hostile item can be megabytes) are shortened: the report
  // says where the fault is, it need not repeat the whole input. The cut is
  // in the middle, because the end of a text often says the most: a path
  // ends in the file's name.
  constexpr std::size_t kMaxWhole = 80;
  constexpr std::size_t kMaxHead = 32;
  constexpr std::size_t kMaxTail = 48;
  std::string out = "\"";
  if (text.size() <= kMaxWhole) {
    AppendEscaped(out, text);
  } else {
    // Both cuts fall between whole characters, or the report would carry a
    // lone lead byte. A trail byte of code page 932 can look like a
    // single-byte character, so the boundaries are found walking forward
    // from the start, once.
    std::size_t headEnd = 0;
    std::size_t position = 0;
    while (text.size() - position > kMaxTail) {
      position += FirstCharacters(text.substr(position), 1).size();
      if (position <= kMaxHead) headEnd = position;
    }
    AppendEscaped(out, text.substr(0, headEnd));
    out += "...";
    AppendEscaped(out, text.substr(position));
  }
  out += "\"";
  return out;
}

}  // namespace diadim
