/*
 * Tests how the words of a failed run are chosen and filled in, in Japanese and in English. Each
 * case builds an Error from a Failure and from facts that small helpers set, then compares what
 * DescribeFailure returns in each language with the full expected sentences. The table in Cases()
 * is shared by two tests: one checks every sentence, the other checks that every member of
 * kEveryFailure appears in it. Further tests cover advice that depends on the cause, the list of
 * passed parameters, the system's own words, shortening and decoding, and the wrapped layout of
 * FailureBoxText.
 */
#include "report/box_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace diadim {
namespace {

// An error with the facts that `fill` sets; the detail does not matter to
// the sentences.
Error With(Failure failure, const std::function<void(ErrorFacts&)>& fill) {
  // The facts start default-constructed, so only what `fill` sets differs from one case to the
  // next. The detail text "detail" is the same for every error built here and never shows up in an
  // expected sentence: DescribeFailure reads only the failure and the facts.
  ErrorFacts facts;
  fill(facts);
  return Error(failure, "detail", facts);
}

// `position` picks the name that the box shows, because NameText looks it up in kParameterNames by
// position. A null `found` leaves the optional empty, while "" sets it to an empty text. The
// "parameter empty" case depends on that difference and expects "is empty" rather than the
// sentence for a missing parameter.
void Parameter(ErrorFacts& f, std::size_t position, const char* name, const char* found) {
  f.parameter = position;
  f.parameterName = name;
  if (found) f.found = found;
}

// The tag chooses the wording of the record in the filled sentence: "hcw" gives character widths,
// "hs" gives scales with layer groups, and "hp1" to "hp4" give the points.
void Item(ErrorFacts& f, std::size_t item, const char* text, const char* tag) {
  f.item = item;
  f.itemText = text;
  f.recordTag = tag;
}

// `text` is the row as written, which the report line carries. The sentence shows only the row
// number, the class key (shown as H7 in the cases below), and the diameter followed by a no-break
// space and "mm".
void Row(ErrorFacts& f, std::size_t row, const char* text, const char* key, double diameter) {
  f.tableRow = row;
  f.rowText = text;
  f.classKey = key;
  f.diameter = diameter;
}

// The system code is set even though, under FactText's "code" rule, it appears in the sentence
// only when the cause is SystemCause::kOther. With any other cause, the default code 2 never
// reaches the text. Cases whose cause carries no system code reset it afterwards.
void File(ErrorFacts& f, const char* path, FileRole role, SystemCause cause, long code = 2) {
  f.file = path;
  f.fileRole = role;
  f.systemCode = code;
  f.cause = cause;
}

// `name` is streamed into each failed expectation so that the failing case can be told apart.
struct Case {
  const char* name;
  Error error;
  const char* japaneseWhat;
  const char* japaneseTodo;
  const char* englishWhat;
  const char* englishTodo;
};

// Japanese keeps a number with its word by a no-break space (U+00A0):
// パラメータ 5, 項目 3, 3 行目, 20 mm.
constexpr const char* kSettingsJa = "このコマンドの設定の修正を、CAD 管理者に依頼してください。";
// The advice for a failure in the command's settings, which only the CAD administrator can change.
constexpr const char* kSettingsEn =
    "Ask your CAD administrator to correct the settings of this command.";
// The advice when the picked points may be at fault: the drafter can pick again before turning to
// the administrator.
constexpr const char* kPickJa =
    "4 点を指示し直して、もう一度実行してください。解決しない場合は、CAD "
    "管理者に連絡してください。";
constexpr const char* kPickEn =
    "Pick the four points again and run the command again. If that does not help, tell your CAD "
    "administrator.";
// A malformed point record is sent to the administrator, because picking again rewrites the same
// form.
constexpr const char* kCadPointJa =
    "作業ファイルは CAD が書き出すもので、点を指示し直しても直りません。CAD "
    "管理者に連絡し、下の詳細を伝えてください。";
constexpr const char* kCadPointEn =
    "The CAD program writes the work file, so picking the points again does not help. Tell your "
    "CAD administrator, with the details below.";
// A broken table row never sends the drafter to another tolerance class.
constexpr const char* kTableJa =
    "公差表に誤りがあります。公差クラスを変えてエラーを避けたりせず、公差表の修正を CAD "
    "管理者に依頼してください。";
constexpr const char* kTableEn =
    "The tolerance table has an error. Do not change the tolerance class to get round it; ask "
    "your CAD administrator to correct the table.";
// The advice when the work file that the host wrote is not in the expected form.
constexpr const char* kHostJa =
    "CAD が書き出した作業ファイルは、diadim の読める形式になっていません。CAD "
    "管理者に連絡し、下の詳細を伝えてください。";
constexpr const char* kHostEn =
    "The work file that the CAD program wrote is not in the form diadim reads. Tell your CAD "
    "administrator, with the details below.";
// The parameter numbers 2 and 16 and their short names are part of the expected advice, with a
// no-break space after パラメータ in the Japanese.
constexpr const char* kKindsJa =
    "パラメータ\u00a02「寸法数値の文字種」と 16「許容差の文字種」が CAD "
    "に定義されている文字種を指しているか、CAD 管理者に確認を依頼してください。";
constexpr const char* kKindsEn =
    "Ask your CAD administrator to check that parameters 2 (valueTextKind) and 16 "
    "(toleranceTextKind) name text kinds that the CAD program has.";
constexpr const char* kScalesJa =
    "図面の尺度の設定を確かめて、もう一度実行してください。解決しない場合は、CAD "
    "管理者に連絡してください。";
constexpr const char* kScalesEn =
    "Check the scales of the drawing and run the command again. If that does not help, tell "
    "your CAD administrator.";
// The advice for the memory cases, which are given a file but no cause.
constexpr const char* kMemoryJa =
    "ほかのプログラムを閉じてから、もう一度実行してください。解決しない場合は、CAD "
    "管理者に連絡してください。";
constexpr const char* kMemoryEn =
    "Close other programs and run the command again. If that does not help, tell your CAD "
    "administrator.";
constexpr const char* kRunAgainJa =
    "もう一度実行してください。解決しない場合は、CAD 管理者に連絡してください。";
constexpr const char* kRunAgainEn =
    "Run the command again. If that does not help, tell your CAD administrator.";
// The Japanese puts a no-break space between パラメータ and 15; the English uses a plain space, as
// Parameter() does in each language.
constexpr const char* kTableNameJa =
    "公差表ファイルの置き場所とパラメータ\u00a015「公差表ファイル名」の確認を、CAD "
    "管理者に依頼してください。";
constexpr const char* kTableNameEn =
    "Ask your CAD administrator to check the table file's folder and parameter 15 "
    "(toleranceTableName).";
constexpr const char* kWorkFileNameJa =
    "作業フォルダの設定とパラメータ\u00a00「作業ファイル名」の確認を、CAD "
    "管理者に依頼してください。";
constexpr const char* kWorkFileNameEn =
    "Ask your CAD administrator to check the working folder setting and parameter 0 "
    "(workFileName).";
// The advice for a working folder whose name cannot be encoded.
constexpr const char* kDetailsJa = "CAD 管理者に連絡し、下の詳細を伝えてください。";
constexpr const char* kDetailsEn = "Tell your CAD administrator, with the details below.";

// Builds the table again on each call. Every Error is made through With, so every case's facts are
// set only by its lambda.
std::vector<Case> Cases() {
  return {
      {"parameter missing",
       With(Failure::kParameterMissing,
            [](ErrorFacts& f) {
              // Position 16 with a count of 16: PassedParameters gives the range 0 to count - 1,
              // which is 0〜15, and then the count 16. This makes it clear that the missing
              // position 16 is not among those passed.
              Parameter(f, 16, "toleranceTextKind", nullptr);
              f.parameterCount = 16;
            }),
       "このコマンドの設定に、パラメータ\u00a016「許容差の文字種」がありません（渡されたのは"
       "パラメータ\u00a00〜15 の 16 個です）。",
       kSettingsJa,
       "The settings of this command lack parameter 16 (toleranceTextKind): only parameters 0 to "
       "15 were passed.",
       kSettingsEn},
      {"parameter not a number",
       With(Failure::kParameterNotNumber,
            [](ErrorFacts& f) { Parameter(f, 5, "extensionGap", "x"); }),
       "パラメータ\u00a05「寸法補助線のすき間」の値「x」は数値ではありません。", kSettingsJa,
       "Parameter 5 (extensionGap), \"x\", is not a number.", kSettingsEn},
      {"parameter in full-width digits",
       With(Failure::kParameterNotNumber,
            [](ErrorFacts& f) { Parameter(f, 5, "extensionGap", "１．５"); }),
       "パラメータ\u00a05「寸法補助線のすき間」の値「１．５」に全角文字が含まれています。"
       "数値は半角で書く必要があります。",
       kSettingsJa,
       "Parameter 5 (extensionGap), \"１．５\", holds full-width characters; a number must be "
       "written in half-width characters.",
       kSettingsEn},
      {"parameter with a full-width space",
       With(Failure::kParameterNotNumber,
            [](ErrorFacts& f) { Parameter(f, 8, "arrowLength", "3\u3000"); }),
       "パラメータ\u00a08「矢印の長さ」の値「3\u3000」に全角文字が含まれています。"
       "数値は半角で書く必要があります。",
       kSettingsJa,
       "Parameter 8 (arrowLength), \"3\u3000\", holds full-width characters; a number must be "
       "written in half-width characters.",
       kSettingsEn},
      {"parameter empty",
       With(Failure::kParameterNotNumber, [](ErrorFacts& f) { Parameter(f, 3, "digitForm", ""); }),
       "パラメータ\u00a03「数字の全角・半角」が空です。数値が必要です。", kSettingsJa,
       "Parameter 3 (digitForm) is empty; it must be a number.", kSettingsEn},
      {"switch text too short",
       With(Failure::kSwitchTextTooShort,
            [](ErrorFacts& f) {
              // The switch name "/D" is not "/U", so the {switchExample} placeholder gives
              // "/D-0.012". Compare the "/U+0.005" in SaysAnEmptySwitchTextIsEmpty.
              Parameter(f, 18, "lowerDeviationArg", "D");
              f.switchName = "/D";
            }),
       "パラメータ\u00a018「下の許容差（/D）」の値「D」が短すぎます。先頭の 2 文字（通常は /D）"
       "に続けて、許容差の値を書きます（例：/D-0.012）。",
       "許容差の指定（/D・/U）を確かめて、もう一度実行してください。許容差がコマンドの設定に"
       "書かれている場合は、CAD 管理者に修正を依頼してください。",
       "Parameter 18 (lowerDeviationArg), \"D\", is too short: the deviation must follow two "
       "characters such as /D, as in /D-0.012.",
       "Check the deviations given (/D and /U) and run the command again. If they stand in the "
       "settings of this command, ask your CAD administrator to correct them."},
      {"decimals negative",
       With(Failure::kDecimalsNegative, [](ErrorFacts& f) { Parameter(f, 10, "decimals", "-1"); }),
       "パラメータ\u00a010「小数点以下の桁数」の値「-1」が負の数です。0 以上の値が必要です。",
       kSettingsJa, "Parameter 10 (decimals), \"-1\", is negative; it must be 0 or more.",
       kSettingsEn},
      {"check-table without a name", With(Failure::kCheckTableNameMissing, [](ErrorFacts&) {}),
       "--check-table の後に、検査する公差表ファイルの名前がありません。",
       "「diadim --check-table ファイル名」の形式で実行してください。",
       "--check-table needs the name of the tolerance table file to check.",
       "Run it as \"diadim --check-table FILE\"."},
      {"parameter outside the code page",
       With(Failure::kParameterOutsideCodePage,
            [](ErrorFacts& f) {
              // Without `found`, the sentence is about the character alone rather than a value.
              Parameter(f, 15, "toleranceTableName", nullptr);
              // U+00A5 lies at or above 0xA0 and outside every excluded range, so Character()
              // shows the glyph and its code. The next case has no parameter set and its wording
              // names the --check-table file instead. Its surrogate U+D800 fails the visible test
              // and is shown only as its code, padded with spaces in Japanese.
              f.character = U'\u00A5';
            }),
       "パラメータ\u00a015「公差表ファイル名」に、システムの文字コードで表せない文字「¥」（U+"
       "00A5）が"
       "あります。",
       "この文字を使わないよう、コマンドの設定の修正を CAD 管理者に依頼してください。",
       "Parameter 15 (toleranceTableName) holds the character \"¥\" (U+00A5), which the "
       "system's code page cannot hold.",
       "Ask your CAD administrator to remove this character from the settings of this command."},
      {"name to check outside the code page",
       With(Failure::kParameterOutsideCodePage, [](ErrorFacts& f) { f.character = 0xD800; }),
       "--check-table の後のファイル名に、システムの文字コードで表せない文字 U+D800 があります。",
       "この文字を使わずに指定し直して、もう一度実行してください。",
       "The name after --check-table holds the character U+D800, which the system's code page "
       "cannot hold.",
       "Give it without this character and run the command again."},
      {"work file too many items",
       With(Failure::kWorkFileTooManyItems, [](ErrorFacts& f) { f.limit = 50; }),
       "作業ファイルの項目数が 50 を超えています。diadim が読めるのは 50 項目までです。", kHostJa,
       "The work file holds more than 50 items; diadim reads no more.", kHostEn},
      {"table too many items",
       With(Failure::kTableTooManyItems, [](ErrorFacts& f) { f.limit = 1001; }),
       "公差表の項目数が 1,001 を超えています。diadim が読めるのは、見出しの行を含めて 1,001 "
       "項目までです。",
       "公差表の行を減らすか、公差表をいくつかに分けるよう、CAD 管理者に依頼してください。",
       "The tolerance table holds more than 1,001 items, its heading included; a run reads no "
       "more.",
       "Ask your CAD administrator to shorten the tolerance table or split it into several."},
      {"row without size limit",
       With(Failure::kTableRowNoSizeLimit, [](ErrorFacts& f) { Row(f, 2, "H7", "H7", 20); }),
       "公差表の 2\u00a0行目（H7 の行）に、図示サイズの区分の上限がありません。", kTableJa,
       "Row 2 of the tolerance table has no upper end of the size range.", kTableEn},
      {"size limit not a number",
       With(Failure::kTableSizeLimitNotNumber,
            [](ErrorFacts& f) {
              // Row 3 of class H7. The sentence names the class through the class key, not through
              // the row text.
              Row(f, 3, "H7/abc/+0.021/0", "H7", 20);
              // `found` is the text of the upper limit, shown in quotes as it was found.
              f.found = "abc";
            }),
       "公差表の 3\u00a0行目（H7 の行）で、図示サイズの区分の上限「abc」が数値ではありません。",
       kTableJa,
       "In row 3 of the tolerance table, the upper end of the size range, \"abc\", is not a "
       "number.",
       kTableEn},
      {"size limit in full-width digits",
       With(Failure::kTableSizeLimitNotNumber,
            [](ErrorFacts& f) {
              // The same failure as the case above, with different wording. The decoded `found` is
              // given to WordingOf, and full-width digits lead to the full-width sentence.
              Row(f, 3, "H7/３０/+0.021/0", "H7", 20);
              // Full-width digits for 30, in UTF-8, where no decoder is given.
              f.found = "３０";
            }),
       "公差表の 3\u00a0行目（H7 の行）で、図示サイズの区分の上限「３０」に全角文字が含まれて"
       "います。数値は半角で書く必要があります。",
       kTableJa,
       "In row 3 of the tolerance table, the upper end of the size range, \"３０\", holds "
       "full-width characters; a number must be written in half-width characters.",
       kTableEn},
      {"row without lower deviation",
       With(Failure::kTableRowNoLowerDeviation,
            [](ErrorFacts& f) { Row(f, 4, "H7/30/+0.021", "H7", 20); }),
       "公差表の 4\u00a0行目（図示サイズ 20\u00a0mm に当てはまる H7 の行）に、下の許容差が"
       "ありません。",
       kTableJa,
       "Row 4 of the tolerance table is the row of H7 for the size 20\u00a0mm, but it has no "
       "lower deviation.",
       kTableEn},
      // A note row is no fault of the table: the drafter checks the points,
      // and the designer the class. Any row whose deviation begins with a
      // word is a note, so the box claims nothing of the standard.
      {"note row",
       With(Failure::kTableRowNote,
            [](ErrorFacts& f) {
              // Row 513 of class t6, for a 20 mm diameter. The deviation field holds words, which
              // makes this a note row.
              Row(f, 513, "t6/24/no ISO 286 value up to 24 mm", "t6", 20);
              // The note's words are not in the expected sentences; the box only says that a note
              // stands where the deviations should be.
              f.found = "no ISO 286 value up to 24 mm";
            }),
       "公差表の 513\u00a0行目（図示サイズ 20\u00a0mm に当てはまる t6 の行）には、許容差の代わり"
       "に注記が書かれています。",
       "指示点\u00a0P1・P2 を確かめ、正しければ公差クラスを設計者に確認してください。",
       "Row 513 of the tolerance table, the row of t6 for the size 20\u00a0mm, is a note row "
       "without deviations.",
       "Check the two points picked for the diameter (P1 and P2); if they are right, ask the "
       "designer about the tolerance class."},
      {"text kind beyond the values",
       With(Failure::kItemNoValue,
            [](ErrorFacts& f) {
              // The item has two values, so text kind 7 is beyond them.
              Item(f, 3, "hcw 2 2.5", "hcw");
              // Outside the "hs" record, ValuePlace prints the position as it stands:
              // valuePosition 7 becomes 文字種 7 and text kind 7.
              f.valuePosition = 7;
            }),
       "作業ファイルの項目\u00a03「hcw 2 2.5」（文字幅）に、文字種\u00a07 の文字幅がありません。",
       kKindsJa,
       "Work file item 3, \"hcw 2 2.5\" (character widths), has no character width for text "
       "kind 7.",
       kKindsEn},
      {"scale missing for the layer group",
       With(Failure::kItemNoValue,
            [](ErrorFacts& f) {
              // A scale record with a single value.
              Item(f, 5, "hs 1", "hs");
              // For "hs", ValuePlace prints position - 1: valuePosition 4 becomes layer group 3.
              f.valuePosition = 4;
            }),
       "作業ファイルの項目\u00a05「hs 1」（尺度）に、レイヤグループ\u00a03 の尺度がありません。",
       kScalesJa, "Work file item 5, \"hs 1\" (scales), has no scale for layer group 3.",
       kScalesEn},
      {"scale not a number",
       With(Failure::kItemValueNotNumber,
            [](ErrorFacts& f) {
              // Here the value is present but is not a number, so the advice goes to the host
              // (kHostJa) and not to the scales.
              Item(f, 5, "hs 1 x", "hs");
              // With "hs", valuePosition 2 is shown as layer group 1.
              f.valuePosition = 2;
              // The text that was read in place of the number, shown in quotes.
              f.found = "x";
            }),
       "作業ファイルの項目\u00a05「hs 1 x」（尺度）で、レイヤグループ\u00a01 "
       "の尺度「x」が数値ではありません。",
       kHostJa,
       "In work file item 5, \"hs 1 x\" (scales), the scale for layer group 1, \"x\", is not a "
       "number.",
       kHostEn},
      {"character height not a number",
       With(Failure::kItemValueNotNumber,
            [](ErrorFacts& f) {
              // A character-height record whose first value is a letter.
              Item(f, 1, "hch a", "hch");
              // Outside "hs" the position is not shifted, so valuePosition 1 is text kind 1.
              f.valuePosition = 1;
              f.found = "a";
            }),
       "作業ファイルの項目\u00a01「hch a」（文字高さ）で、文字種\u00a01 "
       "の文字高さ「a」が数値ではありません。",
       kHostJa,
       "In work file item 1, \"hch a\" (character heights), the character height for text kind "
       "1, \"a\", is not a number.",
       kHostEn},
      {"layer group not a digit",
       With(Failure::kLayerNotDigit, [](ErrorFacts& f) { Item(f, 2, "lgx", "lg"); }),
       "作業ファイルの項目\u00a02「lgx」（現在のレイヤグループ）が数字で終わっていません。",
       kHostJa, "Work file item 2, \"lgx\" (the current layer group), does not end with a digit.",
       kHostEn},
      // A point record in the wrong form is the CAD's doing: picking again
      // cannot mend it.
      {"point without three spaces",
       With(Failure::kPointNoThreeSpaces, [](ErrorFacts& f) { Item(f, 7, "hp3 1 2", "hp3"); }),
       "作業ファイルの項目\u00a07「hp3 1 2」（指示点\u00a0P3）に、座標の前の半角スペース 3 "
       "つがありません。",
       kCadPointJa,
       "Work file item 7, \"hp3 1 2\" (point P3), lacks the three spaces before its "
       "coordinates.",
       kCadPointEn},
      {"point record missing",
       With(Failure::kPointRecordMissing, [](ErrorFacts& f) { f.recordTag = "hp3"; }),
       "作業ファイルに、指示点\u00a0P3（寸法線を引く位置、hp3）がありません。", kPickJa,
       "The work file has no record of point P3 (hp3, where the dimension line goes).", kPickEn},
      {"point without y",
       With(Failure::kPointNoY, [](ErrorFacts& f) { Item(f, 4, "hp1   5", "hp1"); }),
       "作業ファイルの項目\u00a04「hp1   5」（指示点\u00a0P1）に、y 座標がありません。",
       kCadPointJa, "Work file item 4, \"hp1   5\" (point P1), has no y coordinate.", kCadPointEn},
      {"point x not a number",
       With(Failure::kPointXNotNumber,
            [](ErrorFacts& f) {
              // Three spaces follow the tag, and the x coordinate is the letter "a".
              Item(f, 4, "hp2   a 5", "hp2");
              f.found = "a";
            }),
       "作業ファイルの項目\u00a04「hp2   a 5」（指示点\u00a0P2）で、x "
       "座標「a」が数値ではありません。",
       kCadPointJa,
       "In work file item 4, \"hp2   a 5\" (point P2), the x coordinate, \"a\", is not a number.",
       kCadPointEn},
      {"point y with a control character",
       With(Failure::kPointYNotNumber,
            [](ErrorFacts& f) {
              // Nine characters, the last being the control byte 0x01. Shown() writes that byte as
              // the four characters \x01, both in the item text and in `found`.
              Item(f, 6, std::string("hp4   1 \x01", 9).c_str(), "hp4");
              f.found = "\x01";
            }),
       "作業ファイルの項目\u00a06「hp4   1 \\x01」（指示点\u00a0P4）で、y 座標「\\x01」が数値では"
       "ありません。",
       kCadPointJa,
       "In work file item 6, \"hp4   1 \\x01\" (point P4), the y coordinate, \"\\x01\", is not a "
       "number.",
       kCadPointEn},
      {"number not finite", With(Failure::kNumberNotFinite, [](ErrorFacts&) {}),
       "座標、尺度またはコマンドの設定の値が大きすぎて、寸法を計算できません。",
       "点を指示し直すか、図面の尺度を確かめてください。解決しない場合は、CAD "
       "管理者に連絡してください。",
       "The coordinates, the scale or a value of the command's settings are too large to compute "
       "the dimension.",
       "Pick the points again or check the scale of the drawing. If that does not help, tell "
       "your CAD administrator."},
      {"record with a line end",
       With(Failure::kRecordHoldsLineEnd,
            [](ErrorFacts& f) {
              // The number of the output record, shown as 14 行目 in Japanese.
              f.record = 14;
              // The CR and LF at the end become \x0D\x0A in the sentence, because Shown() escapes
              // every code point below 0x20.
              f.recordText = "ch 1 2 0 1 \"+0.1\r\n";
            }),
       "作業ファイルに書き戻す 14\u00a0行目のレコード「ch 1 2 0 1 \"+0.1\\x0D\\x0A」に改行が"
       "含まれています。この改行は、コマンドの設定か公差表に書かれた文字に含まれています。",
       "このコマンドの設定と公差表の確認を、CAD 管理者に依頼してください。",
       "Output record 14, \"ch 1 2 0 1 \"+0.1\\x0D\\x0A\", would hold a line break: a text of the "
       "command's settings or of the tolerance table holds one.",
       "Ask your CAD administrator to check the settings of this command and the tolerance "
       "table."},
      {"table file missing",
       With(Failure::kFileCannotOpen,
            [](ErrorFacts& f) {
              // FileName strips everything up to the last backslash or slash, so only
              // "missing.tbl" is shown. No system message is given, so the reason comes from the
              // project's words for kNotFound.
              File(f, "C:\\d\\missing.tbl", FileRole::kToleranceTable, SystemCause::kNotFound);
            }),
       "公差表ファイル「missing.tbl」を開けません。指定されたファイルが見つかりません。",
       kTableNameJa,
       "Cannot open the tolerance table file \"missing.tbl\": No such file or directory.",
       kTableNameEn},
      {"work file missing",
       With(Failure::kFileCannotOpen,
            [](ErrorFacts& f) {
              // A forward-slash path is cut the same way, because find_last_of looks for both
              // separators.
              File(f, "/d/work.txt", FileRole::kWorkFile, SystemCause::kNotFound);
            }),
       "作業ファイル「work.txt」を開けません。指定されたファイルが見つかりません。",
       kWorkFileNameJa, "Cannot open the work file \"work.txt\": No such file or directory.",
       kWorkFileNameEn},
      {"table unreadable",
       With(Failure::kFileCannotRead,
            [](ErrorFacts& f) {
              // Code 23 stays out of the sentence because the cause is kDiskFault, not kOther.
              // That cause has no advice of its own, so the failure's kRunAgain advice applies.
              File(f, "t.tbl", FileRole::kToleranceTable, SystemCause::kDiskFault, 23);
            }),
       "公差表ファイル「t.tbl」を読み込めません。ディスクの読み書きでエラーが起きました。",
       kRunAgainJa, "Cannot read the tolerance table file \"t.tbl\": Input/output error.",
       kRunAgainEn},
      {"work file read-only",
       With(Failure::kFileCannotWrite,
            [](ErrorFacts& f) {
              // The code 0 passed here is removed on the next line.
              File(f, "w.txt", FileRole::kWorkFile, SystemCause::kReadOnly, 0);
              // No system code is set, which leaves the read-only cause to speak for itself.
              f.systemCode.reset();
            }),
       "作業ファイル「w.txt」に書き込めません。ファイルが読み取り専用になっています。",
       "読み取り専用になっている原因の確認を、CAD 管理者に依頼してください。",
       "Cannot write the work file \"w.txt\": the file is read-only.",
       "Ask your CAD administrator to find out why the file is read-only."},
      {"new file held by another program",
       With(Failure::kFileCannotWrite,
            [](ErrorFacts& f) {
              // FileRole::kNewFile gives the wording for the temporary file, and the advice
              // repeats its name ".dd0a1b".
              File(f, "C:\\d\\.dd0a1b", FileRole::kNewFile, SystemCause::kInUse);
            }),
       "作業ファイルを書き出し用の一時ファイル「.dd0a1b」に置き換えられません。"
       "ほかのプログラムがファイルを使用中です。",
       "ウイルス対策ソフトなどが書き出し用の一時ファイル「.dd0a1b」を調べている可能性があります。"
       "しばらく待ってから、もう一度実行してください。解決しない場合は、CAD "
       "管理者に連絡してください。",
       "Cannot put the new file \".dd0a1b\" that was to replace the work file in its place: in "
       "use by another program.",
       "A program such as a virus scanner may be examining the new file \".dd0a1b\" that was to "
       "replace the work file. Wait a moment and run the command again. If that does not help, "
       "tell your CAD administrator."},
      {"no new file beside the work file",
       With(Failure::kFileCannotCreateBeside,
            [](ErrorFacts& f) {
              // The cause kNameTaken decides the reason "the name is taken"; code 80 is not shown.
              File(f, "w.txt", FileRole::kWorkFile, SystemCause::kNameTaken, 80);
            }),
       "作業ファイル「w.txt」のフォルダに、一時ファイルを作成できません。同じ名前のファイルが"
       "すでにあります。",
       "そのフォルダに書き込めるか、CAD 管理者に確認を依頼してください。",
       "Cannot create a new file in the folder of the work file \"w.txt\": the name is taken.",
       "Ask your CAD administrator to check that the folder may be written."},
      {"no current directory",
       With(Failure::kNoCurrentDirectory,
            [](ErrorFacts& f) { f.cause = SystemCause::kUnencodableName; }),
       "作業フォルダを特定できません。フォルダ名に、システムの文字コードで表せない文字が含まれて"
       "います。",
       kDetailsJa,
       "The working folder cannot be found: its name has characters that the system's code page "
       "cannot hold.",
       kDetailsEn},
      {"table too large for memory",
       With(Failure::kFileOutOfMemory,
            [](ErrorFacts& f) {
              // The file is set directly without File(), so the cause and the system code keep
              // their defaults.
              f.file = "t.tbl";
              // The role alone chooses "tolerance table file" in the sentence.
              f.fileRole = FileRole::kToleranceTable;
            }),
       "公差表ファイル「t.tbl」を読み込むためのメモリが足りません。", kMemoryJa,
       "There is not enough memory to read the tolerance table file \"t.tbl\".", kMemoryEn},
      {"work file too large for memory",
       With(Failure::kWorkFileOutOfMemory,
            [](ErrorFacts& f) {
              // The same memory case for the work file, under a separate Failure value.
              f.file = "w.txt";
              // This role gives "work file" in place of "tolerance table file".
              f.fileRole = FileRole::kWorkFile;
            }),
       "作業ファイル「w.txt」を読み込むためのメモリが足りません。", kMemoryJa,
       "There is not enough memory to read the work file \"w.txt\".", kMemoryEn},
      {"work file that is a device",
       With(Failure::kFileNotPlain,
            [](ErrorFacts& f) {
              // The device name is what remains after the last backslash.
              File(f, "C:\\d\\COM1", FileRole::kWorkFile, SystemCause::kDevice, 0);
              // A device has no system code; the cause kDevice supplies the reason.
              f.systemCode.reset();
            }),
       "作業ファイル「COM1」を開けません。ディスク上のファイルではなく、デバイスです。",
       kWorkFileNameJa, "Cannot open the work file \"COM1\": a device, not a file on a disk.",
       kWorkFileNameEn},
      {"table that is a folder",
       With(Failure::kFileNotPlain,
            [](ErrorFacts& f) {
              // The last path component "tables" is shown as the name of the folder.
              File(f, "/d/tables", FileRole::kToleranceTable, SystemCause::kFolder, 0);
              // The cause kFolder supplies the reason, with no system code.
              f.systemCode.reset();
            }),
       "公差表ファイル「tables」を開けません。ファイルではなくフォルダです。", kTableNameJa,
       "Cannot open the tolerance table file \"tables\": a folder, not a file.", kTableNameEn},
  };
}

// The advice of a file error follows its cause where the cause says more
// than the failure: the work file written, or the table opened.
TEST(DescribeFailure, AdviceFollowsTheCause) {
  // The cause whose advice is checked.
  const struct {
    SystemCause cause;
    // The role changes the advice for kInUse: a spreadsheet for the table, "another program" for
    // the work file.
    FileRole role;
    // The expected advice in Japanese, with the file's name where the advice names it.
    const char* japanese;
    // The expected advice in English.
    const char* english;
  } kCases[] = {
      {SystemCause::kInUse, FileRole::kToleranceTable,
       "表計算ソフトなどで公差表ファイルを開いている場合は閉じて、しばらく待ってから、もう一度実行"
       "してください。解決しない場合は、CAD 管理者に連絡してください。",
       "If the tolerance table file is open in a spreadsheet or another program, close it; then "
       "wait a moment and run the command again. If that does not help, tell your CAD "
       "administrator."},
      {SystemCause::kInUse, FileRole::kWorkFile,
       "ほかのプログラムで作業ファイル「w.txt」を開いている場合は閉じて、しばらく待ってから、"
       "もう一度実行してください。解決しない場合は、CAD 管理者に連絡してください。",
       "If the work file \"w.txt\" is open in another program, close it; then wait a moment and "
       "run the command again. If that does not help, tell your CAD administrator."},
      {SystemCause::kDiskFull, FileRole::kWorkFile,
       "ディスクの空き容量を増やしてから、もう一度実行してください。解決しない場合は、CAD "
       "管理者に連絡してください。",
       "Free some space on the disk and run the command again. If that does not help, tell your "
       "CAD administrator."},
      {SystemCause::kNoAccess, FileRole::kWorkFile,
       "作業ファイル「w.txt」とそのフォルダのアクセス権の確認を、CAD 管理者に依頼してください。",
       "Ask your CAD administrator to check your access rights to the work file \"w.txt\" and "
       "its folder."},
      {SystemCause::kNotFound, FileRole::kWorkFile, kWorkFileNameJa, kWorkFileNameEn},
      {SystemCause::kNameTooLong, FileRole::kToleranceTable,
       "公差表ファイル「w.txt」を、パスの短いフォルダに置くよう、CAD 管理者に依頼してください。",
       "Ask your CAD administrator to keep the tolerance table file \"w.txt\" in a folder with a "
       "shorter path."},
      {SystemCause::kWriteProtected, FileRole::kWorkFile,
       "書き込みのできるドライブかどうか、CAD 管理者に確認を依頼してください。",
       "Ask your CAD administrator to check that the drive may be written."},
      // A cause without advice of its own: the failure's.
      {SystemCause::kDiskFault, FileRole::kWorkFile, kRunAgainJa, kRunAgainEn},
  };
  // Each cause is tried with kFileCannotWrite. The path "C:\\d\\w.txt" is shown as "w.txt", even
  // in the kNameTooLong case whose role is the tolerance table.
  for (const auto& c : kCases) {
    // The lambda captures by reference because it reads `c`, which changes on every pass of the
    // loop.
    const Error error = With(Failure::kFileCannotWrite,
                             [&](ErrorFacts& f) { File(f, "C:\\d\\w.txt", c.role, c.cause); });
    // The cause is streamed as a number, so a failure names the case that broke.
    EXPECT_EQ(DescribeFailure(error, ReportLanguage::kJapanese).todo, c.japanese)
        << static_cast<int>(c.cause);
    // The English advice must come from the same cause as the Japanese.
    EXPECT_EQ(DescribeFailure(error, ReportLanguage::kEnglish).todo, c.english)
        << static_cast<int>(c.cause);
  }
}

// Compares all four sentences of each case in the table, with no system message and no decoder.
TEST(DescribeFailure, SaysWhatWentWrongAndWhatToDoInBothLanguages) {
  // Cases() returns a new vector, which this loop reads by const reference.
  for (const Case& c : Cases()) {
    // Japanese is chosen by kJapanese alone; the result is not capitalized.
    const FailureSentences ja = DescribeFailure(c.error, ReportLanguage::kJapanese);
    // A failed expectation names the case.
    EXPECT_EQ(ja.what, c.japaneseWhat) << c.name;
    // The advice, checked on its own.
    EXPECT_EQ(ja.todo, c.japaneseTodo) << c.name;
    // The English sentences are capitalized, since a sentence may begin with a placeholder.
    const FailureSentences en = DescribeFailure(c.error, ReportLanguage::kEnglish);
    // English "what", such as "Parameter 5 ...".
    EXPECT_EQ(en.what, c.englishWhat) << c.name;
    // English advice.
    EXPECT_EQ(en.todo, c.englishTodo) << c.name;
  }
}

// Makes a new Failure added to kEveryFailure without a case in Cases() fail this test.
TEST(DescribeFailure, EveryFailureHasSentencesOfItsOwn) {
  // Every failure is in the table above.
  std::vector<Failure> seen;
  // Collects the failure of each case, repeats included.
  for (const Case& c : Cases()) seen.push_back(c.error.failure());
  // Each failure in kEveryFailure must be in `seen`.
  for (const Failure failure : kEveryFailure) {
    // The failure's number is streamed when it is missing.
    EXPECT_NE(std::find(seen.begin(), seen.end(), failure), seen.end())
        << static_cast<int>(failure);
  }
}

// A text kind that has no value is one the CAD does not define: the
// parameters may name the wrong one. A value that is there but is no
// number is the CAD's writing, and goes to the administrator as such.
TEST(DescribeFailure, TellsAMissingTextKindValueFromOneThatIsNoNumber) {
  // Which of the two failures is checked.
  const struct {
    Failure failure;
    // The item text as the work file holds it.
    const char* item;
    // The tag chooses 文字幅 or 文字間隔.
    const char* tag;
    // The expected Japanese "what".
    const char* what;
    // The expected Japanese advice: kKindsJa for a missing value, kHostJa for one that is no
    // number.
    const char* todo;
  } kCases[] = {
      {Failure::kItemNoValue, "hcw 3 x", "hcw",
       "作業ファイルの項目\u00a01「hcw 3 x」（文字幅）に、文字種\u00a05 の文字幅がありません。",
       kKindsJa},
      {Failure::kItemValueNotNumber, "hcw 3 x 5", "hcw",
       "作業ファイルの項目\u00a01「hcw 3 x 5」（文字幅）で、文字種\u00a02 "
       "の文字幅「x」が数値ではありません。",
       kHostJa},
      {Failure::kItemNoValue, "hcd 0.5", "hcd",
       "作業ファイルの項目\u00a01「hcd 0.5」（文字間隔）に、文字種\u00a05 "
       "の文字間隔がありません。",
       kKindsJa},
      {Failure::kItemValueNotNumber, "hcd 0.5 x", "hcd",
       "作業ファイルの項目\u00a01「hcd 0.5 x」（文字間隔）で、文字種\u00a02 "
       "の文字間隔「x」が数値ではありません。",
       kHostJa},
  };
  // Each row uses the same item number 1; only the tag, the text and the failure change.
  for (const auto& c : kCases) {
    // The lambda captures `c` by reference to read the current row.
    const Error error = With(c.failure, [&](ErrorFacts& f) {
      // Item number 1 becomes 項目 1 in the sentence.
      Item(f, 1, c.item, c.tag);
      // The missing value is placed at text kind 5, beyond the values of each item.
      if (c.failure == Failure::kItemNoValue) {
        // valuePosition 5, which is not shifted outside "hs", gives 文字種 5.
        f.valuePosition = 5;
      } else {
        // Position 2 holds the "x" in every item of this kind.
        f.valuePosition = 2;
        // `found` is the text that failed to parse as a number.
        f.found = "x";
      }
    });
    // Only the Japanese is checked here.
    const FailureSentences ja = DescribeFailure(error, ReportLanguage::kJapanese);
    // The item text tells the rows apart.
    EXPECT_EQ(ja.what, c.what) << c.item;
    // The advice is what separates the two failures.
    EXPECT_EQ(ja.todo, c.todo) << c.item;
  }
}

// Checks the two smallest counts, for which PassedParameters has sentences of their own.
TEST(DescribeFailure, SaysWhichParametersWerePassed) {
  // The positions count from 0: one parameter passed is position 0 alone.
  const auto what = [](std::size_t position, std::size_t count) {
    // Builds the error and keeps only the "what" sentence.
    return DescribeFailure(With(Failure::kParameterMissing,
                                [&](ErrorFacts& f) {
                                  // The name passed is empty, yet 「線色」 appears for position 1,
                                  // because NameText reads kParameterNames by position.
                                  Parameter(f, position, "", nullptr);
                                  // The count sets the parenthesis: 0 gives "none passed", 1 gives
                                  // "only 0".
                                  f.parameterCount = count;
                                }),
                           ReportLanguage::kJapanese)
        .what;
  };
  // Count 1: only position 0 was passed.
  EXPECT_EQ(what(1, 1),
            "このコマンドの設定に、パラメータ\u00a01「線色」がありません（渡されたのはパラメータ"
            "\u00a00 の 1 個だけです）。");
  // Count 0 with position 0: the missing parameter is the first one, and the sentence says that
  // none were passed.
  EXPECT_EQ(what(0, 0),
            "このコマンドの設定に、パラメータ\u00a00「作業ファイル名」がありません（パラメータは 1 "
            "つも渡されていません）。");
}

// The English counterpart, where the count picks among three sentences in the same way.
TEST(DescribeFailure, SaysInEnglishWhichParametersWerePassed) {
  const auto what = [](std::size_t position, std::size_t count) {
    // Builds the error for `position` and `count`.
    return DescribeFailure(With(Failure::kParameterMissing,
                                [&](ErrorFacts& f) {
                                  // The code name shows in English as "(lineColor)", also taken by
                                  // position from kParameterNames.
                                  Parameter(f, position, "lineColor", nullptr);
                                  // The count that PassedParameters reads.
                                  f.parameterCount = count;
                                }),
                           ReportLanguage::kEnglish)
        .what;
  };
  // One passed: "only parameter 0 was passed".
  EXPECT_EQ(what(1, 1),
            "The settings of this command lack parameter 1 (lineColor): only parameter 0 was "
            "passed.");
  // None passed: "no parameter was passed".
  EXPECT_EQ(what(1, 0),
            "The settings of this command lack parameter 1 (lineColor): no parameter was passed.");
}

// Checks that an empty switch text is called empty, not too short.
TEST(DescribeFailure, SaysAnEmptySwitchTextIsEmpty) {
  // The switch failure with an empty `found`.
  const Error error = With(Failure::kSwitchTextTooShort, [](ErrorFacts& f) {
    // Position 19 with "" sets `found` to an empty text.
    Parameter(f, 19, "upperDeviationArg", "");
    // "/U" makes {switchExample} give "/U+0.005", an upper deviation above the size.
    f.switchName = "/U";
  });
  // The example is checked in the expected sentence.
  EXPECT_EQ(DescribeFailure(error, ReportLanguage::kJapanese).what,
            "パラメータ\u00a019「上の許容差（/U）」が空です。先頭の 2 文字（通常は /U）に続けて、"
            "許容差の値を書きます（例：/U+0.005）。");
}

// Checks that a system message replaces the project's reason.
TEST(DescribeFailure, TakesTheSystemsOwnWordsForTheReason) {
  // kNotFound would otherwise give "No such file or directory".
  const Error error = With(Failure::kFileCannotOpen, [](ErrorFacts& f) {
    // The path has no folder, so the whole name "a.tbl" is shown.
    File(f, "a.tbl", FileRole::kToleranceTable, SystemCause::kNotFound);
  });
  // Reason() returns the message unchanged whenever it is not empty.
  EXPECT_EQ(
      DescribeFailure(error, ReportLanguage::kEnglish, "The system cannot find the file specified.")
          .what,
      "Cannot open the tolerance table file \"a.tbl\": The system cannot find the file "
      "specified.");
  // A cause the project has no words for is named by the system's code,
  // after the system's own words where it has some.
  const Error unknown = With(Failure::kFileCannotWrite, [](ErrorFacts& f) {
    // kOther with code 1784 is the only case in which {code} is filled.
    File(f, "w.txt", FileRole::kWorkFile, SystemCause::kOther, 1784);
  });
  // Without a message, the Japanese reason for kOther adds nothing and only the code follows.
  EXPECT_EQ(DescribeFailure(unknown, ReportLanguage::kJapanese).what,
            "作業ファイル「w.txt」に書き込めません。（システムエラー\u00a01784）");
  // With a message, the message comes first and the code follows it.
  EXPECT_EQ(
      DescribeFailure(unknown, ReportLanguage::kJapanese, "バッファーが無効です。").what,
      "作業ファイル「w.txt」に書き込めません。バッファーが無効です。（システムエラー\u00a01784）");
  // The English code text begins with a space and uses no-break spaces inside.
  EXPECT_EQ(DescribeFailure(unknown, ReportLanguage::kEnglish).what,
            "Cannot write the work file \"w.txt\": the system reported an error. "
            "(system\u00a0error\u00a01784)");
}

// Checks the 40-character limit of Shown() and the decoder.
TEST(DescribeFailure, ShortensLongTextsAndDecodesTheCodePage) {
  // The item text is 43 characters: "lg", forty digits and an "x".
  const Error error = With(Failure::kLayerNotDigit, [](ErrorFacts& f) {
    // Shown() keeps 40 code points, "lg" followed by 38 digits, and then adds "…".
    Item(f, 2, "lg0123456789012345678901234567890123456789x", "lg");
  });
  // The English sentence with the shortened item.
  EXPECT_EQ(DescribeFailure(error, ReportLanguage::kEnglish).what,
            "Work file item 2, \"lg01234567890123456789012345678901234567…\" (the current layer "
            "group), does not end with a digit.");
  // A decoder that stands for the code page: "@" is a character of it.
  const CodePageDecoder decode = [](std::string_view text) {
    // The decoder maps each "@" to 図 and copies every other byte.
    std::string out;
    // One character in, one or three bytes out.
    for (const char c : text) out += c == '@' ? std::string("図") : std::string(1, c);
    // The decoded text.
    return out;
  };
  // A path with "@" both in the folder and in the file name.
  const Error file = With(Failure::kFileCannotOpen, [](ErrorFacts& f) {
    // The decoder runs before the folder is removed, so the name is shown as "t図.tbl".
    File(f, "C:\\@\\t@.tbl", FileRole::kToleranceTable, SystemCause::kNotFound);
  });
  // The decoder is passed along with an empty system message.
  EXPECT_EQ(DescribeFailure(file, ReportLanguage::kJapanese, {}, decode).what,
            "公差表ファイル「t図.tbl」を開けません。指定されたファイルが見つかりません。");
}

// Checks the layout: outcome, a blank line, "what" and advice, a blank line, the heading, and then
// the report line with its trailing newlines removed.
TEST(FailureBoxText, PutsTheOutcomeFirstAndTheReportLineLast) {
  // Facts built by hand, because here the detail matters: it goes into the report line.
  ErrorFacts facts;
  // The folder holds non-ASCII characters; they appear in the report line but not in the
  // sentences.
  File(facts, "C:\\図面\\A-12\\missing.tbl", FileRole::kToleranceTable, SystemCause::kNotFound);
  // The error's detail, which appears in the Details part of the box.
  const Error error(Failure::kFileCannotOpen,
                    "cannot open \"C:\\図面\\A-12\\missing.tbl\": No such file or directory",
                    facts);
  // 42 columns, a Japanese character taking two; a closing 。 may hang
  // past them; a parameter's number and short name stay on one line, and
  // the path whole on a line of its own.
  EXPECT_EQ(
      FailureBoxText(error, ReportLanguage::kJapanese, "指定されたファイルが見つかりません。"),
      "エラーのため、寸法を記入できませんでした。\n"
      "図面は変更されていません。\n"
      "\n"
      "公差表ファイル「missing.tbl」を開けません。\n"
      "指定されたファイルが見つかりません。\n"
      "公差表ファイルの置き場所と\n"
      "パラメータ\u00a015「公差表ファイル名」の確認を、\n"
      "CAD 管理者に依頼してください。\n"
      "\n"
      "詳細：\n"
      "diadim: file error: cannot open\n"
      "\"C:\\図面\\A-12\\missing.tbl\": No such file\n"
      "or directory");
  // Without a system message, the English reason comes from the project's words for kNotFound.
  EXPECT_EQ(FailureBoxText(error, ReportLanguage::kEnglish),
            "The dimension could not be drawn because\n"
            "of an error. The drawing is unchanged.\n"
            "\n"
            "Cannot open the tolerance table file\n"
            "\"missing.tbl\": No such file or directory.\n"
            "Ask your CAD administrator to check the\n"
            "table file's folder and parameter 15\n"
            "(toleranceTableName).\n"
            "\n"
            "Details:\n"
            "diadim: file error: cannot open\n"
            "\"C:\\図面\\A-12\\missing.tbl\": No such file\n"
            "or directory");
}

}  // namespace
}  // namespace diadim
