#include "report/wrap.h"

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

// Where a line may break between `before` and `after`: at a blank or
// between two Japanese characters (a strong break); inside a katakana word,
// between a Japanese character and another, or after a path separator (a
// weak one, taken only when the line has no strong one); or not at all.
enum class Break { kNone, kWeak, kStrong };

Break BreakBetween(char32_t before, char32_t after) {
  if (after == U' ') return Break::kNone;
  if (before == U' ') return Break::kStrong;
  if (IsClosing(after) || IsOpening(before)) return Break::kNone;
  if (IsKatakana(before) && IsKatakana(after)) return Break::kWeak;
  if (IsWide(before) && IsWide(after)) return Break::kStrong;
  // A Japanese name in a path is no place for a break if a better one is.
  if (IsWide(before) || IsWide(after)) return Break::kWeak;
  return before == U'\\' || before == U'/' ? Break::kWeak : Break::kNone;
}

// Which characters of `line` belong to a path: a run between blanks,
// quotes or corner brackets that holds a "\\" or a "/". A path breaks only
// where no better place is.
std::vector<bool> PathCharacters(const std::vector<char32_t>& line) {
  static constexpr std::u32string_view kBounds = U" \"「」『』";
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

std::string WrapLine(const std::vector<char32_t>& line, std::size_t columns) {
  const std::vector<bool> inPath = PathCharacters(line);
  std::string out;
  std::size_t start = 0;
  while (start < line.size()) {
    while (start < line.size() && line[start] == U' ') ++start;
    std::size_t width = 0;
    std::size_t end = start;
    std::size_t strong = start;  // the last strong break so far
    std::size_t weak = start;    // the last weak one
    while (end < line.size()) {
      if (end > start) {
        Break kind = BreakBetween(line[end - 1], line[end]);
        if (kind == Break::kStrong && inPath[end - 1] && inPath[end]) kind = Break::kWeak;
        if (kind == Break::kStrong) strong = end;
        if (kind == Break::kWeak) weak = end;
      }
      // A full stop or comma hangs past the line rather than begin the next.
      const bool hangs = (line[end] == U'。' || line[end] == U'、') && width <= columns;
      if (line[end] != U' ' && !hangs && width + Columns(line[end]) > columns) break;
      width += Columns(line[end]);
      ++end;
    }
    if (end < line.size()) {
      if (strong > start) {
        end = strong;
      } else if (weak > start) {
        end = weak;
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
