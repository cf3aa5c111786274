#include "base/text.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <initializer_list>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/test_support.h"

namespace diadim {
namespace {

using namespace std::string_view_literals;

class CodePageTest : public LocaleTest {};

// Code page 932 bytes of the half-width katakana used below.
constexpr std::string_view kHalfKa = "\xB6";          // U+FF76
constexpr std::string_view kHalfVoiced = "\xDE";      // U+FF9E
constexpr std::string_view kHalfSemiVoiced = "\xDF";  // U+FF9F

struct CountCase {
  std::string text;
  std::size_t count;
};

void ExpectCounts(std::initializer_list<CountCase> cases) {
  for (const auto& c : cases) {
    EXPECT_EQ(CountCharacters(c.text), c.count) << Hex(c.text);
    // The whole text is its own first `count` characters, and one fewer
    // character is a shorter prefix.
    EXPECT_EQ(FirstCharacters(c.text, c.count), c.text) << Hex(c.text);
    if (c.count > 0) {
      const std::string_view shorter = FirstCharacters(c.text, c.count - 1);
      EXPECT_LT(shorter.size(), c.text.size()) << Hex(c.text);
      EXPECT_EQ(CountCharacters(shorter), c.count - 1) << Hex(c.text);
    }
  }
}

struct ConversionCase {
  std::string text;
  std::string fullWidth;
};

void ExpectConversions(std::initializer_list<ConversionCase> cases) {
  for (const auto& c : cases) {
    EXPECT_EQ(Hex(ToFullWidth(c.text)), Hex(c.fullWidth)) << "from " << Hex(c.text);
  }
}

// PieceAt gives what Cut gives at that index, and nothing past the last
// piece.
TEST(PieceAt, AgreesWithCut) {
  for (const std::string_view text :
       {""sv, "hcw 3 2.5"sv, "a  b "sv, "hp1      1 2   x"sv, "/"sv}) {
    for (const std::string_view separator : {" "sv, "   "sv, "/"sv}) {
      const auto pieces = Cut(text, separator);
      for (std::size_t i = 0; i <= pieces.size() + 1; ++i) {
        const auto piece = PieceAt(text, separator, i);
        if (i < pieces.size()) {
          EXPECT_EQ(piece, pieces[i]) << text << " at " << i;
        } else {
          EXPECT_FALSE(piece) << text << " at " << i;
        }
      }
    }
  }
}

TEST_F(CodePageTest, CountsDoubleByteAndUndecodableBytesAsOneCharacterEach932) {
  USE_LOCALE_OR_SKIP(kCodePage932Locale);
  ExpectCounts({
      {"", 0},
      {"20.5", 4},
      {Cat({kPhi, "20.5"}), 5},
      {Cat({"C:\\", kOmote}), 4},
      {"\xB6\xDE", 2},               // half-width KA and voiced mark are single bytes
      {"\x80", 1},                   // not a byte of this code page
      {"\x81\x20", 2},               // lead byte with an invalid trail byte, then a blank
      {"12\x81", 3},                 // lead byte cut off at the end
      {Cat({"a", "\0"sv, "b"}), 3},  // NUL is a character
      {Cat({"\0\0"sv, kPhi}), 3},
  });
}

TEST_F(CodePageTest, CountsMultibyteAndUndecodableBytesAsOneCharacterEachUtf8) {
  USE_LOCALE_OR_SKIP(kUtf8Locale);
  ExpectCounts({
      {"\xCF\x86"
       "20.5",
       5},                              // U+03C6
      {"\xEF\xBC\x92\xEF\xBC\x90", 2},  // full-width 2 and 0
      {"\xE3\x82\xAC", 1},              // U+30AC
      {"\xFF"
       "a",
       2},
      {"a\xE3\x82", 3},  // cut-off sequence: each byte on its own
      {"\xE3\x82"
       "a",
       3},  // interrupted sequence
      {Cat({"\0"sv, "\xE3\x82\xAC"}), 2},
  });
}

// UTF-8 as diadim decodes it, against the C library's own conversion. (Code
// page 932 is checked against its reference table by tests/codepage.)
//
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
TEST_F(CodePageTest, Utf8SplitsAsTheCLibrary) {
  USE_LOCALE_OR_SKIP(kUtf8Locale);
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

TEST_F(CodePageTest, FirstCharactersKeepsDoubleByteCharactersWhole932) {
  USE_LOCALE_OR_SKIP(kCodePage932Locale);
  const std::string text = Cat({kPhi, "20"});
  EXPECT_EQ(FirstCharacters(text, 0), "");
  EXPECT_EQ(FirstCharacters(text, 1), kPhi);
  EXPECT_EQ(FirstCharacters(text, 2), Cat({kPhi, "2"}));
  EXPECT_EQ(FirstCharacters(text, 3), text);
  EXPECT_EQ(FirstCharacters(text, 100), text);
  EXPECT_EQ(FirstCharacters("", 2), "");
  EXPECT_EQ(FirstCharacters("/D\x81", 3), "/D\x81");
  // The view points into the text itself.
  EXPECT_EQ(FirstCharacters(text, 2).data(), text.data());
}

TEST_F(CodePageTest, LastCharacterIsDecodesFromTheStart932) {
  USE_LOCALE_OR_SKIP(kCodePage932Locale);
  const struct {
    std::string text;
    bool endsInBackslash;
  } cases[] = {
      {"", false},
      {"\\", true},
      {"C:\\work\\", true},
      {"C:\\work", false},
      {Cat({"C:\\", kOmote}), false},  // the trail byte of a double-byte character
      {Cat({"C:\\", kOmote, "\\"}), true},
      {Cat({kOmote, kOmote}), false},
      // 0x81 0x95 is one character, so the final 0x5C stands alone; read
      // backwards, 0x95 0x5C would look like the last character.
      {"\x81\x95\x5C", true},
      {"\x81\x5C", false},  // 0x81 0x5C is one character
      {"\x80\x5C", true},   // an undecodable byte pairs with nothing
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LastCharacterIs(c.text, '\\'), c.endsInBackslash) << Hex(c.text);
  }
  EXPECT_TRUE(LastCharacterIs("C:\\work/", '/'));
  EXPECT_FALSE(LastCharacterIs("\\", '/'));
}

TEST_F(CodePageTest, LastCharacterIsInUtf8) {
  USE_LOCALE_OR_SKIP(kUtf8Locale);
  EXPECT_TRUE(LastCharacterIs("/home/\xE8\xA1\xA8/", '/'));
  EXPECT_FALSE(LastCharacterIs("/home/\xE8\xA1\xA8", '/'));
  EXPECT_FALSE(LastCharacterIs("/", '\\'));
}

TEST_F(CodePageTest, ConvertsToFullWidth932) {
  USE_LOCALE_OR_SKIP(kCodePage932Locale);
  ExpectConversions({
      {"", ""},
      {"20.5", "\x82\x51\x82\x4F\x81\x44\x82\x54"},
      {"-1", "\x81\x7C\x82\x50"},
      {"a b", "\x82\x81\x81\x40\x82\x82"},  // the blank becomes U+3000
      {"#{}", "\x81\x94\x81\x6F\x81\x70"},
      {"\\~", "\x81\x5F\x81\x60"},                  // U+FF3C and U+FF5E
      {Cat({kPhi, "1"}), Cat({kPhi, "\x82\x50"})},  // a double-byte symbol stays
      {"\x82\x50\x81\x40", "\x82\x50\x81\x40"},     // already full-width
      {"\t\x7F", "\t\x7F"},                         // controls have no full-width form
      // Half-width katakana and punctuation.
      {"\xB1\xDD\xB0", "\x83\x41\x83\x93\x81\x5B"},
      {"\xA1\xA2\xA3\xA4\xA5", "\x81\x42\x81\x75\x81\x76\x81\x41\x81\x45"},
      {"\xA6\xA7\xAF", "\x83\x92\x83\x40\x83\x62"},
      // A following mark combines into the kana where one kana has the sound.
      {Cat({kHalfKa, kHalfVoiced}), "\x83\x4B"},  // GA
      {"\xCA\xDF", "\x83\x70"},                   // PA
      {"\xCA\xDE", "\x83\x6F"},                   // BA
      {"\xC2\xDE\xC4\xDE", "\x83\x64\x83\x68"},   // DU, DO
      {"\xB3\xDE", "\x83\x94"},                   // VU
      // Marks that cannot combine become the spacing marks.
      {Cat({kHalfKa, kHalfSemiVoiced}), "\x83\x4A\x81\x4B"},
      {"\xB1\xDE", "\x83\x41\x81\x4A"},
      {"\xAF\xDE", "\x83\x62\x81\x4A"},  // small TU
      {Cat({kHalfVoiced, kHalfSemiVoiced}), "\x81\x4A\x81\x4B"},
      {Cat({kHalfKa, kHalfVoiced, kHalfVoiced}), "\x83\x4B\x81\x4A"},
      {Cat({"1", kHalfVoiced}), "\x82\x50\x81\x4A"},
      // WA and WO with the voiced mark have a combined kana that this code
      // page cannot encode: kana and mark are converted one by one.
      {"\xDC\xDE", "\x83\x8F\x81\x4A"},
      {"\xA6\xDE", "\x83\x92\x81\x4A"},
      // Undecodable bytes and NUL pass through.
      {"\x80"
       "1",
       "\x80\x82\x50"},
      {"1\x81", "\x82\x50\x81"},
      {"\x81\x20", "\x81\x81\x40"},
      {Cat({"a", "\0"sv, "b"}), Cat({"\x82\x81", "\0"sv, "\x82\x82"})},
  });
  // Counted after the conversion, a combined kana is one character.
  EXPECT_EQ(CountCharacters(ToFullWidth("\xB6\xDE\xCA\xDF"
                                        "1")),
            3u);
}

// Every half-width kana of U+FF61..U+FF9F: its full-width form, and the one
// kana it makes with a following voiced or semi-voiced mark (0 where no
// kana has that sound, so the mark becomes the spacing mark U+309B or
// U+309C).
struct HalfWidthKana {
  char32_t half;
  char32_t full;
  char32_t voiced;
  char32_t semiVoiced;
};

constexpr HalfWidthKana kHalfWidthKana[] = {
    {0xFF61, 0x3002, 0, 0},            // full stop
    {0xFF62, 0x300C, 0, 0},            // opening bracket
    {0xFF63, 0x300D, 0, 0},            // closing bracket
    {0xFF64, 0x3001, 0, 0},            // comma
    {0xFF65, 0x30FB, 0, 0},            // middle dot
    {0xFF66, 0x30F2, 0x30FA, 0},       // WO, VO
    {0xFF67, 0x30A1, 0, 0},            // small A
    {0xFF68, 0x30A3, 0, 0},            // small I
    {0xFF69, 0x30A5, 0, 0},            // small U
    {0xFF6A, 0x30A7, 0, 0},            // small E
    {0xFF6B, 0x30A9, 0, 0},            // small O
    {0xFF6C, 0x30E3, 0, 0},            // small YA
    {0xFF6D, 0x30E5, 0, 0},            // small YU
    {0xFF6E, 0x30E7, 0, 0},            // small YO
    {0xFF6F, 0x30C3, 0, 0},            // small TU
    {0xFF70, 0x30FC, 0, 0},            // prolonged sound mark
    {0xFF71, 0x30A2, 0, 0},            // A
    {0xFF72, 0x30A4, 0, 0},            // I
    {0xFF73, 0x30A6, 0x30F4, 0},       // U, VU
    {0xFF74, 0x30A8, 0, 0},            // E
    {0xFF75, 0x30AA, 0, 0},            // O
    {0xFF76, 0x30AB, 0x30AC, 0},       // KA, GA
    {0xFF77, 0x30AD, 0x30AE, 0},       // KI, GI
    {0xFF78, 0x30AF, 0x30B0, 0},       // KU, GU
    {0xFF79, 0x30B1, 0x30B2, 0},       // KE, GE
    {0xFF7A, 0x30B3, 0x30B4, 0},       // KO, GO
    {0xFF7B, 0x30B5, 0x30B6, 0},       // SA, ZA
    {0xFF7C, 0x30B7, 0x30B8, 0},       // SI, ZI
    {0xFF7D, 0x30B9, 0x30BA, 0},       // SU, ZU
    {0xFF7E, 0x30BB, 0x30BC, 0},       // SE, ZE
    {0xFF7F, 0x30BD, 0x30BE, 0},       // SO, ZO
    {0xFF80, 0x30BF, 0x30C0, 0},       // TA, DA
    {0xFF81, 0x30C1, 0x30C2, 0},       // TI, DI
    {0xFF82, 0x30C4, 0x30C5, 0},       // TU, DU
    {0xFF83, 0x30C6, 0x30C7, 0},       // TE, DE
    {0xFF84, 0x30C8, 0x30C9, 0},       // TO, DO
    {0xFF85, 0x30CA, 0, 0},            // NA
    {0xFF86, 0x30CB, 0, 0},            // NI
    {0xFF87, 0x30CC, 0, 0},            // NU
    {0xFF88, 0x30CD, 0, 0},            // NE
    {0xFF89, 0x30CE, 0, 0},            // NO
    {0xFF8A, 0x30CF, 0x30D0, 0x30D1},  // HA, BA, PA
    {0xFF8B, 0x30D2, 0x30D3, 0x30D4},  // HI, BI, PI
    {0xFF8C, 0x30D5, 0x30D6, 0x30D7},  // HU, BU, PU
    {0xFF8D, 0x30D8, 0x30D9, 0x30DA},  // HE, BE, PE
    {0xFF8E, 0x30DB, 0x30DC, 0x30DD},  // HO, BO, PO
    {0xFF8F, 0x30DE, 0, 0},            // MA
    {0xFF90, 0x30DF, 0, 0},            // MI
    {0xFF91, 0x30E0, 0, 0},            // MU
    {0xFF92, 0x30E1, 0, 0},            // ME
    {0xFF93, 0x30E2, 0, 0},            // MO
    {0xFF94, 0x30E4, 0, 0},            // YA
    {0xFF95, 0x30E6, 0, 0},            // YU
    {0xFF96, 0x30E8, 0, 0},            // YO
    {0xFF97, 0x30E9, 0, 0},            // RA
    {0xFF98, 0x30EA, 0, 0},            // RI
    {0xFF99, 0x30EB, 0, 0},            // RU
    {0xFF9A, 0x30EC, 0, 0},            // RE
    {0xFF9B, 0x30ED, 0, 0},            // RO
    {0xFF9C, 0x30EF, 0x30F7, 0},       // WA, VA
    {0xFF9D, 0x30F3, 0, 0},            // N
    {0xFF9E, 0x309B, 0, 0},            // voiced mark
    {0xFF9F, 0x309C, 0, 0},            // semi-voiced mark
};
static_assert(std::size(kHalfWidthKana) == 0xFF9F - 0xFF61 + 1);

constexpr char32_t kVoicedMark = 0x309B;
constexpr char32_t kSemiVoicedMark = 0x309C;

// Code page 932 bytes of the characters above, from the layout of its
// katakana rows: U+30A1..U+30DF at 0x8340.., U+30E0..U+30F6 at 0x8380..
// (0x837F is skipped); empty for VA and VO, which it does not have.
std::string Cp932(char32_t c) {
  if (c >= 0xFF61 && c <= 0xFF9F) return std::string(1, static_cast<char>(0xA1 + (c - 0xFF61)));
  unsigned code = 0;
  if (c >= 0x30A1 && c <= 0x30DF) code = 0x8340 + (c - 0x30A1);
  if (c >= 0x30E0 && c <= 0x30F6) code = 0x8380 + (c - 0x30E0);
  constexpr struct {
    char32_t c;
    unsigned code;
  } kMarks[] = {{0x3001, 0x8141}, {0x3002, 0x8142}, {0x30FB, 0x8145}, {0x309B, 0x814A},
                {0x309C, 0x814B}, {0x30FC, 0x815B}, {0x300C, 0x8175}, {0x300D, 0x8176}};
  for (const auto& mark : kMarks) {
    if (mark.c == c) code = mark.code;
  }
  if (code == 0) return "";
  return {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
}

std::string Utf8(char32_t c) {
  if (c < 0x80) return std::string(1, static_cast<char>(c));
  if (c < 0x800) return {static_cast<char>(0xC0 | (c >> 6)), static_cast<char>(0x80 | (c & 0x3F))};
  return {static_cast<char>(0xE0 | (c >> 12)), static_cast<char>(0x80 | ((c >> 6) & 0x3F)),
          static_cast<char>(0x80 | (c & 0x3F))};
}

// Each kana alone, with the voiced mark and with the semi-voiced mark, in
// the code page that `encode` writes.
void ExpectEveryHalfWidthKana(std::string (*encode)(char32_t)) {
  const auto withMark = [&](const HalfWidthKana& kana, char32_t combined, char32_t mark) {
    const std::string encoded = combined != 0 ? encode(combined) : "";
    return encoded.empty() ? encode(kana.full) + encode(mark) : encoded;
  };
  for (const HalfWidthKana& kana : kHalfWidthKana) {
    const std::string half = encode(kana.half);
    EXPECT_EQ(Hex(ToFullWidth(half)), Hex(encode(kana.full))) << Hex(half);
    EXPECT_EQ(Hex(ToFullWidth(half + encode(0xFF9E))),
              Hex(withMark(kana, kana.voiced, kVoicedMark)))
        << Hex(half) << " with the voiced mark";
    EXPECT_EQ(Hex(ToFullWidth(half + encode(0xFF9F))),
              Hex(withMark(kana, kana.semiVoiced, kSemiVoicedMark)))
        << Hex(half) << " with the semi-voiced mark";
  }
}

TEST_F(CodePageTest, ConvertsEveryHalfWidthKana932) {
  USE_LOCALE_OR_SKIP(kCodePage932Locale);
  ExpectEveryHalfWidthKana(Cp932);
}

TEST_F(CodePageTest, ConvertsEveryHalfWidthKanaUtf8) {
  USE_LOCALE_OR_SKIP(kUtf8Locale);
  ExpectEveryHalfWidthKana(Utf8);
}

TEST_F(CodePageTest, ConvertsToFullWidthUtf8) {
  USE_LOCALE_OR_SKIP(kUtf8Locale);
  ExpectConversions({
      {"20.5", "\xEF\xBC\x92\xEF\xBC\x90\xEF\xBC\x8E\xEF\xBC\x95"},
      {" ", "\xE3\x80\x80"},
      {"!~", "\xEF\xBC\x81\xEF\xBD\x9E"},
      {"\xCF\x86"
       "1",
       "\xCF\x86\xEF\xBC\x91"},                      // U+03C6 stays
      {"\xEF\xBC\x91", "\xEF\xBC\x91"},              // already full-width
      {"\xEF\xBD\xB6\xEF\xBE\x9E", "\xE3\x82\xAC"},  // KA + voiced: GA
      {"\xEF\xBE\x8E\xEF\xBE\x9F", "\xE3\x83\x9D"},  // HO + semi-voiced: PO
      // UTF-8 encodes the combined WA and WO, unlike code page 932.
      {"\xEF\xBE\x9C\xEF\xBE\x9E", "\xE3\x83\xB7"},
      {"\xEF\xBD\xA6\xEF\xBE\x9E", "\xE3\x83\xBA"},
      {"\xEF\xBD\xB1\xEF\xBE\x9F", "\xE3\x82\xA2\xE3\x82\x9C"},  // A + semi-voiced
      {"\xEF\xBE\x9E", "\xE3\x82\x9B"},
      {"\xEF\xBD\xA1\xEF\xBD\xA5", "\xE3\x80\x82\xE3\x83\xBB"},
      {"\xFF"
       "1\xE3\x82",
       "\xFF\xEF\xBC\x91\xE3\x82"},
      {"A !~", "Ａ　！～"},
      {"ｶﾞﾊﾟｳﾞ", "ガパヴ"},
      {"ｱﾞﾟ", "ア゛゜"},                      // marks that cannot combine stand alone
      {"φ5\xFF\xE3\x82", "φ５\xFF\xE3\x82"},  // bytes that do not decode pass
  });
}

TEST_F(CodePageTest, CLocaleEncodesNoFullWidthFormAndLeavesTextsUnchanged) {
  ASSERT_TRUE(Use("C"));
  for (std::string_view text :
       {"20.5"sv, " "sv, "\xB6\xDE"sv, "\xEF\xBD\xB6\xEF\xBE\x9E"sv, "a\0b"sv}) {
    EXPECT_EQ(Hex(ToFullWidth(text)), Hex(text));
  }
  EXPECT_EQ(CountCharacters("\xE3\x82\xAC"), 3u);
  EXPECT_TRUE(LastCharacterIs("\x95\x5C", '\\'));
}

// A name of the code page inside a sentence of the program's own comes out
// as its own bytes: a trail byte that is "\\", half-width kana, a byte that
// does not decode.
TEST_F(CodePageTest, CarriesTextsOfTheCodePageThroughASentence932) {
  USE_LOCALE_OR_SKIP(kCodePage932Locale);
  const std::string name = Cat({kOmote, "\xB6\xDE", "\x80", "a"});
  EXPECT_EQ(Hex(CodePageTextOf("「" + CarriedInUtf8(name) + "」\u00a0mm")),
            Hex(Cat({"\x81\x75", name, "\x81\x76", " mm"})));
}

// Full-width digits and the ideographic space come as themselves, so that
// a sentence can tell them, and go back as the same bytes.
TEST_F(CodePageTest, CarriesFullWidthFormsAsThemselves932) {
  USE_LOCALE_OR_SKIP(kCodePage932Locale);
  const std::string name = "\x82\x50\x81\x44\x82\x54\x81\x40";  // １．５ and a full-width space
  EXPECT_EQ(CarriedInUtf8(name), "１．５\u3000");
  EXPECT_EQ(Hex(CodePageTextOf(CarriedInUtf8(name))), Hex(name));
}

TEST_F(CodePageTest, CarriesTextsOfTheCodePageThroughASentenceUtf8) {
  USE_LOCALE_OR_SKIP(kUtf8Locale);
  const std::string name = "\xC3\xA9\xFF\xE3\x82";  // é, then bytes that do not decode
  EXPECT_EQ(Hex(CodePageTextOf("「" + CarriedInUtf8(name) + "」\u00a0")),
            Hex(Cat({"「", name, "」\u00a0"})));
}

// Items can be megabytes long; every operation walks the text once.
TEST_F(CodePageTest, LongTextsTakeLinearTime932) {
  USE_LOCALE_OR_SKIP(kCodePage932Locale);
  std::string text;
  for (int i = 0; i < 500000; ++i) text += Cat({kOmote, "\xB6\xDE", "\x80"});
  EXPECT_EQ(CountCharacters(text), 2000000u);
  EXPECT_FALSE(LastCharacterIs(text, '\\'));
  EXPECT_EQ(FirstCharacters(text, 1999999).size(), text.size() - 1);
  const std::string fullWidth = ToFullWidth(text);
  EXPECT_EQ(CountCharacters(fullWidth), 1500000u);
  EXPECT_EQ(fullWidth.substr(0, 5), Cat({kOmote, "\x83\x4B", "\x80"}));
}

}  // namespace
}  // namespace diadim
