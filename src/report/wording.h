// The words of the message box, both languages side by side: an entry per
// failure (more than one where the facts call for other words), and the
// words for each cause that the system gives. A sentence holds
// placeholders in braces, such as {parameter}, {found} or {file}, which the
// box text fills from the failure's facts (report/box_text.cc says what
// each one gives).
//
//   const FailureWording& wording = WordingOf(error.failure(), error.facts());
//   wording.what.japanese  // "{parameter}の値「{found}」は数値ではありません。"
#pragma once

#include <span>
#include <string_view>

#include "base/error.h"

namespace diadim {

// The language of what a person reads: the message box, --explain.
enum class ReportLanguage { kJapanese, kEnglish };

// One sentence, or a few, in both languages.
struct Sentence {
  std::string_view japanese;
  std::string_view english;
};

// Which facts an entry is for. A failure's entries are tried in the order
// of the table; the first whose case fits the facts is taken, and each
// failure ends with one for kAny.
enum class FactCase {
  kAny,             // every failure of its kind
  kFoundEmpty,      // the text found where a value was due is empty
  kFoundFullWidth,  // the text found holds full-width letters, digits or signs
  kScale,           // the record is that of the scales ("hs")
  kToleranceTable,  // the file is the tolerance table
  kNewFile,         // the file is the new file that was to replace the work file
  kNoParameter,     // the failure names no parameter
};

struct FailureWording {
  Failure failure;
  FactCase when;
  Sentence what;  // what went wrong, with the facts
  Sentence todo;  // what to do, and who can do it
};

// Every entry, in the order they are tried.
std::span<const FailureWording> FailureWordings();

// The entry for `failure` with these facts; `foundUtf8` is the text found
// (facts.found) in UTF-8.
const FailureWording& WordingOf(Failure failure, const ErrorFacts& facts,
                                std::string_view foundUtf8);

// The project's own words for a cause, for a system that has none of its
// own in the user's language.
Sentence ReasonOf(SystemCause cause);

// What to do about a file error of this cause, or null where the failure's
// own advice holds.
const Sentence* AdviceFor(SystemCause cause, const ErrorFacts& facts);

// The box's first line, what became of the drawing; and the heading above
// the report line.
extern const Sentence kOutcome;
extern const Sentence kDetailsHeading;

}  // namespace diadim
