#include "run/run.h"

#include <gtest/gtest.h>

namespace diadim {
namespace {

// A run out of memory names the work file, as the command line gives it,
// for the report line and for the message box alike.
TEST(WorkFileOutOfMemory, NamesTheWorkFile) {
  const Error error = WorkFileOutOfMemory("dim.tmp 2 1 0 0 1 2 1 3 15 0 N 5 4 H7 t.tbl 2");
  EXPECT_EQ(error.failure(), Failure::kWorkFileOutOfMemory);
  EXPECT_EQ(error.kind(), ErrorKind::kFileError);
  EXPECT_EQ(error.facts().file, "dim.tmp");
  EXPECT_EQ(error.facts().fileRole, FileRole::kWorkFile);
  EXPECT_EQ(ReportLine(error),
            "diadim: file error: not enough memory for the work file \"dim.tmp\"\n");
}

}  // namespace
}  // namespace diadim
