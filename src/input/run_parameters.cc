/*
 * Turns the host's argument text into RunParameters. The text is cut at single spaces, and each
 * position is fetched through Positional, which throws when the position is absent; numbers go
 * through Double or Whole, which throw when the text is not a number. Every error carries the
 * position and its code name from kParameterNames, built by ParameterFacts and Where. The
 * deviation switches are looked for anywhere in the whole text, but their texts are taken from the
 * fixed positions 18 and 19.
 */
#include "input/run_parameters.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "base/error.h"
#include "base/number.h"
#include "base/text.h"
#include "input/parameter_names.h"

namespace diadim {
namespace {

// Positions past the end of kParameterNames, which has 20 entries, get an empty name.
std::string NameOf(std::size_t position) {
  return position < std::size(kParameterNames) ? std::string(kParameterNames[position].code) : "";
}

ErrorFacts ParameterFacts(std::size_t position) {
  ErrorFacts facts;
  facts.parameter = position;
  facts.parameterName = NameOf(position);
  return facts;
}

// Position 5 gives "parameter 5 (extensionGap)"; position 25 gives just "parameter 25".
std::string Where(std::size_t position) {
  std::string where = "parameter " + std::to_string(position);
  if (position < std::size(kParameterNames)) {
    where += " (";
    where += kParameterNames[position].code;
    where += ")";
  }
  return where;
}

const std::string& Positional(const RunParameters& parameters, std::size_t position) {
  if (position >= parameters.positionalParameters.size()) {
    ErrorFacts facts = ParameterFacts(position);
    // parameterCount records how many parameters stood: for "work.txt 07 3.0" it is 3, and the
    // first fetch past position 2 is position 16.
    facts.parameterCount = parameters.positionalParameters.size();
    throw Error(Failure::kParameterMissing,
                Where(position) + " is missing: the command line has only " +
                    std::to_string(parameters.positionalParameters.size()) + " parameters",
                std::move(facts));
  }
  return parameters.positionalParameters[position];
}

double Double(const RunParameters& parameters, std::size_t position) {
  // The location text and the facts go to RequireNumber as callables, not as ready values.
  return RequireNumber(
      Positional(parameters, position), Failure::kParameterNotNumber,
      [position] { return Where(position); }, [position] { return ParameterFacts(position); });
}

double Whole(const RunParameters& parameters, std::size_t position) {
  // The tests show the rounding: "1.9" gives 1 and "-0.5" gives -1.
  return WholeNumber(Double(parameters, position));
}

// The text of a deviation switch: its fixed position without the first two
// characters, whatever those are, since the switch itself may stand
// anywhere in the command line.
std::string SwitchText(const RunParameters& parameters, std::string_view name,
                       std::size_t position) {
  // The search is case-sensitive and matches anywhere, inside any parameter too. So "/d" is not a
  // switch, and position 18 or 19 is never touched without its switch.
  if (parameters.argumentText.find(name) == std::string::npos) return "";
  const std::string& argument = Positional(parameters, position);
  const std::string_view head = FirstCharacters(argument, 2);
  // The count is in characters, not bytes, and head.size() in bytes is what gets cut off; a text
  // of one character, such as "/", is refused.
  if (CountCharacters(head) < 2) {
    ErrorFacts facts = ParameterFacts(position);
    facts.switchName = name;
    facts.found = argument;
    throw Error(Failure::kSwitchTextTooShort,
                Where(position) + ": " + Quoted(argument) + " is too short for the " +
                    std::string(name) + " switch and its text",
                std::move(facts));
  }
  return argument.substr(head.size());
}

}  // namespace

std::vector<std::string> SplitArgumentText(std::string_view argumentText) {
  const std::vector<std::string_view> pieces = Cut(argumentText, " ");
  return std::vector<std::string>(pieces.begin(), pieces.end());
}

std::string_view WorkFileName(std::string_view argumentText) {
  // Without a space, find gives npos and the whole text is the name, matching the first piece of
  // SplitArgumentText.
  return argumentText.substr(0, argumentText.find(' '));
}

bool RequestsTolerance(std::string_view toleranceKey) {
  return toleranceKey != "z" && toleranceKey != "Z";
}

bool NeedsToleranceTable(std::string_view toleranceKey) {
  return RequestsTolerance(toleranceKey) && toleranceKey != "1";
}

void RefuseCharacterOutsideCodePage(std::string_view argumentText, std::size_t offset,
                                    char32_t character, unsigned codePage, bool checkTable) {
  char code[16];
  std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(character));
  const std::string what = std::string(" holds ") + code + ", which code page " +
                           std::to_string(codePage) + " cannot hold";
  ErrorFacts facts;
  facts.character = character;
  if (checkTable) {
    throw Error(Failure::kParameterOutsideCodePage, "the name after --check-table" + what,
                std::move(facts));
  }
  // The position is the number of spaces before offset, with empty parameters counted and offset
  // capped at the text's end. For "w  ?" at offset 3, two spaces come before it, so the position
  // is 2.
  const std::size_t position = static_cast<std::size_t>(std::count(
      argumentText.begin(), argumentText.begin() + std::min(offset, argumentText.size()), ' '));
  ErrorFacts parameterFacts = ParameterFacts(position);
  parameterFacts.character = character;
  throw Error(Failure::kParameterOutsideCodePage, Where(position) + what,
              std::move(parameterFacts));
}

RunParameters ParseRunParameters(std::string_view argumentText) {
  RunParameters p;
  p.argumentText = argumentText;
  p.positionalParameters = SplitArgumentText(argumentText);
  p.workFileName = Positional(p, 0);

  // The host's own order of conversion decides which fault is reported
  // when several parameters are wrong.
  p.lineColor = Positional(p, 1);
  p.valueTextKind = Positional(p, 2);
  p.toleranceTextKind = Positional(p, 16);
  p.digitForm = Whole(p, 3);
  p.symbolPosition = Whole(p, 4);
  p.diameterSymbol = Positional(p, 11);
  p.extensionGap = Double(p, 5);
  p.extensionOvershoot = Double(p, 6);
  p.arrowLength = Double(p, 8);
  p.textOffset = Double(p, 7);
  p.arrowAngle = Double(p, 9);
  p.decimals = Double(p, 10);
  p.outsideTextGap = Double(p, 12);
  p.outsideArrowTail = Double(p, 13);
  p.toleranceKey = Positional(p, 14);

  // The switches are read only after every number, so a missing position 18 or 19 is reported only
  // when no number is wrong.
  p.lowerDeviationText = SwitchText(p, "/D", 18);
  p.upperDeviationText = SwitchText(p, "/U", 19);

  // For "z", "Z" and "1" the table name stays empty. Position 15 must already stand, though, since
  // position 16 was fetched.
  if (NeedsToleranceTable(p.toleranceKey)) p.toleranceTableName = Positional(p, 15);

  // "/1" anywhere in the text forces "N", which the next line clears, so the switch means no
  // symbol.
  if (argumentText.find("/1") != std::string_view::npos) p.diameterSymbol = "N";
  // Only exactly "N" or "n" clears the symbol; "NN" stays as given.
  if (p.diameterSymbol == "N" || p.diameterSymbol == "n") p.diameterSymbol.clear();
  return p;
}

}  // namespace diadim
