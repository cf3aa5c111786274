// Prints how diadim's text functions treat every one- and two-byte text in
// the system's code page: the number of characters and the full-width
// conversion of each single byte and of each pair of bytes, and the bytes
// of the characters the run encodes. Run under code page 932 on each build,
// its output is compared with code_page_932.txt, taken from Windows'
// own conversion before diadim counted code page 932 by itself.
//
// Output, one line per item, bytes in hexadecimal:
//   s BB N FF       the single byte BB: N characters, full-width form FF
//   p BB <256 x>    the pairs BB 00 .. BB FF, one letter each:
//                   "1": one character, unchanged by the conversion;
//                   "2": two characters, converted as the two bytes alone;
//                   "x": anything else, told by an "x" line
//   x BB TT N FF    the pair BB TT: N characters, full-width form FF
//   e UUUU EE       the character U+UUUU encodes to EE ("-" for none)
#include <cstdio>
#include <string>
#include <string_view>

#include "base/text.h"
#include "platform/platform.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace {

std::string Hex(std::string_view bytes) {
  if (bytes.empty()) return "-";
  std::string out;
  char digits[3];
  for (const char c : bytes) {
    std::snprintf(digits, sizeof digits, "%02X", static_cast<unsigned char>(c));
    out += digits;
  }
  return out;
}

}  // namespace

int main() {
#ifdef _WIN32
  // "\n" stays one byte: the output is compared byte for byte.
  _setmode(_fileno(stdout), _O_BINARY);
#endif
  diadim::InitCodePage(diadim::platform::SetCodePageFromEnvironment());
  std::string single[256];
  for (int b = 0; b < 256; ++b) {
    const std::string text(1, static_cast<char>(b));
    single[b] = diadim::ToFullWidth(text);
    std::printf("s %02X %zu %s\n", b, diadim::CountCharacters(text), Hex(single[b]).c_str());
  }
  std::string exceptions;
  for (int lead = 0; lead < 256; ++lead) {
    std::string letters;
    for (int trail = 0; trail < 256; ++trail) {
      const std::string text{static_cast<char>(lead), static_cast<char>(trail)};
      const std::size_t count = diadim::CountCharacters(text);
      const std::string converted = diadim::ToFullWidth(text);
      if (count == 1 && converted == text) {
        letters += '1';
      } else if (count == 2 && converted == single[lead] + single[trail]) {
        letters += '2';
      } else {
        letters += 'x';
        char line[64];
        std::snprintf(line, sizeof line, "x %02X %02X %zu ", lead, trail, count);
        exceptions += line + Hex(converted) + "\n";
      }
    }
    std::printf("p %02X %s\n", lead, letters.c_str());
  }
  std::fputs(exceptions.c_str(), stdout);
  // The plus-minus sign of the table check, forms of the full-width
  // conversion, and characters that the code page lacks or has only a
  // look-alike for.
  for (const wchar_t c : {L'A', L'\u00b1', L'\u00e9', L'\u3000', L'\uff01', L'\uff02', L'\uff5e',
                          L'\u30f4', L'\u30f7', L'\u309b', L'\u2212', L'\u301c'}) {
    std::printf("e %04X %s\n", static_cast<unsigned>(c), Hex(diadim::EncodeCharacter(c)).c_str());
  }
  return 0;
}
