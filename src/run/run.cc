#include "run/run.h"

#include <algorithm>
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
#include "output/write_back.h"
#include "platform/platform.h"
#include "report/box_text.h"
#include "report/explanation.h"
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
    "       diadim --explain WORKFILE LINECOLOR ... (the parameters of a run)\n"
    "       diadim --check-table FILE\n"
    "Adds one vertical diameter dimension: reads WORKFILE (and TOLTABLE for a tolerance\n"
    "class key), composes the dimension and overwrites WORKFILE with its records.\n"
    "Parameters are separated by single spaces. \"/1\" anywhere: no diameter symbol.\n"
    "Exit status: 0 done; 1 out of range; 2 type mismatch; 3 invalid argument; 4 file error.\n"
    "--explain prints what a run with the same parameters would draw, and why; it changes\n"
    "no file, and a failure is reported as the run would report it.\n"
    "--check-table lists every row of the tolerance table FILE that a run could trip over\n"
    "or that can never apply, one line each; exit status 0 when there is none, 1 otherwise.\n";

constexpr std::string_view kCheckTableOption = "--check-table";
constexpr std::string_view kExplainOption = "--explain";

// Reports a failed run once: `report`, whose first line is
// ReportLine(error), where the person who started the process sees it;
// where no one would (a GUI host on Windows), a message box that says in
// the user's language what went wrong and what to do, with the report line
// under it. Nothing of this runs when a run succeeds.
void ReportFailure(const Error& error, std::string_view report) {
  if (platform::WriteReport(report)) return;
  const std::optional<long> code = error.facts().systemCode;
  const ReportLanguage language =
      platform::UserReadsJapanese() ? ReportLanguage::kJapanese : ReportLanguage::kEnglish;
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
        std::string(fileName), std::numeric_limits<std::size_t>::max(), FileRole::kToleranceTable));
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

namespace {

// Everything a run decides, in the order of the run, before it writes.
struct ComposedRun {
  std::string workFilePath;
  Items workFileItems;
  RunParameters parameters;
  std::optional<Items> table;
  DrawingContext context;  // P4 as picked; the geometry holds the final y4
  ToleranceSpec tolerance;
  DimensionText text;
  DimensionGeometry geometry;
  TextPlacement placement;
};

// An empty parameter 0 would name the current directory itself. The
// report says that no work file is named, which a host author can act on;
// the box says what it says of a folder given as the work file.
[[noreturn]] void RefuseEmptyWorkFileName(std::string_view argumentText, const std::string& path) {
  ErrorFacts facts;
  facts.file = path;
  facts.fileRole = FileRole::kWorkFile;
  facts.cause = SystemCause::kFolder;
  throw Error(Failure::kFileNotPlain,
              argumentText.empty()
                  ? "the command line is empty: parameter 0 (workFileName) names no work file"
                  : "parameter 0 (workFileName) is empty (the command line begins with a blank): "
                    "it names no work file",
              facts);
}

ComposedRun Compose(std::string_view argumentText) {
  ComposedRun run;
  // The work file is read before any parameter is converted, so a missing
  // work file is reported first.
  const std::string_view workFileName = WorkFileName(argumentText);
  run.workFilePath = ResolveInCurrentDirectory(workFileName);
  if (workFileName.empty()) RefuseEmptyWorkFileName(argumentText, run.workFilePath);
  run.workFileItems = ReadWorkFile(run.workFilePath);

  run.parameters = ParseRunParameters(argumentText);
  const RunParameters& parameters = run.parameters;

  if (NeedsToleranceTable(parameters.toleranceKey)) {
    run.table = LoadToleranceTable(ResolveInCurrentDirectory(parameters.toleranceTableName));
  }

  run.context = BuildDrawingContext(run.workFileItems, parameters);
  run.tolerance = SettleTolerance(parameters, run.table ? &*run.table : nullptr, run.context);
  run.text = BuildDimensionText(parameters, run.context);
  run.geometry = ComposeDimensionGeometry(run.context, parameters, run.text.width,
                                          run.tolerance.toleranceWidth);
  run.placement = PlaceTexts(run.context, parameters, run.geometry.y4, run.text, run.tolerance);
  return run;
}

// The language of --explain: Japanese under code page 932, English
// otherwise.
ReportLanguage ExplanationLanguage(unsigned codePage) {
  return codePage == 932 ? ReportLanguage::kJapanese : ReportLanguage::kEnglish;
}

// diadim --explain followed by a run's parameters: the same sequence as a
// run, up to the records, and instead of the write what the run would draw
// and why, in the language of the code page. A failure is the run's own,
// its report line followed by what the message box would say
// (ExplainFailure).
void Explain(std::string_view argumentText, unsigned codePage) {
  const ComposedRun run = Compose(argumentText);
  // The records are made, so that a record that the run could not write
  // fails here too.
  AssembleOutputRecords(run.context, run.parameters, run.geometry, run.placement);
  const ReportLanguage language = ExplanationLanguage(codePage);
  platform::PrintForUser(
      ExplainRun({run.parameters, run.workFileItems, run.table ? &*run.table : nullptr, run.context,
                  run.tolerance, run.text, run.geometry},
                 language));
}

}  // namespace

void Run(std::string_view argumentText) {
  ComposedRun run = Compose(argumentText);
  WriteWorkFile(run.workFilePath,
                AssembleOutputRecords(run.context, run.parameters, std::move(run.geometry),
                                      std::move(run.placement)));
}

Error WorkFileOutOfMemory(std::string_view argumentText) {
  const std::string name(WorkFileName(argumentText));
  ErrorFacts facts;
  facts.file = name;
  facts.fileRole = FileRole::kWorkFile;
  return Error(Failure::kWorkFileOutOfMemory, "not enough memory for the work file " + Quoted(name),
               facts);
}

int RunProcess(int argc, char** argv) {
  const unsigned codePage = platform::SetCodePageFromEnvironment();
  InitCodePage(codePage);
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
  // The parameters of a run after --explain.
  const bool explain =
      argumentText == kExplainOption || argumentText.starts_with(std::string(kExplainOption) + " ");
  const std::string_view runArguments =
      explain ? std::string_view(argumentText)
                    .substr(std::min(argumentText.size(), kExplainOption.size() + 1))
              : std::string_view(argumentText);
  try {
    // Before anything is read: a text that the code page cannot carry would
    // reach a file name or a record as something else.
    if (line.outside) {
      const std::size_t skipped = argumentText.size() - runArguments.size();
      RefuseCharacterOutsideCodePage(runArguments, line.outside->offset - skipped,
                                     line.outside->character, codePage);
    }
    if (explain) {
      Explain(runArguments, codePage);
    } else {
      Run(runArguments);
    }
    return 0;
  } catch (const Error& error) {
    std::string report = ReportLine(error);
    // The report line stays the first line, as a script reads it.
    if (explain) report += ExplainFailure(error, ExplanationLanguage(codePage));
    if (runArguments.empty()) report += kUsage;
    ReportFailure(error, report);
    return ExitStatusOf(error.kind());
  } catch (const std::bad_alloc&) {
    const Error error = WorkFileOutOfMemory(runArguments);
    std::string report = ReportLine(error);
    if (explain) report += ExplainFailure(error, ExplanationLanguage(codePage));
    ReportFailure(error, report);
    return ExitStatusOf(error.kind());
  }
}

}  // namespace diadim
