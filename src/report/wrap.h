// The line wrapper of the message box: a text broken into lines that a
// message box shows without wrapping them again, where a reader of either
// language expects a break.
//
//   WrapForBox("公差表ファイル「missing.tbl」を開けません。…")
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace diadim {

// The widest line of the box, in columns: a character of the East Asian
// scripts (a full-width character) takes two. A message box shows about
// 44 columns of its font before it wraps a line itself, which would break
// the box's own lines once more.
inline constexpr std::size_t kBoxColumns = 42;

// `text` (UTF-8) broken into lines of at most `columns` columns: after
// blanks, after a Japanese phrase (where hiragana meets another character),
// inside a Japanese word only where no phrase ends within reach (never
// before a closing mark or after an opening one), after a path separator,
// and within a Latin word only when it is wider than a line. Existing line
// ends stay.
std::string WrapForBox(std::string_view text, std::size_t columns = kBoxColumns);

}  // namespace diadim
