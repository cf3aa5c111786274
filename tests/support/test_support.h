// What the unit tests share: a fixture that runs a test under a locale of
// its choosing and the macro that switches to it or skips, the code page
// 932 bytes that tests write their texts with, and ExpectFailure for a call
// that must fail with a given failure. Kept outside src/, so that no
// product folder includes the test framework.
//
//   class CountTest : public LocaleTest {};
//   TEST_F(CountTest, CountsADoubleByteCharacterAsOne) {
//     USE_LOCALE_OR_SKIP(kCodePage932Locale);
//     EXPECT_EQ(CountCharacters(Cat({kPhi, "20"})), 3u);
//   }
//
//   if (const auto error = ExpectFailure(Failure::kParameterNotNumber,
//                                        [] { ParseRunParameters(text); })) {
//     EXPECT_EQ(error->facts().parameter, 5u);
//   }
#pragma once

#include <gtest/gtest.h>

#include <clocale>
#include <cstddef>
#include <initializer_list>
#include <optional>
#include <source_location>
#include <string>
#include <string_view>
#include <utility>

#include "base/error.h"

namespace diadim {

// The locales of the two code pages that diadim decodes itself. The test
// command installs them first (scripts/setup-locales.sh).
inline constexpr const char* kCodePage932Locale = "ja_JP.WINDOWS-31J";
inline constexpr const char* kUtf8Locale = "C.UTF-8";

// Runs each test under the locale it switches to (USE_LOCALE_OR_SKIP) and
// gives the process its previous one back afterwards, also when the test
// fails or throws, so that the order of the tests does not matter.
class LocaleTest : public ::testing::Test {
 protected:
  void SetUp() override { saved_ = std::setlocale(LC_CTYPE, nullptr); }
  void TearDown() override { std::setlocale(LC_CTYPE, saved_.c_str()); }

  // Switches to `locale`; false when the system does not have it.
  static bool Use(const char* locale) { return std::setlocale(LC_CTYPE, locale) != nullptr; }

 private:
  std::string saved_;
};

// In a test of a LocaleTest, or in its SetUp: switches to `locale`, or ends
// the test as skipped where the system lacks it (a bare build whose
// machine never ran the setup script). A macro, since only a return from
// the test itself ends it.
#define USE_LOCALE_OR_SKIP(locale)                                                          \
  do {                                                                                      \
    if (!Use(locale)) {                                                                     \
      GTEST_SKIP() << "locale " << (locale) << " is missing; run scripts/setup-locales.sh " \
                   << "as root";                                                            \
    }                                                                                       \
  } while (false)

// Every test under code page 932, the host's code page.
class CodePage932Test : public LocaleTest {
 protected:
  void SetUp() override {
    LocaleTest::SetUp();
    USE_LOCALE_OR_SKIP(kCodePage932Locale);
  }
};

// Code page 932 bytes of characters that the tests write texts with.
inline constexpr char kPhi[] = "\x83\xD3";        // U+03C6, the host's diameter symbol
inline constexpr char kOmote[] = "\x95\x5C";      // U+8868
inline constexpr char kPlusMinus[] = "\x81\x7D";  // U+00B1
// Read alone, the trail byte of kPhi is a half-width kana and that of
// kOmote is '\': a text of them shows whether a function decodes it from
// its start.

// The pieces joined; a piece may hold NUL bytes ("a\0b"sv).
inline std::string Cat(std::initializer_list<std::string_view> pieces) {
  std::string text;
  for (const std::string_view piece : pieces) text += piece;
  return text;
}

inline std::string Repeat(std::string_view piece, std::size_t count) {
  std::string text;
  text.reserve(piece.size() * count);
  for (std::size_t i = 0; i < count; ++i) text += piece;
  return text;
}

// A text as hex bytes ("83 D3 32"), so that a failure shows which bytes
// differ.
inline std::string Hex(std::string_view text) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string hex;
  for (const unsigned char byte : text) {
    if (!hex.empty()) hex += ' ';
    hex += kDigits[byte >> 4];
    hex += kDigits[byte & 0xF];
  }
  return hex;
}

// The name of a failure as the list of failures spells it, for messages.
inline const char* FailureName(Failure failure) {
  switch (failure) {
#define DIADIM_FAILURE_CASE(name, kind) \
  case Failure::name:                   \
    return #name;
    DIADIM_FAILURES(DIADIM_FAILURE_CASE)
#undef DIADIM_FAILURE_CASE
  }
  return "an unknown failure";
}

namespace test_support_detail {

inline bool Is(const Error& error, Failure failure) { return error.failure() == failure; }
inline bool Is(const Error& error, ErrorKind kind) { return error.kind() == kind; }
inline std::string Name(Failure failure) { return FailureName(failure); }
inline std::string Name(ErrorKind kind) {
  return std::string("a failure of kind ") + ErrorKindName(kind);
}

template <class Expected, class Action>
std::optional<Error> ExpectFailure(Expected expected, Action&& action,
                                   const std::source_location& where) {
  try {
    std::forward<Action>(action)();
  } catch (const Error& error) {
    if (Is(error, expected)) return error;
    ADD_FAILURE_AT(where.file_name(), static_cast<int>(where.line()))
        << "expected " << Name(expected) << ", got " << FailureName(error.failure()) << " ("
        << ErrorKindName(error.kind()) << "): " << error.what();
    return std::nullopt;
  }
  ADD_FAILURE_AT(where.file_name(), static_cast<int>(where.line()))
      << "expected " << Name(expected) << ", got no error";
  return std::nullopt;
}

}  // namespace test_support_detail

// Runs `action`, which must throw the Error of `failure`, and returns that
// error for the test to check its facts and its detail. When `action`
// throws no Error, or another failure's, the test fails at the caller's
// line and nothing is returned.
template <class Action>
std::optional<Error> ExpectFailure(Failure failure, Action&& action,
                                   std::source_location where = std::source_location::current()) {
  return test_support_detail::ExpectFailure(failure, std::forward<Action>(action), where);
}

// The same for any failure of `kind`, where the kind is what counts (the
// exit status).
template <class Action>
std::optional<Error> ExpectFailure(ErrorKind kind, Action&& action,
                                   std::source_location where = std::source_location::current()) {
  return test_support_detail::ExpectFailure(kind, std::forward<Action>(action), where);
}

}  // namespace diadim
