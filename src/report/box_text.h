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
// The words come from the table of report/wording.cc; the lines are
// wrapped by report/wrap.h.
//
//   FailureBoxText(error, ReportLanguage::kJapanese, systemMessage, decoder)
#pragma once

#include <string>
#include <string_view>

#include "base/error.h"
#include "report/wording.h"

namespace diadim {

// Turns a text of the code page (a path, an item, the report line) into
// UTF-8. A null decoder takes the texts as UTF-8 already.
using CodePageDecoder = std::string (*)(std::string_view);

// The two sentences of the middle part, unwrapped, in UTF-8: what went
// wrong and what to do. `systemMessage` is the system's own wording of
// the facts' system code in the user's language (UTF-8, empty when the
// system has none); without it the reason comes from the project's own
// words for the cause.
struct FailureSentences {
  std::string what;
  std::string todo;
};
FailureSentences DescribeFailure(const Error& error, ReportLanguage language,
                                 std::string_view systemMessage = {},
                                 CodePageDecoder toUtf8 = nullptr);

// The whole text of the box, in UTF-8, lines ending in "\n" and wrapped.
std::string FailureBoxText(const Error& error, ReportLanguage language,
                           std::string_view systemMessage = {}, CodePageDecoder toUtf8 = nullptr);

}  // namespace diadim
