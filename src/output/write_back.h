// The write-back: the records handed back to the host, in their order, over
// the work file.
//
// AssembleOutputRecords puts the drawing records of the geometry and the
// text placement, with the attribute records, into the fixed order that the
// host reads; FileText joins them with CR LF; WriteWorkFile replaces the
// work file with that text.
//
//   WriteWorkFile(path, AssembleOutputRecords(context, parameters, geometry, placement));
#pragma once

#include <string>
#include <vector>

#include "compose/geometry.h"
#include "compose/record_format.h"
#include "compose/text_placement.h"
#include "input/drawing_context.h"
#include "input/run_parameters.h"

namespace diadim {

using OutputRecords = std::vector<Record>;

// The records in the host's order: 20 with a tolerance key, 16 for "z" and
// "Z", which leave out the tolerance text kind and the three tolerance texts.
// Throws an out-of-range error for a record that would hold a line end (a
// CR or LF in a copied text), since the host reads one record per line.
// The geometry and the placement are taken whole: their records move into
// the result.
OutputRecords AssembleOutputRecords(const DrawingContext& context, const RunParameters& parameters,
                                    DimensionGeometry geometry, TextPlacement placement);

// Every record followed by CR LF, and one more CR LF at the end.
std::string FileText(const OutputRecords& records);

// Overwrites the work file at `path` (the path it was read from) with the
// file text of `records`, in one step: on failure it keeps what it held.
void WriteWorkFile(const std::string& path, const OutputRecords& records);

}  // namespace diadim
