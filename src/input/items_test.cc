#include "input/items.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "base/error.h"
#include "tests/support/test_support.h"

namespace diadim {
namespace {

TEST(ParseItems, FollowsTheItemRule) {
  const struct {
    const char* name;
    std::string content;
    Items items;
  } cases[] = {
      {"comma and line end", "a,b\r\nc\n", {"a", "b", "c"}},
      {"comma before line end", "a,\r\n", {"a", ""}},
      {"comma at end of file", "a,", {"a"}},
      {"last line without line end", "a\nb", {"a", "b"}},
      {"blank line", "a\n\nb\n", {"a", "", "b"}},
      {"lone CR", "a\rb\r", {"a", "b"}},
      {"CR CR LF", "a\r\r\n", {"a", ""}},
      {"leading blanks skipped", "  \thp1   1 2\n", {"hp1   1 2"}},
      {"trailing blanks kept", "lg3  \n", {"lg3  "}},
      {"inner spaces kept", "hs 1 2 3\n", {"hs 1 2 3"}},
      {"quoted with comma", "\"a,b\",c\n", {"a,b", "c"}},
      {"quoted across line end", "\"a\r\nb\"\r\nc\n", {"a\r\nb", "c"}},
      {"after closing quote dropped", "\"a\"xyz,b\n", {"a", "b"}},
      {"unterminated quote", "\"abc,d\n", {"abc,d\n"}},
      {"quote inside item", "a\"b,c\n", {"a\"b", "c"}},
      {"NUL byte", std::string("a\0b\n", 4), {std::string("a\0b", 3)}},
      {"empty file", "", {}},
      {"blanks at end of file", "a\n  ", {"a", ""}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ParseItems(c.content, 50, FileRole::kWorkFile), c.items) << c.name;
    // A file arrives in pieces that may end anywhere, between CR and LF too.
    ItemReading reading{50, FileRole::kWorkFile, {}, ItemState::kBetweenItems};
    for (const char byte : c.content) AddPiece(reading, std::string_view(&byte, 1));
    EXPECT_EQ(FinishItems(reading), c.items) << c.name << ", byte by byte";
  }
}

TEST(ParseItems, StopsBeyondTheLimit) {
  std::string fifty;
  for (int i = 0; i < 50; ++i) fifty += "x\r\n";
  EXPECT_EQ(ParseItems(fifty, 50, FileRole::kWorkFile).size(), 50u);
  // Each file by its own failure and name.
  const struct {
    FileRole role;
    Failure failure;
    const char* report;
  } cases[] = {
      {FileRole::kWorkFile, Failure::kWorkFileTooManyItems,
       "the work file holds more than 50 items"},
      {FileRole::kToleranceTable, Failure::kTableTooManyItems,
       "the tolerance table holds more than 50 items"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.report);
    if (const auto error =
            ExpectFailure(c.failure, [&] { ParseItems(fifty + "\r\n", 50, c.role); })) {
      EXPECT_EQ(error->kind(), ErrorKind::kOutOfRange);
      EXPECT_STREQ(error->what(), c.report);
      EXPECT_EQ(error->facts().limit, 50u);
    }
  }
  // Refused at the first byte of the item too many, before its end.
  ItemReading reading{50, FileRole::kWorkFile, {}, ItemState::kBetweenItems};
  AddPiece(reading, fifty);
  ExpectFailure(Failure::kWorkFileTooManyItems, [&] { AddPiece(reading, "x"); });
}

TEST(ReadItems, NamesTheFileItsRoleAndTheSystemsReason) {
  const std::string path = "/nonexistent-directory/t.tbl";
  for (const FileRole role : {FileRole::kWorkFile, FileRole::kToleranceTable}) {
    SCOPED_TRACE(static_cast<int>(role));
    if (const auto error =
            ExpectFailure(Failure::kFileCannotOpen, [&] { ReadItems(path, 10, role); })) {
      EXPECT_EQ(error->facts().file, path);
      EXPECT_EQ(error->facts().fileRole, role);
      EXPECT_EQ(error->facts().systemCode, ENOENT);
      EXPECT_EQ(error->facts().cause, SystemCause::kNotFound);
    }
  }
}

}  // namespace
}  // namespace diadim
