// The code page that each locale and each environment gives on POSIX
// systems.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/platform.h"
#include "tests/support/test_support.h"

namespace diadim {
namespace {

class PosixCodePage : public LocaleTest {};

TEST_F(PosixCodePage, EachLocaleGivesItsCodePage) {
  USE_LOCALE_OR_SKIP("C");
  EXPECT_EQ(platform::SystemCodePage(), 0u);
  USE_LOCALE_OR_SKIP(kUtf8Locale);
  EXPECT_EQ(platform::SystemCodePage(), 65001u);
  USE_LOCALE_OR_SKIP(kCodePage932Locale);
  EXPECT_EQ(platform::SystemCodePage(), 932u);
}

// The environment's locale name decides: LC_ALL, else LC_CTYPE, else LANG,
// the first that is not empty. A name that says code page 932 or UTF-8 is
// taken at its word, installed or not; any other goes to the C library.
TEST_F(PosixCodePage, TheEnvironmentNamesTheCodePage) {
  const struct {
    const char* lcAll;
    const char* lcCtype;
    const char* lang;
    unsigned expected;
  } cases[] = {
      {"ja_JP.WINDOWS-31J", "C.UTF-8", "C.UTF-8", 932},
      {"", "C.UTF-8", "ja_JP.WINDOWS-31J", 65001},
      {"", "", "xx_XX.cp932", 932},
      {"en_US.utf8@euro", "", "", 65001},
      {"C", "C.UTF-8", "", 0},  // the C locale: ASCII, through the C library
      {"", "", "", 0},
  };
  const char* const names[] = {"LC_ALL", "LC_CTYPE", "LANG"};
  std::string saved[3];
  bool wasSet[3];
  for (int i = 0; i < 3; ++i) {
    const char* value = std::getenv(names[i]);
    wasSet[i] = value != nullptr;
    if (wasSet[i]) saved[i] = value;
  }
  for (const auto& c : cases) {
    ::setenv("LC_ALL", c.lcAll, 1);
    ::setenv("LC_CTYPE", c.lcCtype, 1);
    ::setenv("LANG", c.lang, 1);
    EXPECT_EQ(platform::SetCodePageFromEnvironment(), c.expected)
        << c.lcAll << " / " << c.lcCtype << " / " << c.lang;
  }
  for (int i = 0; i < 3; ++i) {
    if (wasSet[i]) {
      ::setenv(names[i], saved[i].c_str(), 1);
    } else {
      ::unsetenv(names[i]);
    }
  }
}

}  // namespace
}  // namespace diadim
