#include "report/wrap.h"

#include <gtest/gtest.h>

namespace diadim {
namespace {

TEST(WrapForBox, BreaksWhereAReaderExpects) {
  const struct {
    const char* name;
    const char* text;
    std::size_t columns;
    const char* wrapped;
  } kCases[] = {
      {"at a blank", "aaa bbb ccc", 7, "aaa bbb\nccc"},
      {"blanks at the break are dropped", "aaa   bbb", 4, "aaa\nbbb"},
      {"between Japanese characters", "あいうえお", 6, "あいう\nえお"},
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
  for (const auto& c : kCases) EXPECT_EQ(WrapForBox(c.text, c.columns), c.wrapped) << c.name;
}

}  // namespace
}  // namespace diadim
