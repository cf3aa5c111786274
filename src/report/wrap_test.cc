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
      {"a full stop hangs past the line", "あいう。え", 6, "あいう。\nえ"},
      {"never after an opening mark", "あい「う」", 6, "あい\n「う」"},
      {"a katakana word stays whole", "のサイズ", 6, "の\nサイズ"},
      {"a katakana word wider than a line", "サイズサイズ", 6, "サイズ\nサイズ"},
      {"after a path separator", "C:\\folder\\file.tbl", 12, "C:\\folder\\\nfile.tbl"},
      {"a path whole on a line of its own", "open C:\\a\\b.tbl now", 14, "open\nC:\\a\\b.tbl now"},
      {"within a word wider than a line", "abcdefghij", 4, "abcd\nefgh\nij"},
      {"line ends stay", "a\n\nb", 10, "a\n\nb"},
  };
  for (const auto& c : kCases) EXPECT_EQ(WrapForBox(c.text, c.columns), c.wrapped) << c.name;
}

}  // namespace
}  // namespace diadim
