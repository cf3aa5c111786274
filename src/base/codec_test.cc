// UTF-8 as diadim decodes it against the C library's own UTF-8 conversion,
// and the code page that each locale and environment gives. Code page 932
// is checked against its reference table by tests/codepage.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <cwchar>
#include <string>
#include <vector>

#include "base/test_locale.h"
#include "base/text.h"
#include "platform/platform.h"

namespace diadim {
namespace {

class CodecTest : public LocaleTest {
 protected:
  void Use(const char* locale) {
    if (!LocaleTest::Use(locale)) {
      GTEST_SKIP() << "locale " << locale << " is missing; run scripts/setup-locales.sh as root";
    }
  }
};

TEST_F(CodecTest, EachLocaleGivesItsCodePage) {
  Use("C");
  EXPECT_EQ(platform::SystemCodePage(), 0u);
  Use("C.UTF-8");
  EXPECT_EQ(platform::SystemCodePage(), 65001u);
  Use("ja_JP.WINDOWS-31J");
  EXPECT_EQ(platform::SystemCodePage(), 932u);
}

// The environment's locale name decides: LC_ALL, else LC_CTYPE, else LANG,
// the first that is not empty. A name that says code page 932 or UTF-8 is
// taken at its word, installed or not; any other goes to the C library.
TEST_F(CodecTest, TheEnvironmentNamesTheCodePage) {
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

// The sizes of the characters of `text` as the C library splits it: a byte
// that does not begin a whole character is one character alone. glibc
// takes four-byte forms up to U+1FFFFF; past U+10FFFF they are not UTF-8,
// and diadim counts their bytes one by one, as a C runtime without UTF-8
// does.
std::vector<std::size_t> LibrarySplit(const std::string& text) {
  std::vector<std::size_t> sizes;
  for (std::size_t position = 0; position < text.size();) {
    std::mbstate_t state{};
    wchar_t wide = 0;
    std::size_t size = std::mbrtowc(&wide, text.data() + position, text.size() - position, &state);
    if (size == 0 || size > text.size() - position || static_cast<char32_t>(wide) > 0x10FFFF) {
      size = 1;
    }
    sizes.push_back(size);
    position += size;
  }
  return sizes;
}

std::vector<std::size_t> OwnSplit(std::string_view text) {
  std::vector<std::size_t> sizes;
  while (!text.empty()) {
    sizes.push_back(FirstCharacters(text, 1).size());
    text.remove_prefix(sizes.back());
  }
  return sizes;
}

// Every text of two bytes, every one of three that begins with a lead byte
// of three or four, and four-byte ones around each boundary of the
// continuation bytes: split as the C library splits them, counted as many,
// and each whole character encodes back to its bytes.
TEST_F(CodecTest, Utf8SplitsAsTheCLibrary) {
  Use("C.UTF-8");
  std::vector<std::string> texts;
  for (int a = 0; a < 256; ++a) {
    for (int b = 0; b < 256; ++b) texts.push_back({static_cast<char>(a), static_cast<char>(b)});
  }
  for (int a = 0xE0; a <= 0xF4; ++a) {
    for (int b = 0; b < 256; ++b) {
      for (int c = 0; c < 256; ++c) {
        texts.push_back({static_cast<char>(a), static_cast<char>(b), static_cast<char>(c)});
      }
    }
  }
  const int edges[] = {0x00, 0x7F, 0x80, 0xBF, 0xC0};
  for (int a = 0xF0; a <= 0xF7; ++a) {
    for (int b = 0; b < 256; ++b) {
      for (const int c : edges) {
        for (const int d : edges) {
          texts.push_back({static_cast<char>(a), static_cast<char>(b), static_cast<char>(c),
                           static_cast<char>(d)});
        }
      }
    }
  }
  int failures = 0;
  for (const std::string& text : texts) {
    const std::vector<std::size_t> expected = LibrarySplit(text);
    bool same = OwnSplit(text) == expected && CountCharacters(text) == expected.size();
    if (expected[0] > 1) {
      std::mbstate_t state{};
      wchar_t wide = 0;
      std::mbrtowc(&wide, text.data(), text.size(), &state);
      same = same && EncodeCharacter(wide) == text.substr(0, expected[0]);
    }
    if (!same && ++failures <= 10) {
      std::string hex;
      for (const unsigned char byte : text) hex += " " + std::to_string(byte);
      ADD_FAILURE() << "text of bytes" << hex;
    }
  }
  EXPECT_EQ(failures, 0);
}

TEST_F(CodecTest, Utf8FullWidthForms) {
  Use("C.UTF-8");
  const struct {
    const char* text;
    const char* expected;
  } cases[] = {
      {"A !~", "Ａ　！～"},
      {"ｶﾞﾊﾟｳﾞ", "ガパヴ"},
      {"ﾜﾞ", "ヷ"},                           // in UTF-8 the combined kana exists
      {"ｱﾞﾟ", "ア゛゜"},                      // marks that cannot combine stand alone
      {"φ5\xFF\xE3\x82", "φ５\xFF\xE3\x82"},  // bytes that do not decode pass
  };
  for (const auto& c : cases) EXPECT_EQ(ToFullWidth(c.text), c.expected) << c.text;
}

}  // namespace
}  // namespace diadim
