#include "report/box_text.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <string_view>
#include <vector>

#include "base/number.h"
#include "base/text.h"
#include "input/parameter_names.h"
#include "report/wording.h"
#include "report/wrap.h"

namespace diadim {
namespace {

// What the placeholders of a sentence are filled from.
struct Filling {
  const ErrorFacts& facts;
  bool ja;
  std::string_view systemMessage;
  CodePageDecoder toUtf8;
};

std::string Decoded(std::string_view text, CodePageDecoder toUtf8) {
  return toUtf8 ? toUtf8(text) : std::string(text);
}

// A text from the command line or a file as the box shows it: decoded,
// control characters as \xNN, at most 40 characters.
std::string Shown(std::string_view text, CodePageDecoder toUtf8) {
  constexpr std::size_t kMaxShown = 40;
  // Enough bytes for 40 characters of any code page in use.
  const std::vector<char32_t> cps = Utf8CodePoints(Decoded(text.substr(0, 4 * kMaxShown), toUtf8));
  std::string out;
  for (std::size_t i = 0; i < cps.size(); ++i) {
    if (i == kMaxShown) {
      out += "…";
      break;
    }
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

std::string Number(double value) { return std::isfinite(value) ? FormatNumber(value, "") : "?"; }

std::string Count(std::size_t value) { return std::to_string(value); }

// 1,001: a count grouped by thousands, as the Japanese manual writes the
// table's limit.
std::string Grouped(std::size_t value) {
  std::string digits = std::to_string(value);
  for (std::size_t i = digits.size(); i > 3; i -= 3) digits.insert(i - 3, ",");
  return digits;
}

std::string Capitalized(std::string text) {
  if (!text.empty() && text[0] >= 'a' && text[0] <= 'z')
    text[0] = static_cast<char>(text[0] - 'a' + 'A');
  return text;
}

std::string Pick(const Filling& c, std::string_view japanese, std::string_view english) {
  return std::string(c.ja ? japanese : english);
}

// 「寸法補助線のすき間」 / (extensionGap): a parameter's name by its position.
std::string NameText(const Filling& c, std::size_t position) {
  if (position >= std::size(kParameterNames)) return "";
  const ParameterName& name = kParameterNames[position];
  return c.ja ? "「" + std::string(name.japanese) + "」" : "(" + std::string(name.code) + ")";
}

// パラメータ 5「寸法補助線のすき間」 / parameter 5 (extensionGap). In
// Japanese a no-break space keeps the number with the word, as in the
// other places where a number follows or leads a Japanese word.
std::string Parameter(const Filling& c, std::size_t position) {
  const std::string name = NameText(c, position);
  return Pick(c, "パラメータ\u00a0", "parameter ") + Count(position) +
         (name.empty() || c.ja ? name : " " + name);
}

// 渡されたのはパラメータ 0〜15 の 16 個です: the positions count from 0,
// so a bare count would seem to include the missing one.
std::string PassedParameters(const Filling& c) {
  const std::size_t count = c.facts.parameterCount.value_or(0);
  if (c.ja) {
    if (count == 0) return "パラメータは 1 つも渡されていません";
    if (count == 1) return "渡されたのはパラメータ\u00a00 の 1 個だけです";
    return "渡されたのはパラメータ\u00a00〜" + Count(count - 1) + " の " + Count(count) + " 個です";
  }
  if (count == 0) return "no parameter was passed";
  if (count == 1) return "only parameter 0 was passed";
  return "only parameters 0 to " + Count(count - 1) + " were passed";
}

std::string RecordName(const Filling& c) {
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
      {"hp1", "指示点\u00a0P1", "point P1"},
      {"hp2", "指示点\u00a0P2", "point P2"},
      {"hp3", "指示点\u00a0P3", "point P3"},
      {"hp4", "指示点\u00a0P4", "point P4"},
  };
  for (const auto& record : kRecords) {
    if (c.facts.recordTag == record.tag) return Pick(c, record.japanese, record.english);
  }
  return c.facts.recordTag;
}

// 作業ファイルの項目 3「hcw 2 2.5」（文字幅） / work file item 3, "hcw 2 2.5"
// (character widths)
std::string Item(const Filling& c) {
  const std::string number = Count(c.facts.item.value_or(0));
  const std::string text = Shown(c.facts.itemText, c.toUtf8);
  if (c.ja)
    return "作業ファイルの項目\u00a0" + number + "「" + text + "」（" + RecordName(c) + "）";
  return "work file item " + number + ", \"" + text + "\" (" + RecordName(c) + ")";
}

// The point that a point tag names, with what it is for.
std::string Point(const Filling& c) {
  static constexpr struct {
    std::string_view tag;
    std::string_view japanese;
    std::string_view english;
  } kPoints[] = {
      {"hp1", "指示点\u00a0P1（直径の一端、hp1）", "point P1 (hp1, one end of the diameter)"},
      {"hp2", "指示点\u00a0P2（直径のもう一端、hp2）",
       "point P2 (hp2, the other end of the diameter)"},
      {"hp3", "指示点\u00a0P3（寸法線を引く位置、hp3）",
       "point P3 (hp3, where the dimension line goes)"},
      {"hp4", "指示点\u00a0P4（寸法数値を置く位置、hp4）", "point P4 (hp4, where the value goes)"},
  };
  for (const auto& point : kPoints) {
    if (c.facts.recordTag == point.tag) return Pick(c, point.japanese, point.english);
  }
  return c.facts.recordTag;
}

// 文字種 7 / text kind 7, or, in the scales, レイヤグループ 3 / layer group 3.
std::string ValuePlace(const Filling& c) {
  const double position = c.facts.valuePosition.value_or(0);
  if (c.facts.recordTag == "hs") {
    return Pick(c, "レイヤグループ\u00a0", "layer group ") + Number(position - 1);
  }
  return Pick(c, "文字種\u00a0", "text kind ") + Number(position);
}

// What a value of the record is: 文字幅 / character width in "hcw".
std::string ValueName(const Filling& c) {
  static constexpr struct {
    std::string_view tag;
    std::string_view japanese;
    std::string_view english;
  } kValues[] = {
      {"hcw", "文字幅", "character width"},
      {"hcd", "文字間隔", "character spacing"},
      {"hch", "文字高さ", "character height"},
      {"hs", "尺度", "scale"},
  };
  for (const auto& value : kValues) {
    if (c.facts.recordTag == value.tag) return Pick(c, value.japanese, value.english);
  }
  return Pick(c, "値", "value");
}

// 公差表の 14 行目 / row 14 of the tolerance table. The row's text is in
// the report line under it.
std::string Row(const Filling& c) {
  const std::string number = Count(c.facts.tableRow.value_or(0));
  return c.ja ? "公差表の " + number + "\u00a0行目" : "row " + number + " of the tolerance table";
}

// The file by its role and its name; its folder is in the report line
// under it.
std::string FileName(const Filling& c) {
  std::string path = Decoded(c.facts.file, c.toUtf8);
  path.erase(0, path.find_last_of("\\/") + 1);
  switch (c.facts.fileRole) {
    case FileRole::kWorkFile:
      return c.ja ? "作業ファイル「" + path + "」" : "the work file \"" + path + "\"";
    case FileRole::kToleranceTable:
      return c.ja ? "公差表ファイル「" + path + "」" : "the tolerance table file \"" + path + "\"";
    case FileRole::kNewFile:
      return c.ja ? "書き出し用の一時ファイル「" + path + "」"
                  : "the new file \"" + path + "\" that was to replace the work file";
    case FileRole::kUnknown:
      break;
  }
  return c.ja ? "ファイル「" + path + "」" : "the file \"" + path + "\"";
}

// 「ü」（U+00FC） / "ü" (U+00FC): a character that the code page cannot
// hold, by its number, and as itself where it is something to see.
std::string Character(const Filling& c) {
  const char32_t cp = c.facts.character.value_or(0);
  char code[16];
  std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(cp));
  const bool visible = cp >= 0xA0 && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF) &&
                       !(cp >= 0x200B && cp <= 0x200F) && !(cp >= 0x2028 && cp <= 0x202E) &&
                       !(cp >= 0x2060 && cp <= 0x206F) && cp != 0xFEFF;
  if (!visible) return c.ja ? std::string(" ") + code + " " : std::string(code);
  std::string glyph;
  AppendUtf8(glyph, cp);
  return c.ja ? "「" + glyph + "」（" + code + "）" : "\"" + glyph + "\" (" + code + ")";
}

std::string Filled(std::string_view pattern, const Filling& c);

// The system's reason: its own words in the user's language, else the
// project's words for the cause.
std::string Reason(const Filling& c) {
  if (!c.systemMessage.empty()) return std::string(c.systemMessage);
  const Sentence reason = ReasonOf(c.facts.cause);
  return Filled(c.ja ? reason.japanese : reason.english, c);
}

// The position that a placeholder names: {parameter:15}.
std::size_t Position(std::string_view argument) {
  std::size_t position = 0;
  std::from_chars(argument.data(), argument.data() + argument.size(), position);
  return position;
}

// What the placeholder {name} or {name:argument} stands for.
std::string FactText(std::string_view name, std::string_view argument, const Filling& c) {
  const ErrorFacts& f = c.facts;
  if (name == "parameter") {
    return Parameter(c, argument.empty() ? f.parameter.value_or(0) : Position(argument));
  }
  if (name == "name") return NameText(c, Position(argument));
  if (name == "passed") return PassedParameters(c);
  if (name == "found") return Shown(f.found.value_or(""), c.toUtf8);
  if (name == "switch") return f.switchName;
  if (name == "switchExample") {
    // A deviation as it is usually given: a lower one below the size, an
    // upper one above it.
    return f.switchName + (f.switchName == "/U" ? "+0.005" : "-0.012");
  }
  if (name == "limit") return Grouped(f.limit.value_or(0));
  if (name == "item") return Item(c);
  if (name == "place") return ValuePlace(c);
  if (name == "valueName") return ValueName(c);
  if (name == "point") return Point(c);
  if (name == "row") return Row(c);
  if (name == "class") return Shown(f.classKey, c.toUtf8);
  if (name == "diameter") return Number(f.diameter.value_or(0)) + "\u00a0mm";
  if (name == "record") return Count(f.record.value_or(0));
  if (name == "recordText") return Shown(f.recordText, c.toUtf8);
  if (name == "file") return FileName(c);
  if (name == "character") return Character(c);
  if (name == "reason") return Reason(c);
  if (name == "code") {
    // A reason without words of its own is named by its code, after the
    // sentence: （システムエラー 1784）.
    if (!f.systemCode || f.cause != SystemCause::kOther) return "";
    const std::string code = std::to_string(*f.systemCode);
    return c.ja ? "（システムエラー\u00a0" + code + "）" : " (system\u00a0error\u00a0" + code + ")";
  }
  if (name == "ifUnresolved") {
    return Pick(c, "解決しない場合は、CAD 管理者に連絡してください。",
                "If that does not help, tell your CAD administrator.");
  }
  // An unknown name stays as it is, where a test sees it.
  return "{" + std::string(name) + (argument.empty() ? "" : ":") + std::string(argument) + "}";
}

// `pattern` with each placeholder replaced by what it stands for. The
// facts' texts are put in as they are, never read as placeholders.
std::string Filled(std::string_view pattern, const Filling& c) {
  std::string out;
  for (;;) {
    const std::size_t open = pattern.find('{');
    const std::size_t close = pattern.find('}', open);
    if (open == std::string_view::npos || close == std::string_view::npos) break;
    out += pattern.substr(0, open);
    const std::string_view placeholder = pattern.substr(open + 1, close - open - 1);
    const std::size_t colon = placeholder.find(':');
    out += FactText(placeholder.substr(0, colon),
                    colon == std::string_view::npos ? "" : placeholder.substr(colon + 1), c);
    pattern.remove_prefix(close + 1);
  }
  out += pattern;
  return out;
}

}  // namespace

FailureSentences DescribeFailure(const Error& error, ReportLanguage language,
                                 std::string_view systemMessage, CodePageDecoder toUtf8) {
  const Filling filling{error.facts(), language == ReportLanguage::kJapanese, systemMessage,
                        toUtf8};
  const ErrorFacts& facts = error.facts();
  const FailureWording& wording =
      WordingOf(error.failure(), facts, facts.found ? Decoded(*facts.found, toUtf8) : "");
  // The cause of a file error may call for advice of its own.
  const Sentence* advice = AdviceFor(facts.cause, facts);
  const Sentence& todo = advice != nullptr ? *advice : wording.todo;
  if (filling.ja) return {Filled(wording.what.japanese, filling), Filled(todo.japanese, filling)};
  // An English sentence may begin with a placeholder: "Parameter 5 ...".
  return {Capitalized(Filled(wording.what.english, filling)),
          Capitalized(Filled(todo.english, filling))};
}

std::string FailureBoxText(const Error& error, ReportLanguage language,
                           std::string_view systemMessage, CodePageDecoder toUtf8) {
  const bool ja = language == ReportLanguage::kJapanese;
  const FailureSentences sentences = DescribeFailure(error, language, systemMessage, toUtf8);
  std::string report = Decoded(ReportLine(error), toUtf8);
  while (!report.empty() && report.back() == '\n') report.pop_back();
  std::string text(ja ? kOutcome.japanese : kOutcome.english);
  text += "\n\n" + sentences.what + "\n" + sentences.todo + "\n\n";
  text += ja ? kDetailsHeading.japanese : kDetailsHeading.english;
  text += "\n" + report;
  return WrapForBox(text);
}

}  // namespace diadim
