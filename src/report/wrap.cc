#include "report/wrap.h"

#include <algorithm>
#include <cstddef>
#include <string_view>
#include <utility>
#include <vector>

#include "base/text.h"

namespace diadim {
namespace {

bool IsWide(char32_t cp) {
  if (cp >= 0xFF61 && cp <= 0xFF9F) return false;  // half-width katakana
  return (cp >= 0x1100 && cp <= 0x115F) || cp >= 0x2E80;
}

std::size_t Columns(char32_t cp) { return IsWide(cp) ? 2 : 1; }

// No line begins with these, and none ends with the opening marks.
bool IsClosing(char32_t cp) {
  static constexpr std::u32string_view kClosing =
      U"、。，．」』）)：:;,.!?！？・ーっゃゅょァィゥェォッャュョぁぃぅぇぉ々";
  return kClosing.find(cp) != std::u32string_view::npos;
}
bool IsOpening(char32_t cp) {
  static constexpr std::u32string_view kOpening = U"「『（(";
  return kOpening.find(cp) != std::u32string_view::npos;
}

// Full-width katakana and the long vowel mark: a run of them is one word
// (サイズ, パラメータ), which a reader expects whole on a line.
bool IsKatakana(char32_t cp) { return cp >= 0x30A1 && cp <= 0x30FC; }

bool IsHiragana(char32_t cp) { return cp >= 0x3041 && cp <= 0x309F; }

bool IsKanji(char32_t cp) {
  return (cp >= 0x4E00 && cp <= 0x9FFF) || (cp >= 0x3400 && cp <= 0x4DBF) || cp == U'々';
}

bool IsDigit(char32_t cp) { return cp >= U'0' && cp <= U'9'; }
bool IsLatinLetter(char32_t cp) { return (cp >= U'A' && cp <= U'Z') || (cp >= U'a' && cp <= U'z'); }

// The hiragana that end a phrase after a noun: the particles.
bool IsParticle(char32_t cp) {
  static constexpr std::u32string_view kParticles = U"をにがはのでとへもやか";
  return kParticles.find(cp) != std::u32string_view::npos;
}

// Where a line may break before `line[i]`:
// - strong: at a blank, after a Japanese full stop or comma, or where
//   hiragana meets anything else (修正を｜依頼して, 管理者に｜確認を), which
//   is where a Japanese phrase ends;
// - within a word: between two kanji, two hiragana, or a kanji and a kana
//   (依｜頼, 数｜値, 依頼｜して, 作業｜ファイル), after a single kana that
//   joins two kanji (置き｜換え, 読み取り｜専用, 指示し｜直して), inside a
//   term kept whole (上の｜許容差, もう｜一度), at a blank between a number and its counter
//   (2｜文字, 16｜個), and at one between a Latin word and the kanji that make a term with it
//   (CAD｜管理者),
//   taken only when the line has no strong break within reach;
//   (a particle after a quotation, 「…」が｜ありません, and a quotation after
//   a katakana word or another quotation, ファイル｜「work.txt」, are strong
//   too)
// - weak: inside a katakana word, between a Japanese character and a Latin
//   letter or a digit, or after a path separator, taken only when the line
//   has no other;
// - or not at all.
enum class Break { kNone, kWeak, kWithinWord, kStrong };

// Terms whose kana would otherwise end a phrase: 上の許容差 and 下の許容差
// (the upper and lower deviation) read as an adjective and a noun when
// broken after their の, and もう一度 (もう一端) as two words.
constexpr std::u32string_view kTermsKeptWhole[] = {U"上の許容差", U"下の許容差", U"もう一"};

// Whether a break before `line[i]` falls inside one of kTermsKeptWhole.
bool InsideTermKeptWhole(const std::vector<char32_t>& line, std::size_t i) {
  for (const std::u32string_view term : kTermsKeptWhole) {
    for (std::size_t k = 1; k < term.size(); ++k) {
      if (i >= k && i - k + term.size() <= line.size() &&
          std::equal(term.begin(), term.end(), line.begin() + static_cast<std::ptrdiff_t>(i - k))) {
        return true;
      }
    }
  }
  return false;
}

Break BreakBefore(const std::vector<char32_t>& line, std::size_t i) {
  const char32_t before = line[i - 1];
  const char32_t after = line[i];
  if (after == U' ') return Break::kNone;
  if (before == U' ') {
    // 2 文字, 16 個; CAD 管理者.
    const bool counter = i >= 2 && IsDigit(line[i - 2]) && IsWide(after);
    const bool term = i >= 2 && IsLatinLetter(line[i - 2]) && IsKanji(after);
    return counter || term ? Break::kWithinWord : Break::kStrong;
  }
  if (IsClosing(after) || IsOpening(before)) return Break::kNone;
  // The end of a sentence or a clause, whatever follows it.
  if (before == U'。' || before == U'、') return Break::kStrong;
  if (IsHiragana(before) && !IsHiragana(after)) {
    // One kana between two kanji is part of the word, unless a particle.
    const bool joins = IsKanji(after) && i >= 2 && IsKanji(line[i - 2]) && !IsParticle(before);
    return joins || InsideTermKeptWhole(line, i) ? Break::kWithinWord : Break::kStrong;
  }
  // A particle after a quoted name or a remark (「…」が｜ありません), and a
  // quotation or a remark after a katakana word or another one
  // (ファイル｜「work.txt」, 「hp1   5」｜（指示点 P1）).
  if (before == U'が' && IsHiragana(after) && i >= 2 &&
      (line[i - 2] == U'」' || line[i - 2] == U'）')) {
    return Break::kStrong;
  }
  if ((IsKatakana(before) || before == U'」' || before == U'）') && IsOpening(after)) {
    return Break::kStrong;
  }
  if (IsKatakana(before) && IsKatakana(after)) return Break::kWeak;
  if (IsWide(before) && IsWide(after)) return Break::kWithinWord;
  // A Japanese name in a path is no place for a break if a better one is.
  if (IsWide(before) || IsWide(after)) return Break::kWeak;
  return before == U'\\' || before == U'/' ? Break::kWeak : Break::kNone;
}

// Which characters of `line` belong to a path: a run between blanks,
// quotes, corner brackets or full-width parentheses that holds a "\\" or
// a "/". A path breaks only where no better place is.
std::vector<bool> PathCharacters(const std::vector<char32_t>& line) {
  static constexpr std::u32string_view kBounds = U" \"「」『』（）";
  std::vector<bool> inPath(line.size(), false);
  std::size_t runStart = 0;
  for (std::size_t i = 0; i <= line.size(); ++i) {
    if (i < line.size() && kBounds.find(line[i]) == std::u32string_view::npos) continue;
    bool path = false;
    for (std::size_t k = runStart; k < i; ++k) path = path || line[k] == U'\\' || line[k] == U'/';
    for (std::size_t k = runStart; k < i; ++k) inPath[k] = path;
    runStart = i + 1;
  }
  return inPath;
}

// Which characters of `line` a break may not come before, since they
// belong to a short name in corner brackets (「寸法補助線のすき間」, 「work.txt」)
// or a short remark in parentheses (（通常は /D）), which a reader takes in
// at a glance and expects whole on a line: up to ten Japanese characters,
// or twenty columns.
std::vector<bool> InShortBrackets(const std::vector<char32_t>& line) {
  constexpr std::size_t kShortColumns = 20;
  std::vector<bool> inside(line.size(), false);
  for (std::size_t open = 0; open < line.size(); ++open) {
    const char32_t closing = line[open] == U'「' ? U'」' : line[open] == U'（' ? U'）' : 0;
    if (closing == 0) continue;
    std::size_t close = open + 1;
    std::size_t width = 0;
    while (close < line.size() && line[close] != closing && line[close] != line[open]) {
      width += Columns(line[close++]);
    }
    if (close < line.size() && line[close] == closing && width <= kShortColumns) {
      for (std::size_t k = open + 1; k <= close; ++k) inside[k] = true;
    }
  }
  return inside;
}

// Whether the characters from `from` to the end of `line` are a single one
// and its closing marks ("い。"): a line of its own for them reads as a
// word cut off.
bool IsWidow(const std::vector<char32_t>& line, std::size_t from) {
  std::size_t characters = 0;
  for (std::size_t i = from; i < line.size() && characters < 2; ++i) {
    if (line[i] != U' ' && !IsClosing(line[i])) ++characters;
  }
  return characters <= 1;
}

std::string WrapLine(const std::vector<char32_t>& line, std::size_t columns) {
  const std::vector<bool> inPath = PathCharacters(line);
  const std::vector<bool> inBrackets = InShortBrackets(line);
  std::string out;
  std::size_t start = 0;
  while (start < line.size()) {
    while (start < line.size() && line[start] == U' ') ++start;
    std::size_t width = 0;
    std::size_t end = start;
    // The last two breaks so far of each kind, and where the line would
    // end at the last strong one.
    std::size_t strong[2] = {start, start};
    std::size_t withinWord[2] = {start, start};
    std::size_t weak[2] = {start, start};  // of the weak ones and those within a word
    std::size_t strongWidth = 0;
    while (end < line.size()) {
      if (end > start) {
        Break kind = inBrackets[end] ? Break::kNone : BreakBefore(line, end);
        if (kind != Break::kNone && inPath[end - 1] && inPath[end]) kind = Break::kWeak;
        if (kind == Break::kStrong) {
          strong[0] = std::exchange(strong[1], end);
          strongWidth = width;
        }
        if (kind == Break::kWithinWord) withinWord[0] = std::exchange(withinWord[1], end);
        if (kind == Break::kWithinWord || kind == Break::kWeak) {
          weak[0] = std::exchange(weak[1], end);
        }
      }
      // A full stop or comma hangs past the line rather than begin the next.
      const bool hangs = (line[end] == U'。' || line[end] == U'、') && width <= columns;
      if (line[end] != U' ' && !hangs && width + Columns(line[end]) > columns) break;
      width += Columns(line[end]);
      ++end;
    }
    if (end < line.size()) {
      // A strong break is within reach if it leaves at least a third of a
      // line; else a break within a word further on fills the line better
      // (「ああ「あいうえお」 rather than 「ああ」).
      const bool strongInReach = strong[1] > start && 3 * strongWidth >= columns;
      const bool wordFurther = withinWord[1] > strong[1];
      const std::size_t* breaks = strong[1] > start && (strongInReach || !wordFurther) ? strong
                                  : withinWord[1] > start                              ? withinWord
                                                                                       : weak;
      if (breaks[1] > start) {
        // The break before it, should this one leave a widow.
        end = IsWidow(line, breaks[1]) && breaks[0] > start ? breaks[0] : breaks[1];
      }
    }
    if (end == start) ++end;  // a character wider than the line
    std::size_t shown = end;
    while (shown > start && line[shown - 1] == U' ') --shown;
    if (!out.empty()) out += '\n';
    for (std::size_t i = start; i < shown; ++i) AppendUtf8(out, line[i]);
    start = end;
  }
  return out;
}

}  // namespace

std::string WrapForBox(std::string_view text, std::size_t columns) {
  std::string out;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = text.find('\n', start);
    out += WrapLine(Utf8CodePoints(text.substr(start, end - start)), columns);
    if (end == std::string_view::npos) break;
    out += '\n';
    start = end + 1;
  }
  return out;
}

}  // namespace diadim
