// The run: one diameter dimension per process.
//
// Run carries the fixed sequence from the argument text to the overwritten
// work file and throws an Error on the first failure, before anything is
// written. RunProcess is the top of the process: it sets the code page,
// answers --help and --version, reports a failure once and gives the exit
// status.
#pragma once

#include <string_view>

#include "base/error.h"

namespace diadim {

void Run(std::string_view argumentText);

// The failure of a run whose memory ran out. The files are read with this
// failure in mind and name themselves; an allocation that fails later still
// comes from what the work file holds, so the work file is named, as the
// command line gives it.
Error WorkFileOutOfMemory(std::string_view argumentText);

int RunProcess(int argc, char** argv);

}  // namespace diadim
