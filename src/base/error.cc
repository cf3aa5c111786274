#include "base/error.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <utility>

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

ErrorKind KindOf(Failure failure) {
  switch (failure) {
#define DIADIM_FAILURE_KIND(name, kind) \
  case Failure::name:                   \
    return ErrorKind::kind;
    DIADIM_FAILURES(DIADIM_FAILURE_KIND)
#undef DIADIM_FAILURE_KIND
  }
  return ErrorKind::kOutOfRange;
}

int ExitStatusOf(ErrorKind kind) { return static_cast<int>(kind); }

Error::Error(ErrorKind kind, const std::string& detail)
    : std::runtime_error(detail), kind_(kind), failure_(Failure::kUnspecified) {}

Error::Error(Failure failure, const std::string& detail, ErrorFacts facts)
    : std::runtime_error(detail),
      kind_(KindOf(failure)),
      failure_(failure),
      facts_(std::move(facts)) {}

std::string ReportLine(const Error& error) {
  return std::string("diadim: ") + ErrorKindName(error.kind()) + ": " + error.what() + "\n";
}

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

// The first character boundary of `text` at or after byte `from`, walking
// forward from `start`, a boundary before it. No character is longer than
// MB_LEN_MAX bytes, so a stride of that many times fewer characters than
// the bytes left never passes `from`: the walk takes long strides far from
// it and single characters near it, linear in the bytes it passes.
std::size_t BoundaryAtOrAfter(std::string_view text, std::size_t start, std::size_t from) {
  std::size_t position = start;
  while (position < from) {
    const std::size_t stride = std::max<std::size_t>((from - position) / MB_LEN_MAX, 1);
    position += FirstCharacters(text.substr(position), stride).size();
  }
  return position;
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
    // from the start.
    std::size_t headEnd = 0;
    for (;;) {
      const std::size_t next = headEnd + FirstCharacters(text.substr(headEnd), 1).size();
      if (next > kMaxHead) break;
      headEnd = next;
    }
    const std::size_t tailStart = BoundaryAtOrAfter(text, headEnd, text.size() - kMaxTail);
    AppendEscaped(out, text.substr(0, headEnd));
    out += "...";
    AppendEscaped(out, text.substr(tailStart));
  }
  out += "\"";
  return out;
}

}  // namespace diadim
