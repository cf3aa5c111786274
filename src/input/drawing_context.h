// The drawing as the host describes it in the work file.
//
// BuildDrawingContext finds the records among the work file's items
// (ReadWorkFile): "hcw", "hcd", "hch", "lg", "ly", "hs", "hp1" to "hp4";
// and derives the metrics of the two text kinds, the layer group and layer,
// the scale factor S, the four picked points with y1 <= y2, and D.
#pragma once

#include <optional>
#include <string>

#include "input/items.h"
#include "input/run_parameters.h"

namespace diadim {

// Metrics of one text kind, in the units of the command-line sizes. A value
// whose record the work file lacks is unset and counts as 0.
struct TextMetrics {
  std::optional<double> charWidth;
  std::optional<double> charSpacing;
  std::optional<double> charHeight;
};

struct Point {
  double x = 0;
  double y = 0;
};

// The work file item, numbered from 1, that gave each value: the last
// record of its tag. 0 where the work file has none, and the value is
// unset (or, for the layer group, 0).
struct RecordItems {
  std::size_t charWidth = 0;    // "hcw"
  std::size_t charSpacing = 0;  // "hcd"
  std::size_t charHeight = 0;   // "hch"
  std::size_t layerGroup = 0;   // "lg"
  std::size_t layer = 0;        // "ly"
  std::size_t scale = 0;        // "hs"
  std::size_t points[4] = {};   // "hp1" to "hp4"
};

struct DrawingContext {
  TextMetrics valueMetrics;
  TextMetrics toleranceMetrics;
  int layerGroup = 0;           // 0 to 9; 0 without an "lg" record
  std::optional<int> layer;     // 0 to 9; unset without an "ly" record
  std::optional<double> scale;  // S of the current layer group
  Point p1, p2, p3, p4;         // y of p1 <= y of p2 after ordering
  bool ySwapped = false;        // the work file gave P1 the larger y: p1.y is hp2's
  double diameter = 0;          // D = y2 - y1
  RecordItems recordItems;      // where each value came from
};

// The value of an unset metric or scale in arithmetic.
inline double ValueOrZero(const std::optional<double>& value) { return value.value_or(0.0); }

DrawingContext BuildDrawingContext(const Items& items, const RunParameters& parameters);

}  // namespace diadim
