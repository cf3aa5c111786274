// Numbers as the host writes and reads them.
//
// Reading: ParseNumber accepts an optional sign, digits with an optional
// decimal point and an optional exponent, and nothing else (no blanks, no
// nan or inf, no group separators), independent of the locale.
//
// Writing: FormatNumber gives at most 15 significant digits in plain fixed
// notation, without trailing zeros or a trailing point: 20, 0.5, -0.25.
// RoundToPlaces does the same after rounding to a number of decimal places,
// exact halves to the even neighbour, in decimal arithmetic; ExactDecimal
// keeps a decimal exactly, for the written size of the dimension.
#pragma once

#include <concepts>
#include <optional>
#include <string>
#include <string_view>

#include "base/error.h"

namespace diadim {

// The value of a number text; nullopt for anything that is not a number,
// also for a value beyond the range of a double (1e400). A value below the
// smallest magnitude reads as zero or a subnormal.
std::optional<double> ParseNumber(std::string_view text);

// Throws the type mismatch of a text that is not a number: the failure
// `failure` at `where`, with `facts` and the text found.
[[noreturn]] void ThrowNotANumber(std::string_view text, std::string_view where, Failure failure,
                                  ErrorFacts facts);

// ParseNumber that throws ThrowNotANumber's failure when the text is not a
// number. `where()` and `facts()` describe the place; they are called only
// then, so a run that succeeds builds no report texts.
//
//   RequireNumber(text, Failure::kParameterNotNumber,
//                 [&] { return Where(position); }, [&] { return ParameterFacts(position); });
template <std::invocable Where, std::invocable Facts>
double RequireNumber(std::string_view text, Failure failure, const Where& where,
                     const Facts& facts) {
  if (const auto value = ParseNumber(text)) return *value;
  ThrowNotANumber(text, where(), failure, facts());
}

// A whole number as the host means it: truncated toward minus infinity
// (1.9 gives 1, -0.5 gives -1). Kept as a double, so no value overflows.
double WholeNumber(double value);

// The number-to-text rule. Throws an out-of-range error for a value that is
// not finite, naming `meantFor` (the record or value that the text is for):
// such a value can only come from an overflow and must never reach a record.
std::string FormatNumber(double value, std::string_view meantFor);

// FormatNumber appended to `out`.
void AppendNumber(std::string& out, double value, std::string_view meantFor);

// `value` taken as its 15-significant-digit decimal, rounded to `places`
// decimal places (half to even) and written by the number-to-text rule.
// A number of places beyond the digits at hand keeps every digit.
std::string RoundToPlaces(double value, double places, std::string_view meantFor);

// A decimal number held exactly, for the sizes that a drawing writes and a
// person compares: the host's coordinates are decimals, and their binary
// difference is not the difference of what the host wrote (34.2 - 4.2 is
// 30.000000000000004 in binary).
//
//   ExactDecimal size = RoundToSignificantDigits(Subtract(DecimalOf(34.2), DecimalOf(4.2)), 15);
//   FormatDecimal(size) -> "30"
//
// The value is 0.d1d2...dn x 10^(exponent + 1): the first digit has the
// place value 10^exponent. No leading or trailing zero digit; zero has no
// digits and is never negative.
struct ExactDecimal {
  bool negative = false;
  std::string digits;
  int exponent = 0;
};

// A finite double as its correctly rounded 15-significant-digit decimal,
// the decimal that FormatNumber writes.
ExactDecimal DecimalOf(double value);

// a - b, exactly.
ExactDecimal Subtract(const ExactDecimal& a, const ExactDecimal& b);

// Rounded to `count` significant digits (at least 1), exact halves to the
// even neighbour.
ExactDecimal RoundToSignificantDigits(const ExactDecimal& value, int count);

// Rounded to `places` decimal places (a whole number, at least 0), exact
// halves to the even neighbour. A number of places beyond the digits at
// hand keeps every digit.
ExactDecimal RoundToPlaces(const ExactDecimal& value, double places);

// Below zero, zero or above zero as a is below, equal to or above b.
int Compare(const ExactDecimal& a, const ExactDecimal& b);

// The number-to-text rule for an exact decimal: plain fixed notation, no
// trailing zeros, "0" for zero.
std::string FormatDecimal(const ExactDecimal& value);

// The double nearest to `value`; for a decimal of at most 15 significant
// digits FormatNumber writes the same digits again.
double ToDouble(const ExactDecimal& value);

}  // namespace diadim
