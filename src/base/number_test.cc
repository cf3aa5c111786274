#include "base/number.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "base/error.h"

namespace diadim {
namespace {

TEST(ParseNumber, AcceptsPlainAndExponentSpellings) {
  const struct {
    const char* text;
    double value;
  } cases[] = {
      {"0", 0},   {"20", 20},     {"-0.5", -0.5}, {"+3", 3},      {".5", 0.5},
      {"5.", 5},  {"5.25", 5.25}, {"1e3", 1000},  {"1E-2", 0.01}, {"-2.5e+1", -25},
      {"007", 7}, {"1e-400", 0},  {"0.1", 0.1},
  };
  for (const auto& c : cases) {
    const auto value = ParseNumber(c.text);
    ASSERT_TRUE(value.has_value()) << c.text;
    EXPECT_EQ(*value, c.value) << c.text;
  }
  EXPECT_EQ(*ParseNumber("1e-320"), 1e-320);  // a subnormal, as the conversion gives it
  EXPECT_TRUE(std::signbit(*ParseNumber("-1e-400")));
}

TEST(ParseNumber, RejectsEverythingElse) {
  for (const char* text :
       {"",    " 1",   "1 ",  "+",   "-",   ".",     "e5",  "1e",    "1e+",    "nan",
        "inf", "0x10", "1,5", "1d3", "--1", "1.2.3", "\t1", "1e400", "-1e400", "１"}) {
    EXPECT_FALSE(ParseNumber(text).has_value()) << text;
  }
}

// The decision between too large and too small holds for spellings of any
// length and any exponent; the value of one in range is the one its
// decimal stands for.
TEST(ParseNumber, DecidesTheRangeForAnyLengthAndExponent) {
  const std::string million(1000000, '0');
  const std::string twoMillion(2000000, '0');
  const struct {
    const char* name;
    std::string text;
    std::optional<double> value;  // nullopt: beyond the range of a double
  } cases[] = {
      {"1e400 in 1,000,400 digits", "1" + million + std::string(399, '0') + "e-1000000",
       std::nullopt},
      {"1e-1000000 after two million zeros", "0." + twoMillion + "1e1000001", 0},
      {"1 after two million zeros", "0." + twoMillion + "1e2000001", 1},
      {"2.5 with a million-digit fraction", "2.5" + million, 2.5},
      {"1 with a million zeros and their exponent", "1" + million + "e-1000000", 1},
      {"1e400 with a long exponent", "1e" + million + "400", std::nullopt},
      {"1e-400 with a long exponent", "1e-" + million + "400", 0},
      {"exponent beyond every counter", "1e99999999999999999999999", std::nullopt},
      {"zero with such an exponent", "0.0e99999999999999999999999", 0},
      {"negative exponent beyond every counter", "-1e-99999999999999999999999", -0.0},
      {"a huge exponent outweighed by zeros", "0." + million + "1e1000000", 0.1},
      // The first significant digit after the point: the zeros before it
      // count, those after it do not.
      {"1e396 written after the point", "0.0001e400", std::nullopt},
      {"1e396 with zeros after its digits", "0.000100e400", std::nullopt},
      {"1e309 after ten zeros", "0.00000000001e320", std::nullopt},
      {"1e-401 with zeros after its digits", "0.1000e-400", 0},
      {"0.1e-300 written with a thousand zeros", "0." + std::string(1000, '0') + "1e-300", 0},
      {"1e99 written with four hundred zeros", "0." + std::string(400, '0') + "1e500", 1e99},
      {"a large value, digits beyond the point",
       "17976931348623157" + std::string(292, '0') + "." + million,
       std::numeric_limits<double>::max()},
  };
  for (const auto& c : cases) {
    const auto value = ParseNumber(c.text);
    EXPECT_EQ(value.has_value(), c.value.has_value()) << c.name;
    if (!value || !c.value) continue;
    EXPECT_EQ(*value, *c.value) << c.name;
    EXPECT_EQ(std::signbit(*value), std::signbit(*c.value)) << c.name;
  }
}

// Plain decimals of up to 15 significant digits are read in a shorter way
// than the rest; both must give the correctly rounded value, as from_chars
// does: digits on either side of the point, leading and trailing zeros,
// signs, and the lengths on both sides of the limits of that way.
TEST(ParseNumber, ReadsPlainDecimalsAsTheCorrectlyRoundedValue) {
  std::mt19937_64 random(12122026);
  for (int i = 0; i < 300000; ++i) {
    std::string text = random() % 4 == 0 ? "-" : "";
    const int before = static_cast<int>(random() % 18), after = static_cast<int>(random() % 26);
    for (int k = 0; k < before; ++k) text += static_cast<char>('0' + random() % 10);
    if (after > 0 || before == 0) text += '.';
    for (int k = 0; k < after; ++k) text += static_cast<char>('0' + random() % 10);
    if (before == 0 && after == 0) text += '0';
    double expected = 0;
    std::from_chars(text.data(), text.data() + text.size(), expected);
    const auto value = ParseNumber(text);
    ASSERT_TRUE(value) << text;
    ASSERT_EQ(std::bit_cast<std::uint64_t>(*value), std::bit_cast<std::uint64_t>(expected)) << text;
  }
}

TEST(RequireNumber, ThrowsTypeMismatchNamingThePlace) {
  EXPECT_EQ(RequireNumber(
                "2.5", Failure::kParameterNotNumber, [] { return "unused"; },
                [] { return ErrorFacts{}; }),
            2.5);
  ErrorFacts facts;
  facts.parameter = 5;
  try {
    RequireNumber(
        "abc", Failure::kParameterNotNumber, [] { return "parameter 5 (extensionGap)"; },
        [&] { return facts; });
    FAIL();
  } catch (const Error& error) {
    EXPECT_EQ(error.kind(), ErrorKind::kTypeMismatch);
    EXPECT_EQ(error.failure(), Failure::kParameterNotNumber);
    EXPECT_EQ(error.facts().parameter, 5u);
    EXPECT_EQ(error.facts().found, "abc");
    EXPECT_STREQ(error.what(), "parameter 5 (extensionGap): \"abc\" is not a number");
  }
}

TEST(WholeNumber, TruncatesTowardMinusInfinity) {
  EXPECT_EQ(WholeNumber(1.9), 1);
  EXPECT_EQ(WholeNumber(-0.5), -1);
  EXPECT_EQ(WholeNumber(3), 3);
  EXPECT_EQ(WholeNumber(1e300), 1e300);
}

TEST(FormatNumber, WritesFifteenSignificantDigitsInFixedNotation) {
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {20, "20"},
      {20.5, "20.5"},
      {0.5, "0.5"},
      {-0.25, "-0.25"},
      {1.0 / 3, "0.333333333333333"},
      {0.1 + 0.2, "0.3"},
      {1e-20, "0.00000000000000000001"},
      {1e20, "100000000000000000000"},
      {-0.0, "0"},
      {9.99999999999999999, "10"},
      {999999999999999.9, "1000000000000000"},
      {123456.7890123456789, "123456.789012346"},
      {29.223542877562, "29.223542877562"},
      {37.1022225177, "37.1022225177"},
      {-2.8977774823, "-2.8977774823"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatNumber(c.value, "value"), c.text) << c.text;
  // A subnormal: its first digit stands at the 321st decimal place.
  EXPECT_EQ(FormatNumber(1e-320, "value"), "0." + std::string(320, '0') + "999988867182683");
}

// The number-to-text rule spelled out with the standard library's
// correctly rounded conversion to 15 significant digits, for comparison.
std::string FifteenDigitsByConversion(double value) {
  char buffer[64];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 14);
  const std::string text(buffer, result.ptr);
  const std::size_t e = text.find('e');
  const bool negative = text[0] == '-';
  std::string digits;
  for (std::size_t i = negative ? 1 : 0; i < e; ++i) {
    if (text[i] != '.') digits += text[i];
  }
  while (!digits.empty() && digits.back() == '0') digits.pop_back();
  if (digits.empty()) return "0";
  const int exponent = std::stoi(text.substr(e + 1));
  const int n = static_cast<int>(digits.size());
  std::string out = negative ? "-" : "";
  if (exponent < 0) return out + "0." + std::string(-exponent - 1, '0') + digits;
  if (exponent + 1 >= n) return out + digits + std::string(exponent + 1 - n, '0');
  return out + digits.substr(0, exponent + 1) + "." + digits.substr(exponent + 1);
}

// FormatNumber rounds in exact integer arithmetic where it can; every kind
// of double must come out as the correctly rounded conversion gives it:
// any bit pattern, decimal fractions as drawings hold them, exact halves at
// the 16th digit (which go to the even neighbour), and the neighbours of
// powers of ten, where the first digit's place changes.
TEST(FormatNumber, AgreesWithTheCorrectlyRoundedConversion) {
  std::mt19937_64 random(20261212);
  std::vector<double> values;
  for (int i = 0; i < 200000; ++i) {
    const double value = std::bit_cast<double>(random());
    if (std::isfinite(value)) values.push_back(value);
  }
  for (int i = 0; i < 200000; ++i) {
    const auto whole = static_cast<double>(random() % 100000000000);
    values.push_back(whole / std::pow(10.0, static_cast<int>(random() % 30)));
    values.push_back(whole * std::pow(2.0, static_cast<int>(random() % 120) - 80));
  }
  for (int i = 0; i < 100000; ++i) {
    // n + 1/2 for 15-digit n: a tie that rounds to the even neighbour.
    const auto n = static_cast<double>(100000000000000 + random() % 900000000000000);
    values.push_back(n + 0.5);
    values.push_back((n + 0.5) / 1024);
    values.push_back((n + 0.5) * 1024);
  }
  for (int exponent = -30; exponent <= 40; ++exponent) {
    const double power = std::pow(10.0, exponent);
    double below = power, above = power;
    for (int step = 0; step < 50; ++step) {
      below = std::nextafter(below, 0.0);
      above = std::nextafter(above, HUGE_VAL);
      values.insert(values.end(), {below, power, above, power * (1 - 5e-16), power * (1 + 5e-16)});
    }
  }
  values.insert(values.end(),
                {std::numeric_limits<double>::max(), std::numeric_limits<double>::min(),
                 std::numeric_limits<double>::denorm_min(), 999999999999999.5, 99999999999999.95,
                 0.1, 1e-7, 9.999999999999995e-8});
  for (const double value : values) {
    for (const double signed_value : {value, -value}) {
      ASSERT_EQ(FormatNumber(signed_value, "value"), FifteenDigitsByConversion(signed_value))
          << std::hexfloat << signed_value;
    }
  }
}

TEST(FormatNumber, RefusesNumbersThatAreNotFinite) {
  for (double value :
       {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
        std::numeric_limits<double>::quiet_NaN()}) {
    try {
      FormatNumber(value, "the dimension line");
      FAIL();
    } catch (const Error& error) {
      EXPECT_EQ(error.kind(), ErrorKind::kOutOfRange);
      EXPECT_EQ(std::string(error.what()).rfind("the dimension line: ", 0), 0u) << error.what();
    }
  }
}

TEST(RoundToPlaces, RoundsTheDecimalHalfToEven) {
  const struct {
    double value;
    double places;
    const char* text;
  } cases[] = {
      {20, 2, "20"},
      {20.46, 1, "20.5"},
      {2.5, 0, "2"},
      {3.5, 0, "4"},
      {0.5, 1, "0.5"},
      {0.125, 2, "0.12"},
      {0.375, 2, "0.38"},
      {2.675, 2, "2.68"},
      {9.96, 1, "10"},
      {99.5, 0, "100"},
      {0.4, 0, "0"},
      {0.5, 0, "0"},
      {0.51, 0, "1"},
      {0.05, 0, "0"},
      {1.5, 0, "2"},
      {0.0049, 2, "0"},
      {0.005, 2, "0"},
      {0.0051, 2, "0.01"},
      {0.015, 2, "0.02"},
      {40, 0, "40"},
      {1.0 / 3, 1e9, "0.333333333333333"},
      {1.0 / 3, 1e300, "0.333333333333333"},
      {123.456, 20, "123.456"},
      {0, 3, "0"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RoundToPlaces(c.value, c.places, "value"), c.text) << c.value << " to " << c.places;
  }
}

TEST(ExactDecimal, SubtractsTheDecimalsThatTheHostWrote) {
  const struct {
    double a, b;
    const char* exact;    // a - b of the 15-digit decimals
    const char* rounded;  // that to 15 significant digits
  } cases[] = {
      {34.2, 4.2, "30", "30"},
      {-4461.995, -4542, "80.005", "80.005"},
      {0.3, 0.1, "0.2", "0.2"},
      {1, 1, "0", "0"},
      {-1.5, 2.25, "-3.75", "-3.75"},
      {2.25, -1.5, "3.75", "3.75"},
      {0, -0.0, "0", "0"},
      {100, 0.001, "99.999", "99.999"},
      {0.001, 100, "-99.999", "-99.999"},
      {9.99, -0.01, "10", "10"},  // a carry into a new first digit
      {1e-5, 1e-21, "0.000009999999999999999", "0.00001"},
      {123456789012345, 0.000123456789012345, "123456789012344.999876543210987655",
       "123456789012345"},
      {1e20, 1, "99999999999999999999", "100000000000000000000"},
      {0.123456789012345, 0.123456789012344, "0.000000000000001", "0.000000000000001"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.a) + " - " + std::to_string(c.b));
    const ExactDecimal exact = Subtract(DecimalOf(c.a), DecimalOf(c.b));
    EXPECT_EQ(FormatDecimal(exact), c.exact);
    EXPECT_EQ(FormatDecimal(RoundToSignificantDigits(exact, 15)), c.rounded);
  }
}

TEST(ExactDecimal, RoundsAndComparesAsDecimals) {
  const auto decimal = [](double value) { return DecimalOf(value); };
  // 2.675 is 2.67499999999999982236431605997495353221893310546875 in
  // binary; its 15-digit decimal is the half 2.675.
  EXPECT_EQ(FormatDecimal(RoundToPlaces(decimal(2.675), 2)), "2.68");
  EXPECT_EQ(FormatDecimal(RoundToPlaces(decimal(80.005), 2)), "80");
  EXPECT_EQ(FormatDecimal(RoundToPlaces(decimal(-0.4), 0)), "0");  // no "-0"
  EXPECT_EQ(FormatDecimal(RoundToPlaces(decimal(99.95), 1)), "100");
  EXPECT_EQ(FormatDecimal(RoundToPlaces(decimal(0.001), 1e300)), "0.001");
  EXPECT_EQ(FormatDecimal(RoundToSignificantDigits(decimal(0.125), 2)), "0.12");
  EXPECT_EQ(FormatDecimal(RoundToSignificantDigits(decimal(999.5), 3)), "1000");

  EXPECT_EQ(Compare(decimal(30), decimal(30)), 0);
  EXPECT_LT(Compare(decimal(30), decimal(30.0001)), 0);
  EXPECT_GT(Compare(decimal(30.01), decimal(30.001)), 0);
  EXPECT_GT(Compare(decimal(0.1), decimal(-1)), 0);
  EXPECT_LT(Compare(decimal(-2), decimal(-1)), 0);
  EXPECT_LT(Compare(decimal(0), decimal(1e-300)), 0);
  EXPECT_EQ(Compare(decimal(-0.0), decimal(0)), 0);
  // Two doubles with one 15-digit decimal compare equal.
  EXPECT_EQ(Compare(decimal(0.1), decimal(std::nextafter(0.1, 1.0))), 0);

  for (double value : {30.0, 0.021, -4461.995, 1e-300, 123456789012345.0, 0.0}) {
    EXPECT_EQ(ToDouble(decimal(value)), value);
  }
}

}  // namespace
}  // namespace diadim
