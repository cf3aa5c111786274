/*
 * Turns an Error into the text of a failure message box, in Japanese or English. Describer picks a
 * pair of sentences for each Failure kind: one says what went wrong and one says what to do. It
 * builds them from the error's facts and routes texts taken from the command line or from files
 * through Shown. FailureBoxText puts a fixed heading, those two sentences and the decoded report
 * line into one text. WrapForBox then breaks each of its lines to a column width, counting wide
 * characters as two columns. Break points come from BreakBetween, with PathCharacters demoting
 * breaks inside paths.
 */
#include "base/failure_text.h"

#include <cmath>
#include <cstdio>
#include <string_view>
#include <vector>

#include "base/number.h"
#include "base/text.h"

namespace diadim {
namespace {

// The names of the command line's parameters, by position, as the Japanese
// manual's table gives them.
constexpr std::string_view kJapaneseParameterNames[] = {
    "作業ファイル名",     "線色",
    "寸法数値の文字種",   "数字の全角・半角",
    "直径記号の位置",     "寸法補助線のすき間",
    "寸法補助線の突出し", "文字の離れ",
    "矢印の長さ",         "矢印の角度",
    "小数点以下の桁数",   "直径記号",
    "外側の文字の離れ",   "外側矢印の寸法線延長",
    "公差の指定",         "公差表ファイル名",
    "許容差の文字種",     "予備",
    "下の許容差(/D)",     "上の許容差(/U)",
};

// The standards' names with no-break spaces: a line does not break inside.
constexpr char kIso286[] = "ISO\u00a0286";
// U+00A0 is not U' ', so BreakBetween returns kNone on both sides of it, and WrapLine never splits
// these names.
constexpr char kJisB0401[] = "JIS\u00a0B\u00a00401";

// Half-width katakana (U+FF61–U+FF9F) lies above 0x2E80, so it is tested first and counted narrow.
// The Jamo block 0x1100–0x115F and every code point from 0x2E80 up count as wide. For example,
// U+3042 is wide, U+FF71 is narrow and 'A' is narrow.
bool IsWide(char32_t cp) {
  if (cp >= 0xFF61 && cp <= 0xFF9F) return false;  // half-width katakana
  return (cp >= 0x1100 && cp <= 0x115F) || cp >= 0x2E80;
}

// Column width that WrapLine adds up against its limit: 2 for a wide character, else 1.
std::size_t Columns(char32_t cp) { return IsWide(cp) ? 2 : 1; }

// No line begins with these, and none ends with the opening marks.
bool IsClosing(char32_t cp) {
  // Looked up by code point. Small kana and the long vowel mark are in this set, so a line never
  // starts with them.
  static constexpr std::u32string_view kClosing =
      U"、。，．」』）)：:;,.!?！？・ーっゃゅょァィゥェォッャュョぁぃぅぇぉ々";
  return kClosing.find(cp) != std::u32string_view::npos;
}
bool IsOpening(char32_t cp) {
  // The opening brackets, full-width and ASCII, that must stay with what follows them.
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

// The order of the tests decides the result. A blank after gives kNone, so the blank stays at the
// end of a line where WrapLine trims it. The katakana test comes before the wide-wide test;
// otherwise イ|ル in ファイル would be a strong break. Examples: 漢|字 gives strong, イ|ル gives weak, フ|ァ
// gives none (ァ is closing), a|b gives none and \|a gives weak.
Break BreakBetween(char32_t before, char32_t after) {
  if (after == U' ') return Break::kNone;
  if (before == U' ') return Break::kStrong;
  if (IsClosing(after) || IsOpening(before)) return Break::kNone;
  if (IsKatakana(before) && IsKatakana(after)) return Break::kWeak;
  if (IsWide(before) && IsWide(after)) return Break::kStrong;
  // A Japanese name in a path is no place for a break if a better one is.
  if (IsWide(before) || IsWide(after)) return Break::kWeak;
  // Two narrow characters meet here. Only a path separator before them allows a break, so
  // "C:\work\file" may break after each backslash and nowhere else.
  return before == U'\\' || before == U'/' ? Break::kWeak : Break::kNone;
}

// Which characters of `line` belong to a path: a run between blanks,
// quotes or corner brackets that holds a "\\" or a "/". A path breaks only
// where no better place is.
std::vector<bool> PathCharacters(const std::vector<char32_t>& line) {
  // A run ends at a blank, a double quote or a corner bracket. The bound characters themselves
  // stay false.
  static constexpr std::u32string_view kBounds = U" \"「」『』";
  std::vector<bool> inPath(line.size(), false);
  std::size_t runStart = 0;
  // The loop goes one past the end so that the last run, which has no bound after it, is still
  // closed and marked. For example, 「C:\a b」 marks the four characters of C:\a and leaves b
  // unmarked.
  for (std::size_t i = 0; i <= line.size(); ++i) {
    if (i < line.size() && kBounds.find(line[i]) == std::u32string_view::npos) continue;
    bool path = false;
    // A run is a path if any one of its characters is a backslash or a slash; then every character
    // of the run is marked.
    for (std::size_t k = runStart; k < i; ++k) path = path || line[k] == U'\\' || line[k] == U'/';
    for (std::size_t k = runStart; k < i; ++k) inPath[k] = path;
    runStart = i + 1;
  }
  return inPath;
}

// Wraps greedily, one output line per pass. Each pass skips leading blanks and extends `end` while
// the width fits, noting the last strong and weak break. If the text overflowed, it cuts at the
// last strong break, else at the last weak one, else at the overflow point itself. Output lines
// are joined by '\n' with their trailing blanks dropped. An empty `line` gives an empty string.
std::string WrapLine(const std::vector<char32_t>& line, std::size_t columns) {
  const std::vector<bool> inPath = PathCharacters(line);
  std::string out;
  std::size_t start = 0;
  while (start < line.size()) {
    while (start < line.size() && line[start] == U' ') ++start;
    std::size_t width = 0;
    std::size_t end = start;
    // Both start at `start`, which means that no break has been found yet; the checks at the cut
    // need a break after `start`.
    std::size_t strong = start;  // the last strong break so far
    std::size_t weak = start;    // the last weak one
    while (end < line.size()) {
      if (end > start) {
        // The break before `line[end]` is recorded before its width is tested. So if `line[end]`
        // overflows, a break in front of it can still be chosen, and that character then begins
        // the next line.
        Break kind = BreakBetween(line[end - 1], line[end]);
        // Inside a path a strong break becomes weak, so a Japanese folder name is split only when
        // the line offers no strong break elsewhere.
        if (kind == Break::kStrong && inPath[end - 1] && inPath[end]) kind = Break::kWeak;
        if (kind == Break::kStrong) strong = end;
        if (kind == Break::kWeak) weak = end;
      }
      // A full stop or comma hangs past the line rather than begin the next.
      const bool hangs = (line[end] == U'。' || line[end] == U'、') && width <= columns;
      // Blanks never stop the scan, so trailing blanks are taken onto this line and trimmed below.
      if (line[end] != U' ' && !hangs && width + Columns(line[end]) > columns) break;
      width += Columns(line[end]);
      ++end;
    }
    // Only a line that stopped early is cut back to a break; when the rest of the text fits, `end`
    // is already its end.
    if (end < line.size()) {
      // A break must lie after `start`, since cutting at `start` would give an empty line.
      if (strong > start) {
        end = strong;
      } else if (weak > start) {
        end = weak;
      }
    }
    // Forces progress when the first character alone exceeds `columns` (for example, a wide
    // character with columns 1), which would otherwise loop forever.
    if (end == start) ++end;  // a character wider than the line
    // The blanks stay consumed through `end`, but are not copied to the output.
    std::size_t shown = end;
    while (shown > start && line[shown - 1] == U' ') --shown;
    // Puts '\n' only between the wrapped lines, not after the last one.
    if (!out.empty()) out += '\n';
    for (std::size_t i = start; i < shown; ++i) AppendUtf8(out, line[i]);
    start = end;
  }
  return out;
}

// With no decoder the bytes pass through unchanged.
std::string Decoded(std::string_view text, CodePageDecoder toUtf8) {
  return toUtf8 ? toUtf8(text) : std::string(text);
}

// A text from the command line or a file as the box shows it: decoded,
// control characters as \xNN, at most 40 characters.
std::string Shown(std::string_view text, CodePageDecoder toUtf8) {
  // A text of exactly 40 characters ends the loop at i = 39 and gets no "…". A text of 45
  // characters reaches i == 40, so its first 40 characters and "…" are shown.
  constexpr std::size_t kMaxShown = 40;
  // Enough bytes for 40 characters of any code page in use.
  const std::vector<char32_t> cps = Utf8CodePoints(Decoded(text.substr(0, 4 * kMaxShown), toUtf8));
  std::string out;
  for (std::size_t i = 0; i < cps.size(); ++i) {
    if (i == kMaxShown) {
      out += "…";
      break;
    }
    // C0 controls and DEL become, for example, "\x09" for a tab, so that a line break in a value
    // shows as "\x0A" and does not break the box text. Code points 0x80–0x9F are copied as they
    // are.
    if (cps[i] < 0x20 || cps[i] == 0x7F) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned>(cps[i]));
      out += escaped;
    } else {
      AppendUtf8(out, cps[i]);
    }
  }
  return out;
}

// A non-finite value shows as "?" and never reaches FormatNumber.
std::string Number(double value) { return std::isfinite(value) ? FormatNumber(value, "") : "?"; }

std::string Count(std::size_t value) { return std::to_string(value); }

// 1,001: a count grouped by thousands, as the Japanese manual writes the
// table's limit.
std::string Grouped(std::size_t value) {
  std::string digits = std::to_string(value);
  // Commas go in from the right, so the indexes still to visit on the left do not move. For 1001,
  // "1001" gets a comma at index 1, giving "1,001". For 1234567, commas go at 4 and then at 1,
  // giving "1,234,567".
  for (std::size_t i = digits.size(); i > 3; i -= 3) digits.insert(i - 3, ",");
  return digits;
}

// Only an ASCII lowercase first byte changes; the English sentences use it where Parameter(),
// Row() or Item() starts a sentence.
std::string Capitalized(std::string text) {
  if (!text.empty() && text[0] >= 'a' && text[0] <= 'z')
    text[0] = static_cast<char>(text[0] - 'a' + 'A');
  return text;
}

// The project's own Japanese for the reasons that the report line gives,
// for a system that has no wording of its own.
std::string JapaneseReason(std::string_view reason) {
  // Lookup is by exact, case-sensitive match on the English reason. Several reasons share one
  // Japanese sentence.
  static constexpr struct {
    std::string_view english;
    std::string_view japanese;
  } kReasons[] = {
      {"No such file or directory", "指定されたファイルが見つかりません。"},
      {"Permission denied", "アクセスが拒否されました。"},
      {"in use by another program", "ほかのプログラムがファイルを使用中です。"},
      {"No space left on device", "ディスクの空き領域が足りません。"},
      {"File name too long", "ファイル名が長すぎます。"},
      {"Invalid argument", "ファイル名が正しくありません。"},
      {"Cannot allocate memory", "メモリが足りません。"},
      {"Is a directory", "ファイルではなくフォルダです。"},
      {"Read-only file system", "読み取り専用のドライブです。"},
      {"File too large", "ファイルが大きすぎます。"},
      {"Disk quota exceeded", "ディスクの割り当て容量を超えています。"},
      {"Input/output error", "ディスクの読み書きでエラーが起きました。"},
      {"Too many open files", "開いているファイルが多すぎます。"},
      {"Too many levels of symbolic links", "シンボリックリンクの参照が多すぎます。"},
      {"being deleted by another program", "ほかのプログラムがファイルを削除しようとしています。"},
      {"blocked by the virus scanner", "ウイルス対策ソフトによってブロックされました。"},
      {"not a valid file name", "ファイル名が正しくありません。"},
      {"not supported by the drive", "このドライブではできない操作です。"},
      {"the disk is write-protected", "ディスクが書き込み禁止になっています。"},
      {"the drive is not ready (no disk, or another one)", "ドライブの準備ができていません。"},
      {"the file is encrypted", "ファイルが暗号化されています。"},
      {"the file is not available on this computer", "このコンピュータではファイルを使えません。"},
      {"the name is taken", "同じ名前のファイルがすでにあります。"},
      {"the network drive cannot be reached", "ネットワークドライブに接続できません。"},
      {"the network drive did not accept the sign-in",
       "ネットワークドライブにサインインできませんでした。"},
      {"a device, not a file on a disk", "ディスク上のファイルではなく、デバイスです。"},
      {"a pipe, not a file on a disk", "ディスク上のファイルではなく、パイプです。"},
      {"a folder, not a file", "ファイルではなくフォルダです。"},
      {"a directory, not a file", "ファイルではなくフォルダです。"},
      {"not a file on a disk", "ディスク上のファイルではありません。"},
      {"its name has characters that the system's code page cannot hold",
       "フォルダ名に、システムの文字コードで表せない文字が含まれています。"},
  };
  for (const auto& entry : kReasons) {
    if (reason == entry.english) return std::string(entry.japanese);
  }
  // A reason not in the table stays English and gets the Japanese full stop, for example "Broken
  // pipe。".
  return std::string(reason) + "。";
}

// Builds the two sentences for one error in one language. It holds references to the error and to
// its facts. DescribeFailure uses it as a temporary inside its one expression, so those references
// are read only during that call.
class Describer {
 public:
  Describer(const Error& error, BoxLanguage language, std::string_view systemMessage,
            CodePageDecoder toUtf8)
      : error_(error),
        facts_(error.facts()),
        ja_(language == BoxLanguage::kJapanese),
        systemMessage_(systemMessage),
        toUtf8_(toUtf8) {}

  FailureSentences Describe() const;

 private:
  // Every text that came from the command line or a file goes through Shown: decoded, control
  // characters escaped, at most 40 characters.
  std::string Text(std::string_view text) const { return Shown(text, toUtf8_); }
  // A missing found value shows as nothing.
  std::string Found() const { return Text(facts_.found.value_or("")); }

  // パラメータ 5「寸法補助線のすき間」 / parameter 5 (extensionGap)
  std::string Parameter() const {
    // A missing position reads as 0. The Japanese name is added only when the position falls
    // inside the 20-entry table, so position 5 gives パラメータ 5「寸法補助線のすき間」 and position 25 gives just
    // パラメータ 25. The English form uses parameterName, when it is not empty, instead.
    const std::size_t position = facts_.parameter.value_or(0);
    if (ja_) {
      std::string out = "パラメータ " + Count(position);
      if (position < std::size(kJapaneseParameterNames)) {
        out += "「" + std::string(kJapaneseParameterNames[position]) + "」";
      }
      return out;
    }
    std::string out = "parameter " + Count(position);
    if (!facts_.parameterName.empty()) out += " (" + facts_.parameterName + ")";
    return out;
  }

  // 作業ファイルの項目 3「hcw 2 2.5」(文字幅) / work file item 3, "hcw 2 2.5" (character widths),
  std::string Item() const {
    // The English form ends with a comma, so that "Work file item 3, … (character widths), has no
    // …" and "In work file item 3, … (…), the value …" both read as sentences.
    const std::string number = Count(facts_.item.value_or(0));
    if (ja_) {
      return "作業ファイルの項目 " + number + "「" + Text(facts_.itemText) + "」(" + RecordName() +
             ")";
    }
    return "work file item " + number + ", \"" + Text(facts_.itemText) + "\" (" + RecordName() +
           "),";
  }

  // An unknown tag is returned as it is, in either language, without going through Shown.
  std::string RecordName() const {
    const std::string& tag = facts_.recordTag;
    static constexpr struct {
      std::string_view tag;
      std::string_view japanese;
      std::string_view english;
    } kRecords[] = {
        {"hcw", "文字幅", "character widths"},
        {"hcd", "文字間隔", "character spacings"},
        {"hch", "文字高さ", "character heights"},
        {"hs", "尺度", "scales"},
        {"lg", "現在のレイヤグループ", "the current layer group"},
        {"ly", "現在のレイヤ", "the current layer"},
        {"hp1", "指示点 P1", "point P1"},
        {"hp2", "指示点 P2", "point P2"},
        {"hp3", "指示点 P3", "point P3"},
        {"hp4", "指示点 P4", "point P4"},
    };
    for (const auto& record : kRecords) {
      if (tag == record.tag) return std::string(ja_ ? record.japanese : record.english);
    }
    return tag;
  }

  // The point that a point tag names, with what it is for.
  std::string Point() const {
    // The same lookup as RecordName, with each point's purpose added. An unknown tag is returned
    // raw.
    static constexpr struct {
      std::string_view tag;
      std::string_view japanese;
      std::string_view english;
    } kPoints[] = {
        {"hp1", "指示点 P1(直径の一端、hp1)", "point P1 (hp1, one end of the diameter)"},
        {"hp2", "指示点 P2(直径のもう一端、hp2)", "point P2 (hp2, the other end of the diameter)"},
        {"hp3", "指示点 P3(寸法線を引く位置、hp3)",
         "point P3 (hp3, where the dimension line goes)"},
        {"hp4", "指示点 P4(寸法数値を置く位置、hp4)", "point P4 (hp4, where the value goes)"},
    };
    for (const auto& point : kPoints) {
      if (facts_.recordTag == point.tag) return std::string(ja_ ? point.japanese : point.english);
    }
    return facts_.recordTag;
  }

  // 「ü」(U+00FC) / "ü" (U+00FC): a character that the code page cannot
  // hold, by its number, and as itself where it is something to see.
  std::string Character() const {
    // A missing character reads as 0. Characters below 0xA0, surrogates, the ranges U+200B–U+200F,
    // U+2028–U+202E and U+2060–U+206F, U+FEFF, and values above 0x10FFFF show only by number; the
    // Japanese form pads that number with spaces. Example: ü (0xFC) gives 「ü」(U+00FC), and U+200B
    // gives " U+200B ".
    const char32_t c = facts_.character.value_or(0);
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
    const bool visible = c >= 0xA0 && !(c >= 0xD800 && c <= 0xDFFF) &&
                         !(c >= 0x200B && c <= 0x200F) && !(c >= 0x2028 && c <= 0x202E) &&
                         !(c >= 0x2060 && c <= 0x206F) && c != 0xFEFF && c <= 0x10FFFF;
    if (!visible) return ja_ ? std::string(" ") + code + " " : std::string(code);
    std::string glyph;
    AppendUtf8(glyph, c);
    return ja_ ? "「" + glyph + "」(" + code + ")" : "\"" + glyph + "\" (" + code + ")";
  }

  // "hs" is the tag that RecordName names as the scales.
  bool IsScale() const { return facts_.recordTag == "hs"; }

  // 渡されたのはパラメータ 0〜15 の 16 個です: the positions count from 0,
  // so a bare count would seem to include the missing one.
  std::string PassedParameters() const {
    // Counts 0 and 1 get their own wording. This also keeps `count - 1` from wrapping around for a
    // size_t 0. Count 3 gives "only parameters 0 to 2 were passed".
    const std::size_t count = facts_.parameterCount.value_or(0);
    if (ja_) {
      if (count == 0) return "パラメータは 1 つも渡されていません";
      if (count == 1) return "渡されたのはパラメータ 0 の 1 個だけです";
      return "渡されたのはパラメータ 0〜" + Count(count - 1) + " の " + Count(count) + " 個です";
    }
    if (count == 0) return "no parameter was passed";
    if (count == 1) return "only parameter 0 was passed";
    return "only parameters 0 to " + Count(count - 1) + " were passed";
  }

  // 文字種 7 / text kind 7, or, in the scales, レイヤグループ 3 / layer group 3.
  std::string ValuePlace() const {
    // In a scale record the value position is one more than the layer group number, so position 4
    // names layer group Number(3). Other records name the text kind by the position itself.
    const double position = facts_.valuePosition.value_or(0);
    if (IsScale()) return (ja_ ? "レイヤグループ " : "layer group ") + Number(position - 1);
    return (ja_ ? "文字種 " : "text kind ") + Number(position);
  }

  // 公差表の 14 行目「t6/24/...」 / row 14 of the tolerance table, "t6/24/...",
  // 公差表の 14 行目 / row 14 of the tolerance table. The row's text is in
  // the report line under it.
  std::string Row() const {
    // A missing row reads as 0.
    const std::string number = Count(facts_.tableRow.value_or(0));
    if (ja_) return "公差表の " + number + " 行目";
    return "row " + number + " of the tolerance table";
  }

  std::string Diameter() const { return Number(facts_.diameter.value_or(0)) + " mm"; }

  // The file by its role and its name; its folder is in the report line
  // under it.
  std::string FileName() const {
    // find_last_of returns npos when there is no separator, and npos + 1 wraps to 0, so nothing is
    // erased. Example: "C:\cad\work.txt" gives "work.txt". The name is decoded but not cut to 40
    // characters.
    std::string path = Decoded(facts_.file, toUtf8_);
    path.erase(0, path.find_last_of("\\/") + 1);
    switch (facts_.fileRole) {
      case FileRole::kWorkFile:
        return ja_ ? "作業ファイル「" + path + "」" : "the work file \"" + path + "\"";
      case FileRole::kToleranceTable:
        return ja_ ? "公差表ファイル「" + path + "」" : "the tolerance table file \"" + path + "\"";
      case FileRole::kNewFile:
        return ja_ ? "書き出し用の一時ファイル「" + path + "」"
                   : "the new file \"" + path + "\" that was to replace the work file";
      case FileRole::kUnknown:
        break;
    }
    return ja_ ? "ファイル「" + path + "」" : "the file \"" + path + "\"";
  }

  // The system's reason: its own words in the user's language, else the
  // project's.
  std::string Reason() const {
    // A non-empty system message wins in either language. Otherwise the Japanese box uses the
    // project's table, and the English box uses the raw reason with a full stop.
    if (!systemMessage_.empty()) return std::string(systemMessage_);
    if (ja_) return JapaneseReason(facts_.systemReason);
    return facts_.systemReason + ".";
  }

  // The helpers below give the "what to do" sentences; several of them end by appending this one.
  std::string TellAdministrator() const {
    return ja_ ? "直らないときは CAD 管理者に連絡してください。"
               : "If that does not help, tell your CAD administrator.";
  }
  std::string SettingsToAdministrator() const {
    return ja_ ? "このコマンドの設定を CAD 管理者に直してもらってください。"
               : "Ask your CAD administrator to correct the settings of this command.";
  }
  std::string PickAgain() const {
    return ja_ ? "点を指示し直して、もう一度実行してください。" + TellAdministrator()
               : "Pick the points again and run the command again. " + TellAdministrator();
  }
  std::string HostWorkFile() const {
    return ja_ ? "CAD が書き出した作業ファイルが、diadim の読める形になっていません。CAD "
                 "管理者に連絡してください。"
               : "The work file that the CAD program wrote is not in the form diadim reads. Tell "
                 "your CAD administrator.";
  }
  std::string TableToAdministrator() const {
    return ja_ ? "別の公差クラスを選んでください。公差表の誤りは CAD "
                 "管理者に直してもらってください。"
               : "Choose another tolerance class, and ask your CAD administrator to correct the "
                 "tolerance table.";
  }
  std::string TextKinds() const {
    return ja_ ? "パラメータ 2「寸法数値の文字種」と 16「許容差の文字種」が CAD "
                 "にある文字種を指しているか、CAD 管理者に確かめてもらってください。"
               : "Ask your CAD administrator to check that parameters 2 (valueTextKind) and 16 "
                 "(toleranceTextKind) name text kinds that the CAD program has.";
  }
  std::string Scales() const {
    return ja_ ? "図面の尺度の設定を確かめて、もう一度実行してください。" + TellAdministrator()
               : "Check the scales of the drawing and run the command again. " +
                     TellAdministrator();
  }
  std::string CloseAndRetry() const {
    return ja_ ? "ほかのプログラムを閉じてから、もう一度実行してください。"
               : "Close other programs and run the command again.";
  }

  // error_ supplies failure() for the switch in Describe; every other value comes through facts_.
  const Error& error_;
  const ErrorFacts& facts_;
  bool ja_;
  std::string_view systemMessage_;
  CodePageDecoder toUtf8_;
};

FailureSentences Describer::Describe() const {
  const bool empty = facts_.found && facts_.found->empty();
  switch (error_.failure()) {
    case Failure::kParameterMissing:
      if (ja_) {
        return {
            "このコマンドの設定に、" + Parameter() + "がありません(" + PassedParameters() + ")。",
            SettingsToAdministrator()};
      }
      return {"The settings of this command lack " + Parameter() + ": " + PassedParameters() + ".",
              SettingsToAdministrator()};

    // The English sentences start with Parameter(), so Capitalized turns "parameter" into
    // "Parameter".
    case Failure::kParameterNotNumber:
      if (ja_) {
        return {empty ? Parameter() + "が空です。数値が必要です。"
                      : Parameter() + "の値「" + Found() + "」は数値ではありません。",
                SettingsToAdministrator()};
      }
      return {empty ? Capitalized(Parameter()) + " is empty; it must be a number."
                    : Capitalized(Parameter()) + ", \"" + Found() + "\", is not a number.",
              SettingsToAdministrator()};

    case Failure::kSwitchTextTooShort:
      if (ja_) {
        return {Parameter() + (empty ? "が空です。" : "の値「" + Found() + "」が短すぎます。") +
                    "先頭の 2 文字(通常は " + facts_.switchName + ")に続けて許容差の値を書きます。",
                "許容差の指定を確かめて、もう一度実行してください。" + TellAdministrator()};
      }
      return {Capitalized(Parameter()) + ", \"" + Found() +
                  "\", is too short: the deviation must follow two characters such as " +
                  facts_.switchName + ".",
              "Check the deviations given and run the command again. " + TellAdministrator()};

    case Failure::kDecimalsNegative:
      if (ja_) {
        return {Parameter() + "の値「" + Found() + "」が負の数です。0 以上でなければなりません。",
                SettingsToAdministrator()};
      }
      return {
          Capitalized(Parameter()) + ", \"" + Found() + "\", is negative; it must be 0 or more.",
          SettingsToAdministrator()};

    case Failure::kCheckTableNameMissing:
      if (ja_) {
        return {"--check-table の後に、検査する公差表ファイルの名前がありません。",
                "「diadim --check-table ファイル名」の形で実行してください。"};
      }
      return {"--check-table needs the name of the tolerance table file to check.",
              "Run it as \"diadim --check-table FILE\"."};

    case Failure::kParameterOutsideCodePage: {
      // Without a parameter position, the text that failed is the file name given after
      // --check-table.
      const bool named = facts_.parameter.has_value();
      if (ja_) {
        return {(named ? Parameter() : std::string("--check-table の後のファイル名")) +
                    "に、システムの文字コードで表せない文字" + Character() + "があります。",
                "この文字を使わずに指定し直して、もう一度実行してください。"};
      }
      return {(named ? Capitalized(Parameter()) : std::string("The name after --check-table")) +
                  " holds the character " + Character() +
                  ", which the system's code page cannot hold.",
              "Give it without this character and run the command again."};
    }

    case Failure::kWorkFileTooManyItems:
      if (ja_) {
        // The work file limit is shown with Count, ungrouped, while the table limit below uses
        // Grouped.
        return {"作業ファイルの項目数が " + Count(facts_.limit.value_or(0)) +
                    " を超えています。diadim が読めるのは " + Count(facts_.limit.value_or(0)) +
                    " 項目までです。",
                HostWorkFile()};
      }
      return {"The work file holds more than " + Count(facts_.limit.value_or(0)) +
                  " items; diadim reads no more.",
              HostWorkFile()};

    case Failure::kTableTooManyItems:
      if (ja_) {
        return {"公差表の項目数が " + Grouped(facts_.limit.value_or(0)) +
                    " を超えています。diadim が読めるのは、見出しの行を含めて " +
                    Grouped(facts_.limit.value_or(0)) + " 項目までです。",
                "公差表の行を減らすか、いくつかの公差表に分けるよう、CAD 管理者に頼んでください。"};
      }
      return {"The tolerance table holds more than " + Grouped(facts_.limit.value_or(0)) +
                  " items, its heading included; a run reads no more.",
              "Ask your CAD administrator to shorten the tolerance table or split it into "
              "several."};

    case Failure::kTableRowNoSizeLimit:
      if (ja_) {
        // The class key comes from the table file, so it is shown through Text like any other file
        // text.
        return {
            Row() + "(" + Text(facts_.classKey) + " の行)に、図示サイズの区分の上限がありません。",
            TableToAdministrator()};
      }
      return {Capitalized(Row()) + " has no upper end of the size range.", TableToAdministrator()};

    case Failure::kTableSizeLimitNotNumber:
      if (ja_) {
        return {Row() + "(" + Text(facts_.classKey) + " の行)で、図示サイズの区分の上限「" +
                    Found() + "」が数値ではありません。",
                TableToAdministrator()};
      }
      return {"In " + Row() + ", the upper end of the size range, \"" + Found() +
                  "\", is not a number.",
              TableToAdministrator()};

    case Failure::kTableRowNoLowerDeviation:
      if (ja_) {
        return {Row() + "(図示サイズ " + Diameter() + " に当てはまる " + Text(facts_.classKey) +
                    " の行)に、下の許容差がありません。",
                TableToAdministrator()};
      }
      return {Capitalized(Row()) + " is the row of " + Text(facts_.classKey) + " for the size " +
                  Diameter() + ", but it has no lower deviation.",
              TableToAdministrator()};

    case Failure::kTableRowNote:
      if (ja_) {
        // The Japanese sentence names both standards, the English one only ISO 286.
        return {Row() + "は注記行です。図示サイズ " + Diameter() + " の " + Text(facts_.classKey) +
                    " の許容差は " + kIso286 + "(" + kJisB0401 + ")に規定されていません。",
                "別の公差クラスを選んでください。"};
      }
      return {"According to " + Row() + ", " + kIso286 + " gives no deviations of " +
                  Text(facts_.classKey) + " for the size " + Diameter() + ".",
              "Choose another tolerance class."};

    case Failure::kItemNoValue:
      if (ja_) {
        return {
            Item() + "に、" + ValuePlace() + (IsScale() ? " の尺度" : " の値") + "がありません。",
            IsScale() ? Scales() : TextKinds()};
      }
      return {Capitalized(Item()) + " has no " + (IsScale() ? "scale" : "value") + " for " +
                  ValuePlace() + ".",
              IsScale() ? Scales() : TextKinds()};

    case Failure::kItemValueNotNumber:
      if (ja_) {
        return {Item() + "で、" + ValuePlace() + (IsScale() ? " の尺度" : " の値") + "「" +
                    Found() + "」が数値ではありません。",
                IsScale() ? Scales() : TextKinds()};
      }
      return {"In " + Item() + " the " + (IsScale() ? "scale" : "value") + " for " + ValuePlace() +
                  ", \"" + Found() + "\", is not a number.",
              IsScale() ? Scales() : TextKinds()};

    case Failure::kLayerNotDigit:
      if (ja_) return {Item() + "が数字で終わっていません。", HostWorkFile()};
      return {Capitalized(Item()) + " does not end with a digit.", HostWorkFile()};

    case Failure::kPointNoThreeSpaces:
      if (ja_) {
        return {Item() + "に、座標の前の半角スペース 3 つがありません。", PickAgain()};
      }
      return {Capitalized(Item()) + " lacks the three spaces before its coordinates.", PickAgain()};

    case Failure::kPointRecordMissing:
      if (ja_) return {"作業ファイルに、" + Point() + "のレコードがありません。", PickAgain()};
      return {"The work file has no record of " + Point() + ".", PickAgain()};

    case Failure::kPointNoY:
      if (ja_) return {Item() + "に、y 座標がありません。", PickAgain()};
      return {Capitalized(Item()) + " has no y coordinate.", PickAgain()};

    case Failure::kPointXNotNumber:
    // Both coordinate failures share one wording, with the axis letter taken from which failure it
    // is.
    case Failure::kPointYNotNumber: {
      const std::string axis = error_.failure() == Failure::kPointXNotNumber ? "x" : "y";
      if (ja_) {
        return {Item() + "で、" + axis + " 座標「" + Found() + "」が数値ではありません。",
                PickAgain()};
      }
      return {
          "In " + Item() + " the " + axis + " coordinate, \"" + Found() + "\", is not a number.",
          PickAgain()};
    }

    case Failure::kNumberNotFinite:
      if (ja_) {
        return {"座標か尺度の値が大きすぎて、寸法を計算できません。",
                "点を指示し直すか、図面の尺度を確かめてください。" + TellAdministrator()};
      }
      return {"The coordinates or the scale are too large to compute the dimension.",
              "Pick the points again or check the scale of the drawing. " + TellAdministrator()};

    case Failure::kRecordHoldsLineEnd:
      if (ja_) {
        // The record text goes through Text, so the line break that caused this shows as "\x0A" or
        // "\x0D" inside the quotes.
        return {"作業ファイルに書き戻すレコード " + Count(facts_.record.value_or(0)) + "「" +
                    Text(facts_.recordText) +
                    "」に改行が入るため、書き戻せません。このコマンドの設定か公差表の文字に改行が含"
                    "まれています。",
                "このコマンドの設定と公差表を CAD 管理者に確かめてもらってください。"};
      }
      return {"Output record " + Count(facts_.record.value_or(0)) + ", \"" +
                  Text(facts_.recordText) +
                  "\", would hold a line break: a text of the command's settings or of the "
                  "tolerance table holds one.",
              "Ask your CAD administrator to check the settings of this command and the "
              "tolerance table."};

    case Failure::kFileCannotOpen:
    case Failure::kFileNotPlain:
      // Open and not-plain failures share wording. A tolerance table points to its folder and
      // parameter 15; any other role points to parameter 0.
      if (facts_.fileRole == FileRole::kToleranceTable) {
        if (ja_) {
          return {FileName() + "を開けません。" + Reason(),
                  "公差表ファイルの置き場所とパラメータ 15「公差表ファイル名」を、CAD "
                  "管理者に確かめてもらってください。"};
        }
        return {"Cannot open " + FileName() + ": " + Reason(),
                "Ask your CAD administrator to check the table file's folder and parameter 15 "
                "(toleranceTableName)."};
      }
      if (ja_) {
        return {FileName() + "を開けません。" + Reason(),
                "パラメータ 0「作業ファイル名」を CAD 管理者に確かめてもらってください。"};
      }
      return {"Cannot open " + FileName() + ": " + Reason(),
              "Ask your CAD administrator to check parameter 0 (workFileName)."};

    case Failure::kFileCannotRead:
      if (ja_) {
        return {FileName() + "を読み込めません。" + Reason(),
                "もう一度実行してください。" + TellAdministrator()};
      }
      return {"Cannot read " + FileName() + ": " + Reason(),
              "Run the command again. " + TellAdministrator()};

    case Failure::kFileCannotWrite:
      // A new-file role means that the written file could not take the work file's place, which a
      // retry after a moment may get past.
      if (facts_.fileRole == FileRole::kNewFile) {
        if (ja_) {
          return {FileName() + "を、作業ファイルと置き換えられません。" + Reason(),
                  "しばらく待ってから、もう一度実行してください。" + TellAdministrator()};
        }
        return {"Cannot put " + FileName() + " in its place: " + Reason(),
                "Wait a moment and run the command again. " + TellAdministrator()};
      }
      if (ja_) {
        return {FileName() + "に書き込めません。" + Reason(),
                "作業ファイルが読み取り専用になっていないか、ほかのプログラムで開かれていないかを"
                "確かめて、もう一度実行してください。" +
                    TellAdministrator()};
      }
      return {"Cannot write " + FileName() + ": " + Reason(),
              "Check that the work file is not read-only or open in another program, then run "
              "the command again. " +
                  TellAdministrator()};

    case Failure::kFileCannotCreateBeside:
      if (ja_) {
        return {FileName() + "と同じフォルダに、書き出し用の一時ファイルを作れません。" + Reason(),
                "そのフォルダに書き込めるか、ディスクに空きがあるかを確かめて、もう一度実行してくだ"
                "さい。" +
                    TellAdministrator()};
      }
      return {"Cannot create a new file in the folder of " + FileName() + ": " + Reason(),
              "Check that the folder may be written and that the disk has room, then run the "
              "command again. " +
                  TellAdministrator()};

    case Failure::kNoCurrentDirectory:
      if (ja_) {
        return {"作業フォルダを特定できません。" + Reason(), "CAD 管理者に連絡してください。"};
      }
      return {"The working folder cannot be found: " + Reason(), "Tell your CAD administrator."};

    case Failure::kFileOutOfMemory:
    // Both memory failures name the file by its role and give the same advice.
    case Failure::kWorkFileOutOfMemory:
      if (ja_) return {FileName() + "を読むためのメモリが足りません。", CloseAndRetry()};
      return {"There is not enough memory to read " + FileName() + ".", CloseAndRetry()};

    case Failure::kUnspecified:
      break;
  }
  if (ja_) {
    return {"実行中にエラーが起きました。", "下の詳細を CAD 管理者に伝えてください。"};
  }
  return {"An error occurred while the command ran.",
          "Give the details below to your CAD administrator."};
}

}  // namespace

FailureSentences DescribeFailure(const Error& error, BoxLanguage language,
                                 std::string_view systemMessage, CodePageDecoder toUtf8) {
  // The Describer is a temporary, so its references to `error` and its facts last only for this
  // call.
  return Describer(error, language, systemMessage, toUtf8).Describe();
}

std::string FailureBoxText(const Error& error, BoxLanguage language, std::string_view systemMessage,
                           CodePageDecoder toUtf8) {
  const bool ja = language == BoxLanguage::kJapanese;
  const FailureSentences sentences = DescribeFailure(error, language, systemMessage, toUtf8);
  // Trailing line ends are stripped so that the box text ends with the report, not with blank
  // lines.
  std::string report = Decoded(ReportLine(error), toUtf8);
  while (!report.empty() && report.back() == '\n') report.pop_back();
  std::string text;
  text += ja ? "エラーのため、寸法を記入できませんでした。図面は変更されていません。"
             : "The dimension could not be drawn because of an error. The drawing is unchanged.";
  text += "\n\n" + sentences.what + "\n" + sentences.todo + "\n\n";
  text += ja ? "詳細:" : "Details:";
  text += "\n" + report;
  return WrapForBox(text);
}

// Splits at each '\n' and wraps each piece on its own, so explicit line breaks are kept and empty
// pieces stay as blank lines. Example: "a\n\nb" gives the pieces "a", "" and "b", which come back
// as "a\n\nb".
std::string WrapForBox(std::string_view text, std::size_t columns) {
  std::string out;
  std::size_t start = 0;
  for (;;) {
    // When no '\n' is left, `end` is npos and `end - start` takes the rest of the text; the check
    // after the wrap then ends the loop.
    const std::size_t end = text.find('\n', start);
    out += WrapLine(Utf8CodePoints(text.substr(start, end - start)), columns);
    if (end == std::string_view::npos) break;
    out += '\n';
    start = end + 1;
  }
  return out;
}

}  // namespace diadim
