#include "run/run.h"

#include <limits>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/error.h"
#include "base/text.h"
#include "compose/dimension_text.h"
#include "compose/geometry.h"
#include "compose/table_check.h"
#include "compose/text_placement.h"
#include "compose/tolerance.h"
#include "input/drawing_context.h"
#include "input/items.h"
#include "input/run_parameters.h"
#include "output/records.h"
#include "platform/platform.h"
#include "report/box_text.h"
#include "run/path.h"

#ifndef DIADIM_VERSION
#define DIADIM_VERSION "0"
#endif

namespace diadim {
namespace {

constexpr const char kUsage[] =
    "usage: diadim WORKFILE LINECOLOR VALUEKIND DIGITFORM SYMBOLPOS EXTGAP EXTOVER TEXTOFFSET\n"
    "              ARROWLEN ARROWANGLE DECIMALS SYMBOL OUTGAP OUTTAIL TOLKEY TOLTABLE TOLKIND\n"
    "              [PLACEHOLDER [/DLOWER [/UUPPER]]]\n"
    "       diadim --check-table FILE\n"
    "Adds one vertical diameter dimension: reads WORKFILE (and TOLTABLE for a tolerance\n"
    "class key), composes the dimension and overwrites WORKFILE with its records.\n"
    "Parameters are separated by single spaces. \"/1\" anywhere: no diameter symbol.\n"
    "Exit status: 0 done; 1 out of range; 2 type mismatch; 3 invalid argument; 4 file error.\n"
    "--check-table lists every row of the tolerance table FILE that a run could trip over\n"
    "or that can never apply, one line each; exit status 0 when there is none, 1 otherwise.\n";

constexpr std::string_view kCheckTableOption = "--check-table";

// Reports a failed run once: `report`, whose first line is
// ReportLine(error), where the person who started the process sees it;
// where no one would (a GUI host on Windows), a message box that says in
// the user's language what went wrong and what to do, with the report line
// under it. Nothing of this runs when a run succeeds.
void ReportFailure(const Error& error, std::string_view report) {
  if (platform::WriteReport(report)) return;
  const std::optional<long> code = error.facts().systemCode;
  const BoxLanguage language =
      platform::UserReadsJapanese() ? BoxLanguage::kJapanese : BoxLanguage::kEnglish;
  platform::ShowMessageBox(FailureBoxText(error, language,
                                          code ? platform::SystemMessage(*code) : std::string(),
                                          platform::Utf8FromCodePage));
}

// The table check: FILE is everything after "--check-table " and is opened
// as given (relative to the current directory, or a full path), since the
// one who checks a table names it from a shell, not from the host's folder.
// A Windows command line keeps the quotes around a name with blanks; one
// enclosing pair is not part of the name.
int CheckTable(std::string_view fileName, const platform::CommandLine& line) {
  try {
    if (line.outside) {
      RefuseCharacterOutsideCodePage(line.argumentText, line.outside->offset,
                                     line.outside->character, platform::SystemCodePage(), true);
    }
    if (fileName.size() >= 2 && fileName.front() == '"' && fileName.back() == '"') {
      fileName = fileName.substr(1, fileName.size() - 2);
    }
    if (fileName.empty()) {
      throw Error(Failure::kCheckTableNameMissing, "--check-table needs the name of a table file");
    }
    const std::vector<std::string> problems = CheckToleranceTable(ReadItems(
        std::string(fileName), std::numeric_limits<std::size_t>::max(), "the tolerance table"));
    std::string lines;
    for (const std::string& problem : problems) lines += problem + "\n";
    platform::PrintForUser(problems.empty() ? "no problem found\n" : lines);
    return problems.empty() ? 0 : 1;
  } catch (const Error& error) {
    ReportFailure(error, ReportLine(error));
    return ExitStatusOf(error.kind());
  }
}

}  // namespace

void Run(std::string_view argumentText) {
  // The work file is read before any parameter is converted, so a missing
  // work file is reported first.
  const std::string workFilePath = ResolveInCurrentDirectory(WorkFileName(argumentText));
  const Items workFileItems = ReadWorkFile(workFilePath);

  const RunParameters parameters = ParseRunParameters(argumentText);

  std::optional<Items> table;
  if (NeedsToleranceTable(parameters.toleranceKey)) {
    table = LoadToleranceTable(ResolveInCurrentDirectory(parameters.toleranceTableName));
  }

  DrawingContext context = BuildDrawingContext(workFileItems, parameters);
  const ToleranceSpec tolerance = SettleTolerance(parameters, table ? &*table : nullptr, context);
  const DimensionText text = BuildDimensionText(parameters, context);
  DimensionGeometry geometry =
      ComposeDimensionGeometry(context, parameters, text.width, tolerance.toleranceWidth);
  context.p4.y = geometry.y4;
  TextPlacement placement = PlaceTexts(context, parameters, geometry.y4, text, tolerance);

  WriteWorkFile(workFilePath, AssembleOutputRecords(context, parameters, std::move(geometry),
                                                    std::move(placement)));
}

int RunProcess(int argc, char** argv) {
  InitCodePage(platform::SetCodePageFromEnvironment());
  const platform::CommandLine line = platform::ReadCommandLine(argc, argv);
  const std::string& argumentText = line.argumentText;
  if (argumentText == "--help") {
    platform::PrintForUser(kUsage);
    return 0;
  }
  if (argumentText == kCheckTableOption) return CheckTable("", line);
  if (argumentText.starts_with(std::string(kCheckTableOption) + " ")) {
    return CheckTable(std::string_view(argumentText).substr(kCheckTableOption.size() + 1), line);
  }
  if (argumentText == "--version") {
    platform::PrintForUser("diadim " DIADIM_VERSION "\n");
    return 0;
  }
  try {
    // Before anything is read: a text that the code page cannot carry would
    // reach a file name or a record as something else.
    if (line.outside) {
      RefuseCharacterOutsideCodePage(argumentText, line.outside->offset, line.outside->character,
                                     platform::SystemCodePage());
    }
    Run(argumentText);
    return 0;
  } catch (const Error& error) {
    std::string report = ReportLine(error);
    if (argumentText.empty()) report += kUsage;
    ReportFailure(error, report);
    return ExitStatusOf(error.kind());
  } catch (const std::bad_alloc&) {
    // The files are read with this failure in mind and name themselves; an
    // allocation that fails later still comes from what the work file holds.
    const std::string name(WorkFileName(argumentText));
    ErrorFacts facts;
    facts.file = name;
    facts.fileRole = FileRole::kWorkFile;
    const Error error(Failure::kWorkFileOutOfMemory,
                      "not enough memory for the work file " + Quoted(name), facts);
    ReportFailure(error, ReportLine(error));
    return ExitStatusOf(error.kind());
  }
}

}  // namespace diadim
