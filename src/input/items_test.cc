/*
 * Checks the item rule on a table of small files, each parsed whole and again fed one byte per
 * AddPiece call, so that every state must carry across a piece boundary. It then checks where the
 * item limit refuses a file, and the facts an error carries. Only one case reads a real path, one
 * in a directory that is not there.
 */
#include "input/items.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "base/error.h"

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
  // Each case runs twice: whole, and in one-byte pieces, where a CR that ends one piece leaves
  // kAfterCR so that an LF in the next piece counts as the same line end.
  for (const auto& c : cases) {
    EXPECT_EQ(ParseItems(c.content, 50, "the work file"), c.items) << c.name;
    // A file arrives in pieces that may end anywhere, between CR and LF too.
    ItemReading reading{50, "the work file", {}, ItemState::kBetweenItems};
    for (const char byte : c.content) AddPiece(reading, std::string_view(&byte, 1));
    EXPECT_EQ(FinishItems(reading), c.items) << c.name << ", byte by byte";
  }
}

TEST(ParseItems, StopsBeyondTheLimit) {
  std::string fifty;
  // Fifty items "x", each ended by CR LF, fill the limit exactly; an extra CR LF then begins a
  // fifty-first, empty item, which BeginItem refuses.
  for (int i = 0; i < 50; ++i) fifty += "x\r\n";
  EXPECT_EQ(ParseItems(fifty, 50, "the work file").size(), 50u);
  try {
    ParseItems(fifty + "\r\n", 50, "the work file");
    FAIL();
  } catch (const Error& error) {
    EXPECT_EQ(error.kind(), ErrorKind::kOutOfRange);
    EXPECT_STREQ(error.what(), "the work file holds more than 50 items");
  }
  // Refused at the first byte of the item too many, before its end.
  ItemReading reading{50, "the work file", {}, ItemState::kBetweenItems};
  AddPiece(reading, fifty);
  // After the fifty items the state is between items, so the first byte of this piece calls
  // BeginItem and throws before "x" is stored.
  EXPECT_THROW(AddPiece(reading, "x"), Error);
}

TEST(ReadItems, NamesTheFileItsRoleAndTheSystemsReason) {
  const std::string path = "/nonexistent-directory/t.tbl";
  try {
    // The platform layer's error for the missing path carries the path; ReadItems fills in the
    // role.
    ReadItems(path, 10, "the tolerance table");
    ADD_FAILURE() << "no error";
  } catch (const Error& error) {
    EXPECT_EQ(error.failure(), Failure::kFileCannotOpen);
    EXPECT_EQ(error.facts().file, path);
    EXPECT_EQ(error.facts().fileRole, FileRole::kToleranceTable);
    EXPECT_EQ(error.facts().systemCode, ENOENT);
    EXPECT_EQ(error.facts().cause, SystemCause::kNotFound);
  }
  try {
    // The third item begins at "c" and goes past the limit of 2.
    ParseItems("a,b,c", 2, "the work file");
    ADD_FAILURE() << "no error";
  } catch (const Error& error) {
    EXPECT_EQ(error.failure(), Failure::kWorkFileTooManyItems);
    EXPECT_EQ(error.facts().limit, 2u);
  }
}

}  // namespace
}  // namespace diadim
