#include "base/error.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>

#include "tests/support/test_support.h"

namespace diadim {
namespace {

class QuotedTest : public LocaleTest {};

struct QuotedCase {
  const char* name;
  std::string text;
  std::string quoted;
};

void ExpectQuoted(std::initializer_list<QuotedCase> cases) {
  for (const auto& c : cases) EXPECT_EQ(Quoted(c.text), c.quoted) << c.name;
}

// The head is made of 'h', the middle of 'm' and the tail of 't', so a row
// tells which part of the text a report kept.
TEST_F(QuotedTest, KeepsTheStartAndTheEndOfALongText932) {
  USE_LOCALE_OR_SKIP(kCodePage932Locale);
  const std::string h31 = Repeat("h", 31);
  const std::string h32 = Repeat("h", 32);
  const std::string t47 = Repeat("t", 47);
  const std::string t48 = Repeat("t", 48);
  ExpectQuoted({
      {"empty", "", "\"\""},
      {"80 bytes are shown whole", Repeat("h", 40) + Repeat("t", 40),
       "\"" + Repeat("h", 40) + Repeat("t", 40) + "\""},
      {"81 bytes lose the middle byte", h32 + "m" + t48, "\"" + h32 + "..." + t48 + "\""},
      {"a long middle goes", h32 + Repeat("m", 1000) + t48, "\"" + h32 + "..." + t48 + "\""},
      // A double-byte character across either cut is left out whole.
      {"a character across the head's cut", h31 + Cat({kPhi, "mm"}) + t48,
       "\"" + h31 + "..." + t48 + "\""},
      {"a character that ends the head", Repeat("h", 30) + Cat({kPhi, "m"}) + t48,
       "\"" + Repeat("h", 30) + std::string(kPhi) + "..." + t48 + "\""},
      {"a character across the tail's cut", h32 + Cat({"m", kPhi}) + t47,
       "\"" + h32 + "..." + t47 + "\""},
      {"a character that begins the tail", h32 + Cat({"mm", kPhi}) + Repeat("t", 46),
       "\"" + h32 + "..." + std::string(kPhi) + Repeat("t", 46) + "\""},
      // The 48th byte from the end is a trail byte that reads as '\' alone:
      // only a walk from the start tells.
      {"trail bytes at the tail's cut", h32 + Repeat(kOmote, 25) + "t",
       "\"" + h32 + "..." + Repeat(kOmote, 23) + "t\""},
      {"double-byte characters only", Repeat(kOmote, 41),
       "\"" + Repeat(kOmote, 16) + "..." + Repeat(kOmote, 24) + "\""},
      // The cut counts the bytes of the text; escaping comes after it.
      {"control bytes are escaped after the cut",
       Cat({"\t", h31, "m\x01m", "\r\n", Repeat("t", 46)}),
       "\"\\x09" + h31 + "...\\x0D\\x0A" + Repeat("t", 46) + "\""},
      {"a short text is escaped whole", "a\tb\x7F", "\"a\\x09b\\x7F\""},
  });
}

// An item can be megabytes long; the cut walks it once.
TEST_F(QuotedTest, CutsAMegabyteText932) {
  USE_LOCALE_OR_SKIP(kCodePage932Locale);
  const std::string h32 = Repeat("h", 32);
  ExpectQuoted({
      {"a megabyte middle", h32 + Repeat("m", 1000000) + Repeat(kOmote, 24),
       "\"" + h32 + "..." + Repeat(kOmote, 24) + "\""},
      // 1,000,001 bytes: the 48th byte from the end is a trail byte.
      {"a megabyte of double-byte characters", Repeat(kOmote, 500000) + "t",
       "\"" + Repeat(kOmote, 16) + "..." + Repeat(kOmote, 23) + "t\""},
  });
}

TEST_F(QuotedTest, CutsOnCharacterBoundariesInUtf8) {
  USE_LOCALE_OR_SKIP(kUtf8Locale);
  constexpr std::string_view kThreeBytes = "\xE8\xA1\xA8";  // U+8868
  ExpectQuoted({
      {"a character across the head's cut",
       Repeat("h", 30) + Cat({kThreeBytes, "m"}) + Repeat("t", 48),
       "\"" + Repeat("h", 30) + "..." + Repeat("t", 48) + "\""},
      {"a character across the tail's cut",
       Repeat("h", 32) + Cat({"m", kThreeBytes}) + Repeat("t", 46),
       "\"" + Repeat("h", 32) + "..." + Repeat("t", 46) + "\""},
  });
}

}  // namespace
}  // namespace diadim
