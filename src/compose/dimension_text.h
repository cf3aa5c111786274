// The value text: D rounded to `decimals` places with the diameter symbol
// before or after it, in half-width or full-width characters, and its
// estimated drawing width.
#pragma once

#include <optional>
#include <string>

#include "base/number.h"
#include "input/drawing_context.h"
#include "input/run_parameters.h"

namespace diadim {

struct DimensionText {
  std::string text;
  double width = 0;  // already multiplied by S; 0 when digitForm is neither 0 nor 1
};

// The diameter as the host gave it: the exact decimal difference y2 - y1
// of the two picked points, each its 15-significant-digit decimal, taken
// to 15 significant digits. Only for a finite D.
ExactDecimal ExactDiameter(const DrawingContext& context);

// The size that the value text writes: ExactDiameter rounded to
// `decimals` places, exact halves to the even neighbour. The tolerance
// lookup compares this size, not the binary D: 34.2 - 4.2 is
// 30.000000000000004 in binary, and a drawing that shows 30 must show the
// deviations of 30. Unrounded when the number of places is negative (the
// value text then fails); nullopt where D is not finite.
std::optional<ExactDecimal> WrittenSize(const RunParameters& parameters,
                                        const DrawingContext& context);

// Throws an invalid-argument error for a negative number of decimal places.
DimensionText BuildDimensionText(const RunParameters& parameters, const DrawingContext& context);

}  // namespace diadim
