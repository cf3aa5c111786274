// Texts in the system's code page.
//
// Files, command-line texts and records stay bytes throughout the run; this
// module decodes them only to count characters and to make full-width
// forms. The code page is the system's (the ANSI code page on Windows, the
// character set of the environment's locale elsewhere). Code page
// 932 and UTF-8 are decoded and encoded here, the same on every build; any
// other code page through the C library's multibyte functions. A byte that
// does not decode counts as one character and passes through unchanged.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace diadim {

// Cuts `text` at every occurrence of `separator`, from the left without
// overlap: two separators in a row give an empty piece. Byte-wise, which is
// safe for the separators in use (blank, "/"): no code page in use has them
// as the trail byte of a double-byte character.
std::vector<std::string_view> Cut(std::string_view text, std::string_view separator);

// Piece `index` of Cut(text, separator), or nullopt when there are not that
// many pieces. Makes none of the other pieces: a hostile item of ten
// million blanks does not become ten million pieces in memory.
std::optional<std::string_view> PieceAt(std::string_view text, std::string_view separator,
                                        std::size_t index);

// Sets the code page of the run, by its Windows number (932, 65001 for
// UTF-8, another for any other), once at its start; the platform layer
// tells which (platform::SetCodePageFromEnvironment). Until then the code
// page is that of the C library's current locale.
void InitCodePage(unsigned codePage);

// Number of characters of `text`; a double-byte character counts as one.
std::size_t CountCharacters(std::string_view text);

// The first `count` characters of `text`, or the whole text when it is
// shorter.
std::string_view FirstCharacters(std::string_view text, std::size_t count);

// `text` with every byte that does not decode in the code page written as
// \xNN (a lone lead byte, a stray UTF-8 continuation byte), so that a text
// of another code page shows on a console as what it is: a table of code
// page 932 checked under UTF-8 shows "\x81}0.0065", not a broken sign.
std::string EscapeUndecodable(std::string_view text);

// Whether the last character of `text` is the single-byte character `c`.
// A double-byte character whose trail byte equals `c` does not count.
bool LastCharacterIs(std::string_view text, char c);

// The bytes of the character `wide` in the code page; empty when the code
// page has no form for it. In code page 932 only the characters that the
// run writes have one: ASCII, the plus-minus sign, and what ToFullWidth
// makes.
std::string EncodeCharacter(wchar_t wide);

// Every character that has a full-width form replaced by it: U+0021..U+007E
// by U+FF01..U+FF5E, the blank by U+3000, half-width katakana by full-width
// katakana (a following voiced or semi-voiced mark combined where a combined
// kana exists). A form that the code page cannot encode is not used.
std::string ToFullWidth(std::string_view text);

// A UTF-8 text of the program's own (a sentence for a person) in the code
// page, for standard output. In code page 932 the characters of the
// program's own Japanese sentences have their forms (a table made from
// those sentences, code_page_932_sentences.inc), a no-break space is a
// space, and a character without a form in the code page becomes "?".
// What CarriedInUtf8 carried comes back as the bytes it was.
std::string CodePageTextOf(std::string_view utf8);

// A text of the code page (a file name, an item) inside a UTF-8 sentence
// that CodePageTextOf turns back into the code page: every character of it
// beyond ASCII is carried as a private-use code point that stands for its
// bytes (but for a well-formed character of UTF-8 where the code page is
// UTF-8, and a full-width form of ASCII or the ideographic space in code
// page 932, which come as themselves, so that a sentence may tell a number
// typed in full-width digits). A sentence that holds one can say a name of
// code page 932 that the program has no Unicode form for.
//
//   CodePageTextOf("「" + CarriedInUtf8(name) + "」")  // the name's own bytes between 「」
std::string CarriedInUtf8(std::string_view text);

// UTF-8, whatever the code page (the message box's texts): the code points
// of `text`, where a byte that does not begin a well-formed sequence stands
// for itself; and the bytes of a code point appended to `out`.
std::vector<char32_t> Utf8CodePoints(std::string_view text);
void AppendUtf8(std::string& out, char32_t c);

}  // namespace diadim
