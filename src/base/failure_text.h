// The text of the message box that tells the person at a GUI host why a run
// failed, built from the failure's facts, in Japanese or in English:
//
//   what became of the drawing (a failure: nothing was drawn)
//
//   what went wrong, in drafting and host terms, with the facts
//   what to do, and who can do it (the drafter, the CAD administrator)
//
//   Details: (詳細:)
//   the English report line, for support
//
// Lines are wrapped to a width that a message box shows without wrapping
// them again; a long path is broken after a separator.
#pragma once

#include <string>
#include <string_view>

#include "base/error.h"

namespace diadim {

enum class BoxLanguage { kJapanese, kEnglish };

// Turns a text of the code page (a path, an item, the report line) into
// UTF-8. A null decoder takes the texts as UTF-8 already.
using CodePageDecoder = std::string (*)(std::string_view);

// The two sentences of the middle part, unwrapped, in UTF-8: what went
// wrong and what to do. `systemMessage` is the system's own wording of
// the facts' system code in the user's language (UTF-8, empty when the
// system has none); without it the reason comes from the project's own
// words for the report's reason.
struct FailureSentences {
  std::string what;
  std::string todo;
};
FailureSentences DescribeFailure(const Error& error, BoxLanguage language,
                                 std::string_view systemMessage = {},
                                 CodePageDecoder toUtf8 = nullptr);

// The whole text of the box, in UTF-8, lines ending in "\n" and wrapped.
std::string FailureBoxText(const Error& error, BoxLanguage language,
                           std::string_view systemMessage = {}, CodePageDecoder toUtf8 = nullptr);

// The widest line of the box, in columns: a character of the East Asian
// scripts (a full-width character) takes two. A message box shows about
// 44 columns of its font before it wraps a line itself, which would break
// the box's own lines once more.
inline constexpr std::size_t kBoxColumns = 42;

// `text` (UTF-8) broken into lines of at most `columns` columns: after
// blanks, between two Japanese characters (never before a closing mark or
// after an opening one), after a path separator, and within a word only
// when it is wider than a line. Existing line ends stay.
std::string WrapForBox(std::string_view text, std::size_t columns = kBoxColumns);

}  // namespace diadim
