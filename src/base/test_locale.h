// For the unit tests: a fixture that runs each test under a locale of its
// choosing and gives the process its previous one back afterwards, so the
// order of tests does not matter.
//
//   class CodePageTest : public LocaleTest {};
//   TEST_F(CodePageTest, ...) { if (!Use("ja_JP.WINDOWS-31J")) GTEST_SKIP(); ... }
#pragma once

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace diadim {

class LocaleTest : public ::testing::Test {
 protected:
  void SetUp() override { saved_ = std::setlocale(LC_CTYPE, nullptr); }
  void TearDown() override { std::setlocale(LC_CTYPE, saved_.c_str()); }

  // Switches to `locale`; false when the system does not have it.
  static bool Use(const char* locale) { return std::setlocale(LC_CTYPE, locale) != nullptr; }

 private:
  std::string saved_;
};

}  // namespace diadim
