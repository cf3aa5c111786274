// What `diadim --explain` prints: what a run with the same parameters would
// draw, and why, told from the decisions that the run's own stages took
// (the written size, the tolerance lookup, the fit test, the relocation,
// the arrowheads) and from what the work file gave and did not give.
//
//   std::string text = ExplainRun(decisions, ReportLanguage::kJapanese);
//
// The text is in the run's code page, lines ending in "\n": Japanese
// sentences are encoded into code page 932, and texts from the command
// line and the files are shown as they stand, but for bytes that do not
// decode in the code page, which are shown as \xNN.
#pragma once

#include <optional>
#include <string>

#include "base/error.h"
#include "base/number.h"
#include "compose/dimension_text.h"
#include "compose/geometry.h"
#include "compose/tolerance.h"
#include "input/drawing_context.h"
#include "input/items.h"
#include "input/run_parameters.h"
#include "report/wording.h"

namespace diadim {

// Everything a run decided before it would write, by the stage that
// decided it. `context` holds P4 as picked; `geometry.y4` is the final
// text position. `table` is null when the key needs none.
struct RunDecisions {
  const RunParameters& parameters;
  const Items& workFileItems;
  const Items* table;
  const DrawingContext& context;
  const ToleranceSpec& tolerance;
  const DimensionText& text;
  const DimensionGeometry& geometry;
};

std::string ExplainRun(const RunDecisions& decisions, ReportLanguage language);

// What --explain prints under the report line of a run that fails: a
// line that says the message box's words follow, then its two sentences,
// what went wrong and what to do, one line each, in the run's code page.
// The reason of a file error is in the program's own words, in the
// language of the code page.
std::string ExplainFailure(const Error& error, ReportLanguage language);

}  // namespace diadim
