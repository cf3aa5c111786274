#include "report/wrap.h"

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

// Where a line may break between `before` and `after`: at a blank, after a
// Japanese full stop or comma, or between two Japanese characters (a strong
// break); inside a katakana word,
// between a Japanese character and another, or after a path separator (a
// weak one, taken only when the line has no strong one); or not at all.
enum class Break { kNone, kWeak, kStrong };

Break BreakBetween(char32_t before, char32_t after) {
  if (after == U' ') return Break::kNone;
  if (before == U' ') return Break::kStrong;
  if (IsClosing(after) || IsOpening(before)) return Break::kNone;
  // The end of a sentence or a clause, whatever follows it.
  if (before == U'。' || before == U'、') return Break::kStrong;
  if (IsKatakana(before) && IsKatakana(after)) return Break::kWeak;
  if (IsWide(before) && IsWide(after)) return Break::kStrong;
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
    // The last two strong breaks so far, and the last two weak ones.
    std::size_t strong[2] = {start, start};
    std::size_t weak[2] = {start, start};
    while (end < line.size()) {
      if (end > start) {
        Break kind = inBrackets[end] ? Break::kNone : BreakBetween(line[end - 1], line[end]);
        if (kind == Break::kStrong && inPath[end - 1] && inPath[end]) kind = Break::kWeak;
        if (kind == Break::kStrong) strong[0] = std::exchange(strong[1], end);
        if (kind == Break::kWeak) weak[0] = std::exchange(weak[1], end);
      }
      // A full stop or comma hangs past the line rather than begin the next.
      const bool hangs = (line[end] == U'。' || line[end] == U'、') && width <= columns;
      if (line[end] != U' ' && !hangs && width + Columns(line[end]) > columns) break;
      width += Columns(line[end]);
      ++end;
    }
    if (end < line.size()) {
      const std::size_t* breaks = strong[1] > start ? strong : weak;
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
