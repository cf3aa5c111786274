#include "base/text.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cwchar>
#include <iterator>

namespace diadim {
namespace {

// How the texts are decoded. Code page 932 and UTF-8 are decoded by this
// module itself, the same on every build: the C library would load its
// code page modules from the disk at run time, even into a static program,
// and where they are missing it counts a double-byte character as two.
// Any other code page goes through the C library's multibyte functions.
enum class CodePage { k932, kUtf8, kOther };

// The code page that InitCodePage was given, by its Windows number.
std::optional<unsigned> runCodePage;

// Before InitCodePage (unit tests, which switch locales themselves), the C
// library's current locale tells: it is asked how it reads the bytes of
// the letter phi in each of the two code pages.
CodePage CodePageOfCurrentLocale() {
  auto decodes = [](std::string_view bytes) {
    std::mbstate_t state{};
    wchar_t wide = 0;
    return std::mbrtowc(&wide, bytes.data(), bytes.size(), &state) == bytes.size() &&
           wide == L'\u03C6';
  };
  if (decodes("\x83\xD3")) return CodePage::k932;
  if (decodes("\xCF\x86")) return CodePage::kUtf8;
  return CodePage::kOther;
}

CodePage CurrentCodePage() {
  if (!runCodePage) return CodePageOfCurrentLocale();
  switch (*runCodePage) {
    case 932:
      return CodePage::k932;
    case 65001:
      return CodePage::kUtf8;
    default:
      return CodePage::kOther;
  }
}

// The code point of a character that the run has no use for: a byte that
// does not decode, or a double-byte character of code page 932, which has no
// full-width form and is never combined.
constexpr char32_t kNoCodePoint = 0xFFFFFFFF;

// One character of a text: how many bytes it takes, and its code point.
struct Character {
  std::size_t size = 1;
  char32_t code = kNoCodePoint;
};

// The double-byte characters of code page 932: for each run of lead bytes,
// a run of trail bytes that makes an assigned character. Any other pair is
// invalid, its lead byte a character of its own, as Windows and the C
// library both count it. Rows 0x87 (NEC special characters), 0xED..0xEE
// (NEC-selected IBM extensions), 0xF0..0xF9 (user-defined) and 0xFA..0xFC
// (IBM extensions) are part of the code page.
struct DoubleByteBlock {
  unsigned char firstLead, lastLead, firstTrail, lastTrail;
};
constexpr DoubleByteBlock kDoubleByteBlocks[] = {
    {0x81, 0x81, 0x40, 0x7E}, {0x81, 0x81, 0x80, 0xAC}, {0x81, 0x81, 0xB8, 0xBF},
    {0x81, 0x81, 0xC8, 0xCE}, {0x81, 0x81, 0xDA, 0xE8}, {0x81, 0x81, 0xF0, 0xF7},
    {0x81, 0x81, 0xFC, 0xFC}, {0x82, 0x82, 0x4F, 0x58}, {0x82, 0x82, 0x60, 0x79},
    {0x82, 0x82, 0x81, 0x9A}, {0x82, 0x82, 0x9F, 0xF1}, {0x83, 0x83, 0x40, 0x7E},
    {0x83, 0x83, 0x80, 0x96}, {0x83, 0x83, 0x9F, 0xB6}, {0x83, 0x83, 0xBF, 0xD6},
    {0x84, 0x84, 0x40, 0x60}, {0x84, 0x84, 0x70, 0x7E}, {0x84, 0x84, 0x80, 0x91},
    {0x84, 0x84, 0x9F, 0xBE}, {0x87, 0x87, 0x40, 0x5D}, {0x87, 0x87, 0x5F, 0x75},
    {0x87, 0x87, 0x7E, 0x7E}, {0x87, 0x87, 0x80, 0x9C}, {0x88, 0x88, 0x9F, 0xFC},
    {0x89, 0x97, 0x40, 0x7E}, {0x89, 0x97, 0x80, 0xFC}, {0x98, 0x98, 0x40, 0x72},
    {0x98, 0x98, 0x9F, 0xFC}, {0x99, 0x9F, 0x40, 0x7E}, {0x99, 0x9F, 0x80, 0xFC},
    {0xE0, 0xE9, 0x40, 0x7E}, {0xE0, 0xE9, 0x80, 0xFC}, {0xEA, 0xEA, 0x40, 0x7E},
    {0xEA, 0xEA, 0x80, 0xA4}, {0xED, 0xED, 0x40, 0x7E}, {0xED, 0xED, 0x80, 0xFC},
    {0xEE, 0xEE, 0x40, 0x7E}, {0xEE, 0xEE, 0x80, 0xEC}, {0xEE, 0xEE, 0xEF, 0xFC},
    {0xF0, 0xFB, 0x40, 0x7E}, {0xF0, 0xFB, 0x80, 0xFC}, {0xFC, 0xFC, 0x40, 0x4B},
};

bool IsDoubleByteCharacter(unsigned char lead, unsigned char trail) {
  for (const DoubleByteBlock& block : kDoubleByteBlocks) {
    if (lead >= block.firstLead && lead <= block.lastLead && trail >= block.firstTrail &&
        trail <= block.lastTrail) {
      return true;
    }
  }
  return false;
}

Character CharacterAt932(std::string_view text, std::size_t position) {
  const auto byte = static_cast<unsigned char>(text[position]);
  // Half-width katakana, U+FF61..U+FF9F in order.
  if (byte >= 0xA1 && byte <= 0xDF) return {1, 0xFF61 + (byte - 0xA1u)};
  if (position + 1 < text.size() &&
      IsDoubleByteCharacter(byte, static_cast<unsigned char>(text[position + 1]))) {
    return {2, kNoCodePoint};
  }
  // 0x80, 0xA0, 0xFD..0xFF, and a lead byte without a valid trail byte.
  return {1, kNoCodePoint};
}

// A well-formed UTF-8 sequence gives its character; a byte that does not
// begin one (a stray continuation byte, an overlong form, a surrogate, a
// code point past U+10FFFF, a sequence cut short) is one character alone,
// and the bytes after it are looked at afresh.
Character CharacterAtUtf8(std::string_view text, std::size_t position) {
  const auto byte = static_cast<unsigned char>(text[position]);
  std::size_t size = 0;
  char32_t code = 0;
  // The range of the second byte: narrower than 0x80..0xBF where the first
  // byte alone would allow an overlong form, a surrogate or too large a code.
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (byte >= 0xC2 && byte <= 0xDF) {
    size = 2;
    code = byte & 0x1Fu;
  } else if (byte >= 0xE0 && byte <= 0xEF) {
    size = 3;
    code = byte & 0x0Fu;
    if (byte == 0xE0) low = 0xA0;
    if (byte == 0xED) high = 0x9F;
  } else if (byte >= 0xF0 && byte <= 0xF4) {
    size = 4;
    code = byte & 0x07u;
    if (byte == 0xF0) low = 0x90;
    if (byte == 0xF4) high = 0x8F;
  } else {
    return {1, kNoCodePoint};
  }
  if (text.size() - position < size) return {1, kNoCodePoint};
  for (std::size_t i = 1; i < size; ++i) {
    const auto next = static_cast<unsigned char>(text[position + i]);
    if (next < (i == 1 ? low : 0x80) || next > (i == 1 ? high : 0xBF)) return {1, kNoCodePoint};
    code = code << 6 | (next & 0x3Fu);
  }
  return {size, code};
}

// Each call starts from a fresh conversion state: the code pages in use
// have no shift states, and a byte that does not decode must not disturb
// what follows. The C library looks at no more than MB_CUR_MAX bytes
// whatever the size passed, so walking a whole text stays linear.
Character CharacterAtOther(std::string_view text, std::size_t position) {
  std::mbstate_t state{};
  wchar_t wide = 0;
  const std::size_t result =
      std::mbrtowc(&wide, text.data() + position, text.size() - position, &state);
  if (result == 0) return {1, 0};  // NUL: no length reported, one byte
  if (result <= text.size() - position) return {result, static_cast<char32_t>(wide)};
  // The byte is invalid, or begins a character that the text cuts off: it
  // stands alone as one character.
  return {1, kNoCodePoint};
}

// The character that starts at byte `position` of `text`.
Character CharacterAt(CodePage codePage, std::string_view text, std::size_t position) {
  // A byte below 0x80 is its own ASCII character in every code page in use.
  const auto byte = static_cast<unsigned char>(text[position]);
  if (byte < 0x80) return {1, byte};
  switch (codePage) {
    case CodePage::k932:
      return CharacterAt932(text, position);
    case CodePage::kUtf8:
      return CharacterAtUtf8(text, position);
    case CodePage::kOther:
      break;
  }
  return CharacterAtOther(text, position);
}

// Code page 932 forms of U+FF01..U+FF5E, as Windows writes them: the
// full-width quotation mark and apostrophe take their IBM extension codes.
constexpr std::uint16_t kFullWidthAscii932[] = {
    0x8149, 0xFA57, 0x8194, 0x8190, 0x8193, 0x8195, 0xFA56, 0x8169,  // FF01..FF08
    0x816A, 0x8196, 0x817B, 0x8143, 0x817C, 0x8144, 0x815E, 0x824F,  // FF09..FF10
    0x8250, 0x8251, 0x8252, 0x8253, 0x8254, 0x8255, 0x8256, 0x8257,  // FF11..FF18
    0x8258, 0x8146, 0x8147, 0x8183, 0x8181, 0x8184, 0x8148, 0x8197,  // FF19..FF20
    0x8260, 0x8261, 0x8262, 0x8263, 0x8264, 0x8265, 0x8266, 0x8267,  // FF21..FF28
    0x8268, 0x8269, 0x826A, 0x826B, 0x826C, 0x826D, 0x826E, 0x826F,  // FF29..FF30
    0x8270, 0x8271, 0x8272, 0x8273, 0x8274, 0x8275, 0x8276, 0x8277,  // FF31..FF38
    0x8278, 0x8279, 0x816D, 0x815F, 0x816E, 0x814F, 0x8151, 0x814D,  // FF39..FF40
    0x8281, 0x8282, 0x8283, 0x8284, 0x8285, 0x8286, 0x8287, 0x8288,  // FF41..FF48
    0x8289, 0x828A, 0x828B, 0x828C, 0x828D, 0x828E, 0x828F, 0x8290,  // FF49..FF50
    0x8291, 0x8292, 0x8293, 0x8294, 0x8295, 0x8296, 0x8297, 0x8298,  // FF51..FF58
    0x8299, 0x829A, 0x816F, 0x8162, 0x8170, 0x8160,                  // FF59..FF5E
};
static_assert(sizeof kFullWidthAscii932 / sizeof kFullWidthAscii932[0] == 0xFF5E - 0xFF01 + 1);

// The code page 932 bytes of `c`, for the characters that the run writes:
// ASCII, the plus-minus sign, and what the full-width conversion makes (the
// full-width ASCII forms, the ideographic space, the katakana and the
// punctuation and spacing marks of the half-width block). Empty for any
// other character.
std::string Encode932(char32_t c) {
  std::uint16_t code = 0;
  if (c < 0x80) return std::string(1, static_cast<char>(c));
  if (c >= 0xFF61 && c <= 0xFF9F) return std::string(1, static_cast<char>(c - 0xFF61 + 0xA1));
  if (c >= 0xFF01 && c <= 0xFF5E) {
    code = kFullWidthAscii932[c - 0xFF01];
  } else if (c >= 0x30A1 && c <= 0x30F6) {
    // The katakana run in order from 0x8340, skipping 0x7F, which is never
    // a trail byte.
    code = static_cast<std::uint16_t>(0x8340 + (c - 0x30A1));
    if (code >= 0x837F) ++code;
  } else {
    switch (c) {
      case 0x00B1:
        code = 0x817D;
        break;  // plus-minus sign
      case 0x3000:
        code = 0x8140;
        break;  // ideographic space
      case 0x3001:
        code = 0x8141;
        break;
      case 0x3002:
        code = 0x8142;
        break;
      case 0x300C:
        code = 0x8175;
        break;
      case 0x300D:
        code = 0x8176;
        break;
      case 0x309B:
        code = 0x814A;
        break;  // voiced mark
      case 0x309C:
        code = 0x814B;
        break;  // semi-voiced mark
      case 0x30FB:
        code = 0x8145;
        break;  // middle dot
      case 0x30FC:
        code = 0x815B;
        break;  // prolonged sound mark
      default:
        return "";
    }
  }
  return {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
}

std::string EncodeUtf8(char32_t c) {
  if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) return "";
  std::string bytes;
  if (c < 0x80) {
    bytes += static_cast<char>(c);
  } else if (c < 0x800) {
    bytes += static_cast<char>(0xC0 | c >> 6);
    bytes += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    bytes += static_cast<char>(0xE0 | c >> 12);
    bytes += static_cast<char>(0x80 | (c >> 6 & 0x3F));
    bytes += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    bytes += static_cast<char>(0xF0 | c >> 18);
    bytes += static_cast<char>(0x80 | (c >> 12 & 0x3F));
    bytes += static_cast<char>(0x80 | (c >> 6 & 0x3F));
    bytes += static_cast<char>(0x80 | (c & 0x3F));
  }
  return bytes;
}

// The bytes must decode back to `c`: a conversion that writes a look-alike
// or a replacement character does not count.
std::string EncodeOther(char32_t c) {
  const auto wide = static_cast<wchar_t>(c);
  if (static_cast<char32_t>(wide) != c) return "";
  char bytes[MB_LEN_MAX];
  std::mbstate_t state{};
  const std::size_t size = std::wcrtomb(bytes, wide, &state);
  if (size == static_cast<std::size_t>(-1) || size == 0 || size > sizeof bytes) return "";
  const std::string_view encoded(bytes, size);
  const Character back = CharacterAt(CodePage::kOther, encoded, 0);
  if (back.size != size || back.code != c) return "";
  return std::string(encoded);
}

// The bytes of `c` in the code page, or an empty text when the code page
// has no form for it.
std::string Encode(CodePage codePage, char32_t c) {
  switch (codePage) {
    case CodePage::k932:
      return Encode932(c);
    case CodePage::kUtf8:
      return EncodeUtf8(c);
    case CodePage::kOther:
      break;
  }
  return EncodeOther(c);
}

// Full-width forms of the half-width katakana block U+FF61..U+FF9F, in
// order. The two marks become the spacing marks, which stand on their own.
constexpr char16_t kFullWidthKatakana[] = {
    u'\u3002', u'\u300C', u'\u300D', u'\u3001', u'\u30FB', u'\u30F2', u'\u30A1',  // FF61..FF67
    u'\u30A3', u'\u30A5', u'\u30A7', u'\u30A9', u'\u30E3', u'\u30E5', u'\u30E7',  // FF68..FF6E
    u'\u30C3', u'\u30FC', u'\u30A2', u'\u30A4', u'\u30A6', u'\u30A8', u'\u30AA',  // FF6F..FF75
    u'\u30AB', u'\u30AD', u'\u30AF', u'\u30B1', u'\u30B3', u'\u30B5', u'\u30B7',  // FF76..FF7C
    u'\u30B9', u'\u30BB', u'\u30BD', u'\u30BF', u'\u30C1', u'\u30C4', u'\u30C6',  // FF7D..FF83
    u'\u30C8', u'\u30CA', u'\u30CB', u'\u30CC', u'\u30CD', u'\u30CE', u'\u30CF',  // FF84..FF8A
    u'\u30D2', u'\u30D5', u'\u30D8', u'\u30DB', u'\u30DE', u'\u30DF', u'\u30E0',  // FF8B..FF91
    u'\u30E1', u'\u30E2', u'\u30E4', u'\u30E6', u'\u30E8', u'\u30E9', u'\u30EA',  // FF92..FF98
    u'\u30EB', u'\u30EC', u'\u30ED', u'\u30EF', u'\u30F3', u'\u309B', u'\u309C',  // FF99..FF9F
};
static_assert(sizeof kFullWidthKatakana / sizeof kFullWidthKatakana[0] == 0xFF9F - 0xFF61 + 1);

constexpr char32_t kHalfWidthVoicedMark = 0xFF9E;
constexpr char32_t kHalfWidthSemiVoicedMark = 0xFF9F;

// The full-width form of `c`, or 0 when it has none.
char32_t FullWidthForm(char32_t c) {
  if (c >= 0x21 && c <= 0x7E) return c - 0x21 + 0xFF01;
  if (c == 0x20) return 0x3000;
  if (c >= 0xFF61 && c <= 0xFF9F) return kFullWidthKatakana[c - 0xFF61];
  return 0;
}

// The full-width kana that `kana` and the half-width `mark` make together,
// or 0 when no single kana has that sound.
char32_t CombinedKana(char32_t kana, char32_t mark) {
  const bool ha_row =
      kana == 0x30CF || kana == 0x30D2 || kana == 0x30D5 || kana == 0x30D8 || kana == 0x30DB;
  if (mark == kHalfWidthSemiVoicedMark) return ha_row ? kana + 2 : 0;
  if (mark != kHalfWidthVoicedMark) return 0;
  if (kana == 0x30A6) return 0x30F4;  // U
  // KA to CHI: each voiced kana follows its plain one.
  if (kana >= 0x30AB && kana <= 0x30C1 && (kana - 0x30AB) % 2 == 0) return kana + 1;
  if (kana == 0x30C4 || kana == 0x30C6 || kana == 0x30C8 || ha_row) return kana + 1;
  if (kana >= 0x30EF && kana <= 0x30F2) return kana + 8;  // WA, WI, WE, WO
  return 0;
}

// Appends the full-width form of the character `bytes` decodes to, or
// `bytes` themselves when it has no such form or the code page cannot
// encode it.
void AppendFullWidth(CodePage codePage, std::string& out, std::string_view bytes, char32_t c) {
  const char32_t form = FullWidthForm(c);
  const std::string encoded = form != 0 ? Encode(codePage, form) : "";
  if (encoded.empty()) {
    out += bytes;
  } else {
    out += encoded;
  }
}

// text.find(separator, start), with a plain loop for the one-byte
// separators that items and parameters are cut at: the pieces are a few
// bytes long, shorter than a library search takes to start.
std::size_t FindSeparator(std::string_view text, std::string_view separator, std::size_t start) {
  if (separator.size() != 1) return text.find(separator, start);
  for (std::size_t i = start; i < text.size(); ++i) {
    if (text[i] == separator[0]) return i;
  }
  return std::string_view::npos;
}

}  // namespace

std::vector<std::string_view> Cut(std::string_view text, std::string_view separator) {
  std::vector<std::string_view> pieces;
  std::size_t start = 0;
  for (;;) {
    const std::size_t found = FindSeparator(text, separator, start);
    if (found == std::string_view::npos) {
      pieces.push_back(text.substr(start));
      return pieces;
    }
    pieces.push_back(text.substr(start, found - start));
    start = found + separator.size();
  }
}

std::optional<std::string_view> PieceAt(std::string_view text, std::string_view separator,
                                        std::size_t index) {
  std::size_t start = 0;
  for (std::size_t i = 0; i < index; ++i) {
    const std::size_t found = FindSeparator(text, separator, start);
    if (found == std::string_view::npos) return std::nullopt;
    start = found + separator.size();
  }
  return text.substr(start, FindSeparator(text, separator, start) - start);
}

void InitCodePage(unsigned codePage) { runCodePage = codePage; }

std::size_t CountCharacters(std::string_view text) {
  const CodePage codePage = CurrentCodePage();
  std::size_t count = 0;
  for (std::size_t position = 0; position < text.size(); ++count) {
    position += CharacterAt(codePage, text, position).size;
  }
  return count;
}

std::string_view FirstCharacters(std::string_view text, std::size_t count) {
  const CodePage codePage = CurrentCodePage();
  std::size_t position = 0;
  for (; count > 0 && position < text.size(); --count) {
    position += CharacterAt(codePage, text, position).size;
  }
  return text.substr(0, position);
}

std::string EscapeUndecodable(std::string_view text) {
  const CodePage codePage = CurrentCodePage();
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (std::size_t position = 0; position < text.size();) {
    const Character character = CharacterAt(codePage, text, position);
    const auto byte = static_cast<unsigned char>(text[position]);
    if (character.size == 1 && byte >= 0x80 && character.code == kNoCodePoint) {
      out += "\\x";
      out += kHex[byte >> 4];
      out += kHex[byte & 0xF];
    } else {
      out += text.substr(position, character.size);
    }
    position += character.size;
  }
  return out;
}

bool LastCharacterIs(std::string_view text, char c) {
  // Walked from the start: a trail byte cannot be told from a single-byte
  // character by looking backwards.
  const CodePage codePage = CurrentCodePage();
  std::size_t last = text.size();
  for (std::size_t position = 0; position < text.size();) {
    last = position;
    position += CharacterAt(codePage, text, position).size;
  }
  return last + 1 == text.size() && text[last] == c;
}

std::string ToFullWidth(std::string_view text) {
  const CodePage codePage = CurrentCodePage();
  std::string out;
  out.reserve(text.size());
  std::size_t position = 0;
  while (position < text.size()) {
    const Character character = CharacterAt(codePage, text, position);
    const std::string_view bytes = text.substr(position, character.size);
    const char32_t c = character.code;
    position += character.size;
    if (c >= 0xFF61 && c <= 0xFF9D && position < text.size()) {
      const Character next = CharacterAt(codePage, text, position);
      const char32_t combined = CombinedKana(FullWidthForm(c), next.code);
      const std::string encoded = combined != 0 ? Encode(codePage, combined) : "";
      if (!encoded.empty()) {
        out += encoded;
        position += next.size;
        continue;
      }
    }
    AppendFullWidth(codePage, out, bytes, c);
  }
  return out;
}

std::string EncodeCharacter(wchar_t wide) {
  return Encode(CurrentCodePage(), static_cast<char32_t>(wide));
}

namespace {

// The code page 932 forms of the characters of the program's own Japanese
// sentences, sorted by code point.
struct SentenceCharacter {
  char32_t code;
  std::uint16_t form;
};
constexpr SentenceCharacter kSentenceCharacters932[] = {
#include "base/code_page_932_sentences.inc"
};

std::string SentenceCharacter932(char32_t c) {
  std::string bytes = Encode932(c);
  if (!bytes.empty()) return bytes;
  // The no-break space that keeps a number with its word has no form.
  if (c == 0x00A0) return " ";
  const auto* end = std::end(kSentenceCharacters932);
  const auto* found = std::lower_bound(
      std::begin(kSentenceCharacters932), end, c,
      [](const SentenceCharacter& entry, char32_t code) { return entry.code < code; });
  if (found == end || found->code != c) return "?";
  return {static_cast<char>(found->form >> 8), static_cast<char>(found->form & 0xFF)};
}

// Private-use code points that carry a character of the code page through
// UTF-8 as its bytes: a pair of bytes, or one byte.
constexpr char32_t kCarriedPair = 0xF0000;   // + (lead << 8 | trail)
constexpr char32_t kCarriedByte = 0x100000;  // + byte

// The bytes that a carrier stands for; empty for any other code point.
std::string CarriedBytes(char32_t c) {
  if (c >= kCarriedByte && c <= kCarriedByte + 0xFF) {
    return std::string(1, static_cast<char>(c - kCarriedByte));
  }
  if (c >= kCarriedPair && c <= kCarriedPair + 0xFFFF) {
    const char32_t pair = c - kCarriedPair;
    return {static_cast<char>(pair >> 8), static_cast<char>(pair & 0xFF)};
  }
  return "";
}

// The full-width form of ASCII or the ideographic space that the code page
// 932 bytes `bytes` are, or 0: the characters that a person types for a
// number in full-width digits.
char32_t FullWidthFormOf932(std::string_view bytes) {
  if (bytes.size() != 2) return 0;
  const auto code = static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[0]) << 8 |
                                               static_cast<unsigned char>(bytes[1]));
  if (code == 0x8140) return 0x3000;
  const auto* end = std::end(kFullWidthAscii932);
  const auto* found = std::find(std::begin(kFullWidthAscii932), end, code);
  return found == end ? 0
                      : static_cast<char32_t>(0xFF01 + (found - std::begin(kFullWidthAscii932)));
}

}  // namespace

std::string CarriedInUtf8(std::string_view text) {
  const CodePage codePage = CurrentCodePage();
  std::string out;
  for (std::size_t position = 0; position < text.size();) {
    const Character character = CharacterAt(codePage, text, position);
    const std::string_view bytes = text.substr(position, character.size);
    position += character.size;
    const auto lead = static_cast<unsigned char>(bytes[0]);
    const char32_t fullWidth = codePage == CodePage::k932 ? FullWidthFormOf932(bytes) : 0;
    if (lead < 0x80 || (codePage == CodePage::kUtf8 && character.code != kNoCodePoint)) {
      out += bytes;
    } else if (fullWidth != 0) {
      out += EncodeUtf8(fullWidth);
    } else if (bytes.size() == 2) {
      out += EncodeUtf8(kCarriedPair + (lead << 8 | static_cast<unsigned char>(bytes[1])));
    } else {
      for (const char byte : bytes)
        out += EncodeUtf8(kCarriedByte + static_cast<unsigned char>(byte));
    }
  }
  return out;
}

std::string CodePageTextOf(std::string_view utf8) {
  const CodePage codePage = CurrentCodePage();
  std::string out;
  for (std::size_t position = 0; position < utf8.size();) {
    const Character character = CharacterAt(CodePage::kUtf8, utf8, position);
    const std::string_view bytes = utf8.substr(position, character.size);
    position += character.size;
    const std::string carried = CarriedBytes(character.code);
    if (!carried.empty()) {
      out += carried;
    } else if (codePage == CodePage::kUtf8) {
      out += bytes;
    } else if (character.code == kNoCodePoint) {
      out += "?";
    } else if (codePage == CodePage::k932) {
      out += SentenceCharacter932(character.code);
    } else {
      const std::string encoded = Encode(codePage, character.code);
      out += !encoded.empty() ? encoded : character.code == 0x00A0 ? " " : "?";
    }
  }
  return out;
}

std::vector<char32_t> Utf8CodePoints(std::string_view text) {
  std::vector<char32_t> codePoints;
  for (std::size_t position = 0; position < text.size();) {
    const Character character = CharacterAt(CodePage::kUtf8, text, position);
    codePoints.push_back(character.code != kNoCodePoint
                             ? character.code
                             : static_cast<unsigned char>(text[position]));
    position += character.size;
  }
  return codePoints;
}

void AppendUtf8(std::string& out, char32_t c) { out += EncodeUtf8(c); }

}  // namespace diadim
