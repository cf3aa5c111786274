#include "base/number.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>

#include "base/error.h"

namespace diadim {
namespace {

constexpr int kSignificantDigits = 15;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Checks the accepted spelling and tells, for a value that the conversion
// finds out of range, whether it is too large (as opposed to too small).
struct Spelling {
  bool valid = false;
  bool large = false;
};

// No spelling held in memory has 10^17 characters, so a decimal exponent of
// that magnitude outweighs every shift that the digits can make.
constexpr std::int64_t kExponentBeyondDigits = 100000000000000000;

Spelling CheckSpelling(std::string_view text) {
  Spelling result;
  std::size_t i = 0;
  const std::size_t n = text.size();
  if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
  // The value is 0.d1d2... x 10^(shift + exponent), d1 its first
  // significant digit: shift counts the digits before the point from d1
  // on, or, negated, the zeros between the point and d1. Both are bounded
  // by the length of the text, so they are counted exactly.
  std::int64_t shift = 0;
  bool significant = false;
  std::size_t digits = 0;
  for (; i < n && IsDigit(text[i]); ++i, ++digits) {
    significant = significant || text[i] != '0';
    if (significant) ++shift;
  }
  if (i < n && text[i] == '.') {
    for (++i; i < n && IsDigit(text[i]); ++i, ++digits) {
      if (significant) continue;
      if (text[i] != '0') {
        significant = true;
      } else {
        --shift;
      }
    }
  }
  if (digits == 0) return result;
  std::int64_t exponent = 0;
  if (i < n && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    std::size_t exponentDigits = 0;
    for (; i < n && IsDigit(text[i]); ++i, ++exponentDigits) {
      // Past the bound only the sign matters: stay there.
      if (exponent < kExponentBeyondDigits) exponent = exponent * 10 + (text[i] - '0');
    }
    if (exponentDigits == 0) return result;
    if (negative) exponent = -exponent;
  }
  if (i != n) return result;
  result.valid = true;
  // Out of range and at least 10^1 means beyond the largest double.
  result.large = significant && shift + exponent > 1;
  return result;
}

// A finite double as its correctly rounded 15-significant-digit decimal:
// value = 0.d1d2...dn * 10^(exponent + 1), with no trailing zero digits.
// Zero has no digits.
struct Decimal {
  bool negative = false;
  char digits[kSignificantDigits];
  int count = 0;
  int exponent = 0;  // place value of digits[0] is 10^exponent

  std::string_view Digits() const { return {digits, static_cast<std::size_t>(count)}; }
};

__extension__ typedef unsigned __int128 Wide;

constexpr int kMaxPowerOfTen = 38;  // 10^38 < 2^127

constexpr int kLargestExactPowerOfTen = 22;
constexpr double kExactPowersOfTen[kLargestExactPowerOfTen + 1] = {
    1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
    1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

constexpr std::array<Wide, kMaxPowerOfTen + 1> kPowersOfTen = [] {
  std::array<Wide, kMaxPowerOfTen + 1> powers{};
  Wide power = 1;
  for (Wide& p : powers) {
    p = power;
    power *= 10;
  }
  return powers;
}();

int BitWidth(Wide value) {
  const auto high = static_cast<std::uint64_t>(value >> 64);
  return high != 0 ? 64 + std::bit_width(high) : std::bit_width(static_cast<std::uint64_t>(value));
}

// Writes `value` (below 10^(2 * pairs)) as 2 * pairs digits at `out`, two
// at a time, in 32-bit arithmetic.
void WritePairs(std::uint32_t value, int pairs, char* out) {
  static constexpr char kPairs[] =
      "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
      "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
      "8081828384858687888990919293949596979899";
  for (int i = pairs - 1; i >= 0; --i) {
    std::memcpy(out + 2 * i, kPairs + 2 * (value % 100), 2);
    value /= 100;
  }
}

// Keeps the 15 digits of `q` (at least 10^14, below 10^15) without their
// trailing zeros: the first seven, then the last eight.
void TakeDigits(std::uint64_t q, Decimal& decimal) {
  const auto head = static_cast<std::uint32_t>(q / 100000000);  // below 10^7
  const auto tail = static_cast<std::uint32_t>(q % 100000000);
  decimal.digits[0] = static_cast<char>('0' + head / 1000000);
  WritePairs(head % 1000000, 3, decimal.digits + 1);
  decimal.count = 7;
  if (tail != 0) {
    WritePairs(tail, 4, decimal.digits + 7);
    decimal.count = kSignificantDigits;
  }
  while (decimal.digits[decimal.count - 1] == '0') --decimal.count;
}

// The rounding done exactly in integers: a double is m * 2^e, so
// value * 10^k is the fraction m * 2^e * 10^k, whose quotient and remainder
// give the 15 digits and the rounding (half to even) without any error.
// Answers false where the fraction does not fit 127 bits (magnitudes below
// about 10^-7, and subnormals) and for magnitudes of 10^15 and up, which no
// drawing value reaches; those go the general way.
bool ToDecimalExactly(double magnitude, Decimal& decimal) {
  const auto bits = std::bit_cast<std::uint64_t>(magnitude);
  const int biased = static_cast<int>(bits >> 52);
  if (biased == 0) return false;
  std::uint64_t m = (bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52);
  int e = biased - 1075;
  const int zeros = std::countr_zero(m);
  m >>= zeros;
  e += zeros;
  // floor(log10(2^top)), exact for these exponents; the power of ten of the
  // first digit is this or one more.
  const int top = e + std::bit_width(m) - 1;
  int place = (top * 78913) >> 18;
  // Powers of ten up to 10^22 are exact doubles: from 1 up, the comparison
  // settles the place at once.
  if (place >= -1 && place < kLargestExactPowerOfTen && magnitude >= kExactPowersOfTen[place + 1]) {
    ++place;
  }
  const Wide lowest = kPowersOfTen[kSignificantDigits - 1];
  const Wide beyond = kPowersOfTen[kSignificantDigits];
  for (int attempt = 0; attempt < 2; ++attempt) {
    // value * 10^k with k >= 0: the denominator is a power of two.
    const int k = kSignificantDigits - 1 - place;
    const int up = std::max(e, 0), down = std::max(-e, 0);
    if (k < 0 || k > kMaxPowerOfTen) return false;
    const Wide scale = kPowersOfTen[k];
    if (std::bit_width(m) + up + BitWidth(scale) > 126) return false;
    if (down > 125) return false;
    const Wide numerator = (Wide{m} << up) * scale;
    const Wide denominator = Wide{1} << down;
    Wide q = numerator >> down;
    const Wide r = numerator & (denominator - 1);
    if (q >= beyond) {
      ++place;
      continue;
    }
    if (2 * r > denominator || (2 * r == denominator && (q & 1) != 0)) ++q;
    if (q == beyond) {  // 999...9.5 rounds up to the next power of ten
      q = lowest;
      ++place;
    }
    TakeDigits(static_cast<std::uint64_t>(q), decimal);
    decimal.exponent = place;
    return true;
  }
  return false;
}

// The same decimal from the standard library's correctly rounded
// conversion: every double, at a higher cost.
void ToDecimalByConversion(double magnitude, Decimal& decimal) {
  char buffer[64];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, magnitude,
                                 std::chars_format::scientific, kSignificantDigits - 1);
  const std::string_view text(buffer, static_cast<std::size_t>(end - buffer));
  const std::size_t e = text.find('e');
  decimal.count = 0;
  for (std::size_t i = 0; i < e; ++i) {
    if (text[i] != '.') decimal.digits[decimal.count++] = text[i];
  }
  while (decimal.count > 0 && decimal.digits[decimal.count - 1] == '0') --decimal.count;
  std::from_chars(text.data() + e + (text[e + 1] == '+' ? 2 : 1), text.data() + text.size(),
                  decimal.exponent);
}

Decimal ToDecimal(double value) {
  Decimal decimal;
  if (value == 0) return decimal;
  decimal.negative = value < 0;
  const double magnitude = std::fabs(value);
  if (!ToDecimalExactly(magnitude, decimal)) ToDecimalByConversion(magnitude, decimal);
  return decimal;
}

// Appends the decimal 0.digits x 10^(exponent + 1) in plain fixed notation.
void AppendDecimal(std::string& text, bool negative, std::string_view digits, int exponent) {
  if (digits.empty()) {
    text += '0';
    return;
  }
  const int n = static_cast<int>(digits.size());
  // A sign, then "0." and zeros before the digits, or zeros after them, or
  // a point among them.
  const int length = (negative ? 1 : 0) + (exponent < 0        ? 2 + (-exponent - 1) + n
                                           : exponent + 1 >= n ? exponent + 1
                                                               : n + 1);
  const std::size_t start = text.size();
  text.resize(start + static_cast<std::size_t>(length));
  char* out = text.data() + start;
  if (negative) *out++ = '-';
  auto put = [&out](std::string_view part) { out = std::copy(part.begin(), part.end(), out); };
  if (exponent < 0) {
    *out++ = '0';
    *out++ = '.';
    out = std::fill_n(out, -exponent - 1, '0');
    put(digits);
  } else if (exponent + 1 >= n) {
    put(digits);
    std::fill_n(out, exponent + 1 - n, '0');
  } else {
    put(digits.substr(0, static_cast<std::size_t>(exponent + 1)));
    *out++ = '.';
    put(digits.substr(static_cast<std::size_t>(exponent + 1)));
  }
}

void RequireFinite(double value, std::string_view meantFor) {
  if (!std::isfinite(value)) {
    throw Error(Failure::kNumberNotFinite,
                std::string(meantFor) +
                    ": a computed number is not finite (the drawing values are too large)");
  }
}

// The common spelling, a plain decimal of at most 15 significant digits
// and at most 22 after the point, read in one pass: its digits as a whole
// number and ten to the number of places are both exact doubles, so their
// quotient is the correctly rounded value. Anything else: nullopt.
std::optional<double> SimpleDecimal(std::string_view text) {
  std::size_t i = 0;
  const std::size_t n = text.size();
  const bool negative = i < n && text[i] == '-';
  if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
  std::uint64_t whole = 0;
  int significant = 0, places = 0, digits = 0;
  bool point = false;
  for (; i < n; ++i) {
    const char c = text[i];
    if (c == '.' && !point) {
      point = true;
      continue;
    }
    if (!IsDigit(c)) return std::nullopt;
    ++digits;
    if (point) ++places;
    if (significant > 0 || c != '0') ++significant;
    whole = whole * 10 + static_cast<std::uint64_t>(c - '0');
    if (significant > kSignificantDigits || places > kLargestExactPowerOfTen) return std::nullopt;
  }
  if (digits == 0) return std::nullopt;
  const double value = static_cast<double>(whole) / kExactPowersOfTen[places];
  return negative ? -value : value;
}

}  // namespace

std::optional<double> ParseNumber(std::string_view text) {
  if (const auto value = SimpleDecimal(text)) return value;
  const Spelling spelling = CheckSpelling(text);
  if (!spelling.valid) return std::nullopt;
  // from_chars takes no plus sign.
  std::string_view digits = text;
  if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
  double value = 0;
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (ec == std::errc::result_out_of_range) {
    if (spelling.large) return std::nullopt;
    return text.front() == '-' ? -0.0 : 0.0;
  }
  if (ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return value;
}

void ThrowNotANumber(std::string_view text, std::string_view where, Failure failure,
                     ErrorFacts facts) {
  facts.found = std::string(text);
  throw Error(failure, std::string(where) + ": " + Quoted(text) + " is not a number",
              std::move(facts));
}

double WholeNumber(double value) { return std::floor(value); }

void AppendNumber(std::string& out, double value, std::string_view meantFor) {
  RequireFinite(value, meantFor);
  const Decimal decimal = ToDecimal(value);
  AppendDecimal(out, decimal.negative, decimal.Digits(), decimal.exponent);
}

std::string FormatNumber(double value, std::string_view meantFor) {
  std::string text;
  AppendNumber(text, value, meantFor);
  return text;
}

std::string RoundToPlaces(double value, double places, std::string_view meantFor) {
  RequireFinite(value, meantFor);
  return FormatDecimal(RoundToPlaces(DecimalOf(value), places));
}

ExactDecimal DecimalOf(double value) {
  const Decimal decimal = ToDecimal(value);
  ExactDecimal exact;
  exact.negative = decimal.negative && decimal.count > 0;
  exact.digits.assign(decimal.Digits());
  exact.exponent = decimal.exponent;
  return exact;
}

namespace {

// Drops leading and trailing zero digits; zero has no sign.
ExactDecimal Normalized(ExactDecimal value) {
  const std::size_t first = value.digits.find_first_not_of('0');
  if (first == std::string::npos) return {};
  value.digits.erase(0, first);
  value.exponent -= static_cast<int>(first);
  value.digits.erase(value.digits.find_last_not_of('0') + 1);
  return value;
}

// The place value (a power of ten) of the last digit.
int LowestPlace(const ExactDecimal& value) {
  return value.exponent - static_cast<int>(value.digits.size()) + 1;
}

// The digit of `value` at the place 10^place.
int DigitAt(const ExactDecimal& value, int place) {
  const int index = value.exponent - place;
  if (index < 0 || index >= static_cast<int>(value.digits.size())) return 0;
  return value.digits[static_cast<std::size_t>(index)] - '0';
}

int CompareMagnitudes(const ExactDecimal& a, const ExactDecimal& b) {
  if (a.digits.empty() || b.digits.empty()) {
    return static_cast<int>(!a.digits.empty()) - static_cast<int>(!b.digits.empty());
  }
  if (a.exponent != b.exponent) return a.exponent < b.exponent ? -1 : 1;
  // Same first place and no trailing zeros: the digits compare as texts.
  const int order = a.digits.compare(b.digits);
  return (order > 0) - (order < 0);
}

// |a| + |b| or, with `subtract` and |a| >= |b|, |a| - |b|, digit by digit
// from the lowest place of either.
ExactDecimal CombineMagnitudes(const ExactDecimal& a, const ExactDecimal& b, bool subtract) {
  const int low = std::min(LowestPlace(a), LowestPlace(b));
  const int high = std::max(a.exponent, b.exponent) + 1;  // room for a carry
  ExactDecimal result;
  result.exponent = high;
  result.digits.assign(static_cast<std::size_t>(high - low + 1), '0');
  int carry = 0;
  for (int place = low; place <= high; ++place) {
    int digit = DigitAt(a, place) + (subtract ? -DigitAt(b, place) : DigitAt(b, place)) + carry;
    carry = 0;
    if (digit < 0) {
      digit += 10;
      carry = -1;
    } else if (digit > 9) {
      digit -= 10;
      carry = 1;
    }
    result.digits[static_cast<std::size_t>(high - place)] = static_cast<char>('0' + digit);
  }
  return Normalized(std::move(result));
}

// `value` with its first `keep` digits (0 <= keep < the number of digits)
// and the rest rounded away, exact halves to the even neighbour. The digits
// are normalized, so anything after a first dropped 5 is above half.
ExactDecimal RoundKeeping(const ExactDecimal& value, std::size_t keep) {
  const std::string_view digits = value.digits;
  const char first = digits[keep];
  const char lastKept = keep > 0 ? digits[keep - 1] : '0';
  const bool up =
      first > '5' || (first == '5' && (digits.size() > keep + 1 || (lastKept - '0') % 2 == 1));
  // One more place in front for a carry out of the first digit.
  ExactDecimal result;
  result.negative = value.negative;
  result.exponent = value.exponent + 1;
  result.digits.reserve(keep + 1);
  result.digits += '0';
  result.digits.append(digits.substr(0, keep));
  if (up) {
    std::size_t i = keep;
    while (result.digits[i] == '9') result.digits[i--] = '0';
    ++result.digits[i];
  }
  return Normalized(std::move(result));
}

}  // namespace

ExactDecimal Subtract(const ExactDecimal& a, const ExactDecimal& b) {
  ExactDecimal negatedB = b;
  negatedB.negative = !b.digits.empty() && !b.negative;
  if (a.negative == negatedB.negative) {
    ExactDecimal sum = CombineMagnitudes(a, negatedB, false);
    sum.negative = a.negative && !sum.digits.empty();
    return sum;
  }
  // Opposite signs: the larger magnitude gives the sign.
  const bool aLarger = CompareMagnitudes(a, negatedB) >= 0;
  const ExactDecimal& larger = aLarger ? a : negatedB;
  const ExactDecimal& smaller = aLarger ? negatedB : a;
  ExactDecimal difference = CombineMagnitudes(larger, smaller, true);
  difference.negative = larger.negative && !difference.digits.empty();
  return difference;
}

ExactDecimal RoundToSignificantDigits(const ExactDecimal& value, int count) {
  const auto keep = static_cast<std::size_t>(std::max(count, 1));
  if (value.digits.size() <= keep) return value;
  return RoundKeeping(value, keep);
}

ExactDecimal RoundToPlaces(const ExactDecimal& value, double places) {
  const int n = static_cast<int>(value.digits.size());
  if (n == 0) return value;
  // Index of the last digit kept: the one whose place value is 10^-places.
  // Compared as a double, so that any number of places is safe.
  const double lastKept = value.exponent + places;
  if (lastKept >= n - 1) return value;  // nothing to round away
  if (lastKept < -1) return {};         // below half of the last place kept
  return RoundKeeping(value, static_cast<std::size_t>(lastKept + 1));
}

int Compare(const ExactDecimal& a, const ExactDecimal& b) {
  if (a.negative != b.negative) return a.negative ? -1 : 1;
  const int order = CompareMagnitudes(a, b);
  return a.negative ? -order : order;
}

std::string FormatDecimal(const ExactDecimal& value) {
  std::string text;
  AppendDecimal(text, value.negative, value.digits, value.exponent);
  return text;
}

double ToDouble(const ExactDecimal& value) {
  if (value.digits.empty()) return 0;
  // d1d2...dn x 10^(exponent + 1 - n), in the spelling from_chars reads.
  const std::string text =
      (value.negative ? "-" : "") + value.digits + "e" +
      std::to_string(value.exponent + 1 - static_cast<int>(value.digits.size()));
  double result = 0;
  std::from_chars(text.data(), text.data() + text.size(), result);
  return result;
}

}  // namespace diadim
