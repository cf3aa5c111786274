/*
 * Checks WordingOf's neighbour, WrapForBox, against a table of cases. Each case gives a text, a
 * width in columns and the exact wrapped result, with lines joined by "\n". A full-width character
 * takes two columns. For example, "あいうえお" at 6 columns fits three kana (6 columns) on the first
 * line and breaks before え.
 */
#include "report/wrap.h"

#include <gtest/gtest.h>

namespace diadim {
namespace {

TEST(WrapForBox, BreaksWhereAReaderExpects) {
  const struct {
    const char* name;
    const char* text;
    // The width counts two columns for each full-width character, so 6 columns holds three kana or
    // six Latin letters.
    std::size_t columns;
    // The result leaves out the blanks at each break, and keeps a full stop that hangs past the
    // width on the line it ends.
    const char* wrapped;
  } kCases[] = {
      {"at a blank", "aaa bbb ccc", 7, "aaa bbb\nccc"},
      {"blanks at the break are dropped", "aaa   bbb", 4, "aaa\nbbb"},
      {"between Japanese characters", "あいうえお", 6, "あいう\nえお"},
      // A phrase ends where hiragana meets anything else; a word of two
      // kanji (依頼, 数値) breaks only where no such place is.
      {"after a phrase, not inside 依頼", "修正を依頼してください。", 8,
       "修正を\n依頼して\nください。"},
      {"after a phrase, not inside 数値", "全角の数値は半角で", 8, "全角の\n数値は\n半角で"},
      {"not inside 下の許容差", "当てはまる H7 の行）に、下の許容差がありません。", 30,
       "当てはまる H7 の行）に、\n下の許容差がありません。"},
      {"not inside CAD 管理者", "確認を、CAD 管理者に依頼", 16, "確認を、\nCAD 管理者に依頼"},
      {"a path at its separator, not between its kanji", "C:\\tests\\図面\\missing.tbl", 16,
       "C:\\tests\\図面\\\nmissing.tbl"},
      {"after a quotation and its particle", "「寸法補助線」がありません", 16,
       "「寸法補助線」が\nありません"},
      {"never before a closing mark", "あいう」え", 6, "あい\nう」え"},
      {"a full stop hangs past the line", "あいう。えお", 6, "あいう。\nえお"},
      {"never after an opening mark", "あい「う」", 6, "あい\n「う」"},
      {"a katakana word stays whole", "のサイズ", 6, "の\nサイズ"},
      {"a katakana word wider than a line", "サイズサイズ", 6, "サイズ\nサイズ"},
      {"after a path separator", "C:\\folder\\file.tbl", 12, "C:\\folder\\\nfile.tbl"},
      {"a path whole on a line of its own", "open C:\\a\\b.tbl now", 14, "open\nC:\\a\\b.tbl now"},
      {"within a word wider than a line", "abcdefghij", 4, "abcd\nefgh\nij"},
      {"line ends stay", "a\n\nb", 10, "a\n\nb"},
      {"no line of one character and its full stop", "あいうえお。", 8, "あいう\nえお。"},
      {"a short name in corner brackets stays whole", "ああ「寸法補助線」です", 16,
       "ああ\n「寸法補助線」\nです"},
      {"a switch in parentheses is no path", "ああ（通常は /D）に続けて", 20,
       "ああ（通常は /D）に\n続けて"},
      {"a short remark in parentheses stays whole", "ああいう（通常は /D）に", 16,
       "ああいう\n（通常は /D）に"},
      {"a longer quotation breaks inside", "ああ「あいうえおかきくけこさしす」", 16,
       "ああ「あいうえお\nかきくけこさ\nしす」"},
  };
  // The case name goes with each failure, so the case that broke can be found.
  for (const auto& c : kCases) EXPECT_EQ(WrapForBox(c.text, c.columns), c.wrapped) << c.name;
}

}  // namespace
}  // namespace diadim
