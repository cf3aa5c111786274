// Correctly rounded sine and cosine, the same bits on every platform.
//
// The arrowheads are drawn with the sine and cosine of the arrow angle, and
// the Linux and Windows builds must write the same coordinates. No C
// library's sin and cos will do: glibc's are one unit off in the last place
// for about one arrow angle in seven hundred, and the MinGW-w64 runtime
// uses the x87 instructions, whose reduction by a 66-bit pi is off by many
// units near multiples of pi/2 (cos of an angle near 90 degrees differs from
// the 12th digit on). So every build computes them here: an exact argument
// reduction and double-double arithmetic, rounded once at the end with
// nothing but IEEE additions, multiplications and divisions.
//
//   const double dx = length * CorrectlyRoundedSine(angle);
#pragma once

namespace diadim {

// sin(x) and cos(x) of `x` in radians, correctly rounded save for arguments
// whose result lies within 2^-100 of a rounding boundary. Not a number for
// an infinite or not-a-number `x`.
double CorrectlyRoundedSine(double x);
double CorrectlyRoundedCosine(double x);

}  // namespace diadim
