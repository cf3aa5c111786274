/*
 * Checks the wording table against WordingOf and DescribeFailure. Every failure in kEveryFailure
 * must have a kAny entry, so WordingOf always has one to fall back on. Each entry, given facts
 * built to fit its case, must be the one WordingOf picks, and in both languages it must give
 * non-empty sentences with no brace left. FactsFor sets every fact a placeholder may name and
 * varies only the facts that pick a case.
 */
#include "report/wording.h"

#include <gtest/gtest.h>

#include <string>

#include "report/box_text.h"

namespace diadim {
namespace {

// Facts that fit `when`, with every fact a sentence may name.
ErrorFacts FactsFor(FactCase when) {
  // Every fact is set, so a sentence that names one always has something to fill in.
  ErrorFacts facts;
  // The parameter is left unset only for kNoParameter, so that case fits and no other does.
  if (when != FactCase::kNoParameter) facts.parameter = 5;
  facts.parameterName = "extensionGap";
  facts.parameterCount = 5;
  facts.switchName = "/D";
  facts.item = 3;
  facts.itemText = "hcw 2";
  facts.recordTag = when == FactCase::kScale ? "hs" : "hcw";
  facts.valuePosition = 2;
  facts.tableRow = 4;
  facts.rowText = "H7/30";
  facts.record = 14;
  facts.recordText = "ch";
  facts.file = "/d/t.tbl";
  facts.fileRole = when == FactCase::kToleranceTable ? FileRole::kToleranceTable
                   : when == FactCase::kNewFile      ? FileRole::kNewFile
                                                     : FileRole::kWorkFile;
  facts.systemCode = 2;
  facts.cause = SystemCause::kNotFound;
  // The found text is empty for kFoundEmpty and one full-width character for kFoundFullWidth;
  // otherwise it is a plain "x", which fits neither case.
  facts.found = when == FactCase::kFoundEmpty       ? ""
                : when == FactCase::kFoundFullWidth ? "\uFF15"
                                                    : "x";
  facts.classKey = "H7";
  facts.diameter = 20;
  facts.limit = 50;
  facts.character = U'\u00FC';
  return facts;
}

TEST(FailureWordings, EveryFailureHasAnEntryForAnyFacts) {
  for (const Failure failure : kEveryFailure) {
    bool found = false;
    for (const FailureWording& wording : FailureWordings()) {
      found = found || (wording.failure == failure && wording.when == FactCase::kAny);
    }
    EXPECT_TRUE(found) << static_cast<int>(failure);
  }
}

TEST(FailureWordings, EveryEntryIsTakenForItsFactsAndFillsEveryPlaceholder) {
  for (const FailureWording& wording : FailureWordings()) {
    const ErrorFacts facts = FactsFor(wording.when);
    // An entry that an earlier one of its failure hides would never show.
    EXPECT_EQ(&WordingOf(wording.failure, facts, facts.found.value_or("")), &wording)
        << wording.what.english;
    const Error error(wording.failure, "detail", facts);
    for (const ReportLanguage language : {ReportLanguage::kJapanese, ReportLanguage::kEnglish}) {
      const FailureSentences sentences = DescribeFailure(error, language);
      for (const std::string& sentence : {sentences.what, sentences.todo}) {
        // find_first_of catches either brace, so both an unfilled placeholder and a half-written
        // one fail.
        EXPECT_EQ(sentence.find_first_of("{}"), std::string::npos) << sentence;
        EXPECT_FALSE(sentence.empty()) << wording.what.english;
      }
    }
  }
}

}  // namespace
}  // namespace diadim
