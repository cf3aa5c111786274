// The command line and the code page: the texts that the host hands over,
// turned between the ANSI code page, UTF-16 and UTF-8.
#include <algorithm>
#include <clocale>
#include <string>
#include <string_view>

#include "platform/platform.h"
#include "platform/windows_internal.h"

namespace diadim::platform {
namespace {

// Converts `wide` into the ANSI code page without the system's look-alike
// stand-ins ("best fit"): true when every character has a form of its own
// there, which turns back into the same character.
bool CodePageFromWideExactly(std::wstring_view wide, std::string& text) {
  text.clear();
  if (wide.empty()) return true;
  // UTF-8 as the ANSI code page has no stand-ins and takes no such flag;
  // it refuses a lone surrogate instead.
  const bool utf8 = ::GetACP() == CP_UTF8;
  const int size = static_cast<int>(std::min<std::size_t>(wide.size(), 1u << 28));
  BOOL lost = FALSE;
  text.resize(static_cast<std::size_t>(size) * 4);
  const int got = ::WideCharToMultiByte(
      CP_ACP, utf8 ? WC_ERR_INVALID_CHARS : WC_NO_BEST_FIT_CHARS, wide.data(), size, text.data(),
      static_cast<int>(text.size()), nullptr, utf8 ? nullptr : &lost);
  text.resize(static_cast<std::size_t>(got));
  // The way back too: a character that some code page maps in one
  // direction only must not pass either.
  return got > 0 && !lost && static_cast<std::size_t>(size) == wide.size() &&
         WideFromCodePage(text) == wide;
}

}  // namespace

std::wstring WideFromCodePage(std::string_view text) {
  std::wstring wide;
  if (!text.empty()) {
    const int size = static_cast<int>(std::min<std::size_t>(text.size(), 1u << 30));
    wide.resize(static_cast<std::size_t>(size));
    wide.resize(static_cast<std::size_t>(
        ::MultiByteToWideChar(CP_ACP, 0, text.data(), size, wide.data(), size)));
  }
  return wide;
}

CodePageText CodePageFromWide(std::wstring_view wide) {
  CodePageText result;
  if (CodePageFromWideExactly(wide, result.text)) return result;
  // A character at a time, to find the one: code page 932 and UTF-8 have
  // no state from one character to the next.
  result.text.clear();
  std::string piece;
  for (std::size_t i = 0; i < wide.size();) {
    const bool pair =
        IS_HIGH_SURROGATE(wide[i]) && i + 1 < wide.size() && IS_LOW_SURROGATE(wide[i + 1]);
    const std::wstring_view character = wide.substr(i, pair ? 2 : 1);
    if (CodePageFromWideExactly(character, piece)) {
      result.text += piece;
    } else {
      if (!result.outside) {
        const char32_t c = pair ? 0x10000 + ((static_cast<char32_t>(wide[i]) - 0xD800) << 10) +
                                      (static_cast<char32_t>(wide[i + 1]) - 0xDC00)
                                : static_cast<char32_t>(wide[i]);
        result.outside = CharacterOutsideCodePage{result.text.size(), c};
      }
      result.text += '?';
    }
    i += character.size();
  }
  return result;
}

std::string Utf8FromWide(std::wstring_view wide) {
  if (wide.empty()) return "";
  const int size = static_cast<int>(std::min<std::size_t>(wide.size(), 1u << 28));
  std::string text(static_cast<std::size_t>(size) * 3, '\0');
  text.resize(static_cast<std::size_t>(
      ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, text.data(),
                            static_cast<int>(text.size()), nullptr, nullptr)));
  return text;
}

std::wstring WideFromUtf8(std::string_view text) {
  if (text.empty()) return L"";
  const int size = static_cast<int>(std::min<std::size_t>(text.size(), 1u << 30));
  std::wstring wide(static_cast<std::size_t>(size), L'\0');
  wide.resize(static_cast<std::size_t>(
      ::MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), size)));
  return wide;
}

// A text of the ANSI code page in UTF-8, line ends and all as they are.
std::string Utf8FromCodePage(std::string_view text) { return Utf8FromWide(WideFromCodePage(text)); }

CommandLine ReadCommandLine(int /*argc*/, char** /*argv*/) {
  // The command line as the system holds it, in Unicode. The ANSI copy
  // that Windows keeps (GetCommandLineA) stands in look-alikes for the
  // characters that the code page lacks: a "u" for a "\u00fc", a "\\" for
  // a yen sign in code page 932, so that a name would open another file.
  // Nor is it cut the C runtime's way, which would take quotes as grouping
  // and fold runs of blanks: a double space must stay an empty parameter.
  // The executable's name ends at the first blank outside quotes, as the C
  // runtime reads it, so a quoted path with blanks in it is one name.
  const std::wstring_view line = ::GetCommandLineW();
  std::size_t position = 0;
  bool quoted = false;
  for (; position < line.size(); ++position) {
    const wchar_t c = line[position];
    if (c == L'"') {
      quoted = !quoted;
    } else if (!quoted && (c == L' ' || c == L'\t')) {
      break;
    }
  }
  while (position < line.size() && (line[position] == L' ' || line[position] == L'\t')) {
    ++position;
  }
  CodePageText text = CodePageFromWide(line.substr(position));
  return {std::move(text.text), text.outside};
}

unsigned SystemCodePage() { return ::GetACP(); }

unsigned SetCodePageFromEnvironment() {
  // The C runtime's multibyte functions serve a code page other than 932
  // and UTF-8; setlocale gives them the ANSI code page.
  std::setlocale(LC_CTYPE, "");
  return SystemCodePage();
}

}  // namespace diadim::platform
