#include "input/drawing_context.h"

#include <array>
#include <string>
#include <string_view>
#include <utility>

#include "base/error.h"
#include "base/number.h"
#include "base/text.h"

namespace diadim {
namespace {

bool BeginsWith(std::string_view item, std::string_view tag) {
  return item.substr(0, tag.size()) == tag;
}

std::string Where(std::size_t itemNumber, std::string_view item) {
  return "work file item " + std::to_string(itemNumber) + " " + Quoted(item);
}

// The facts of a failure in the work file's item `itemNumber`, a record of
// the tag `tag`.
ErrorFacts ItemFacts(std::size_t itemNumber, std::string_view item, std::string_view tag) {
  ErrorFacts facts;
  facts.item = itemNumber;
  facts.itemText = item;
  facts.recordTag = tag;
  return facts;
}

// Piece `index` of `item` cut at every single space, as a number. The index
// is a whole number held as a double, so a huge or negative text kind
// simply fails the bounds test: an item has at most one piece more than it
// has characters.
double NumberPiece(std::string_view item, double index, const std::string& where,
                   const ErrorFacts& itemFacts) {
  std::optional<std::string_view> piece;
  if (index >= 0 && index <= static_cast<double>(item.size())) {
    piece = PieceAt(item, " ", static_cast<std::size_t>(index));
  }
  if (!piece) {
    ErrorFacts facts = itemFacts;
    facts.valuePosition = index;
    throw Error(Failure::kItemNoValue,
                where + " has no value at position " + FormatNumber(index, where),
                std::move(facts));
  }
  if (const auto value = ParseNumber(*piece)) return *value;
  ErrorFacts facts = itemFacts;
  facts.valuePosition = index;
  return RequireNumber(*piece, where + " position " + FormatNumber(index, where),
                       Failure::kItemValueNotNumber, facts);
}

int LastDigit(std::string_view item, const std::string& where, const ErrorFacts& facts) {
  const char last = item.back();  // a tag is never empty
  if (last < '0' || last > '9') {
    throw Error(Failure::kLayerNotDigit, where + " does not end with a digit", facts);
  }
  return last - '0';
}

double TextKindNumber(const std::string& kind, std::size_t position, std::string_view name) {
  ErrorFacts facts;
  facts.parameter = position;
  facts.parameterName = name;
  return WholeNumber(
      RequireNumber(kind, "parameter " + std::to_string(position) + " (" + std::string(name) + ")",
                    Failure::kParameterNotNumber, facts));
}

}  // namespace

Items ReadWorkFile(const std::string& path) {
  return ReadItems(path, kMaxWorkFileItems, "the work file");
}

DrawingContext BuildDrawingContext(const Items& items, const RunParameters& parameters) {
  DrawingContext context;
  using MetricField = std::optional<double> TextMetrics::*;
  struct MetricTag {
    std::string_view tag;
    MetricField field;
  };
  static constexpr MetricTag kMetricTags[] = {
      {"hcw", &TextMetrics::charWidth},
      {"hcd", &TextMetrics::charSpacing},
      {"hch", &TextMetrics::charHeight},
  };
  static constexpr std::string_view kPointTags[] = {"hp1", "hp2", "hp3", "hp4"};
  // The coordinate text of the last record of each point tag, and where it
  // stands: the numbers are converted after the scans.
  struct Coordinates {
    std::string_view text;
    std::string where;
    ErrorFacts facts;
  };
  std::array<std::optional<Coordinates>, 4> coordinates;

  // First scan: every test is tried on every item.
  for (std::size_t i = 0; i < items.size(); ++i) {
    const std::string_view item = items[i];
    const std::string where = Where(i + 1, item);
    for (const MetricTag& metric : kMetricTags) {
      if (!BeginsWith(item, metric.tag)) continue;
      const ErrorFacts facts = ItemFacts(i + 1, item, metric.tag);
      context.valueMetrics.*metric.field = NumberPiece(
          item, TextKindNumber(parameters.valueTextKind, 2, "valueTextKind"), where, facts);
      context.toleranceMetrics.*metric.field =
          NumberPiece(item, TextKindNumber(parameters.toleranceTextKind, 16, "toleranceTextKind"),
                      where, facts);
    }
    if (BeginsWith(item, "lg"))
      context.layerGroup = LastDigit(item, where, ItemFacts(i + 1, item, "lg"));
    for (std::size_t k = 0; k < 4; ++k) {
      if (!BeginsWith(item, kPointTags[k])) continue;
      const auto coordinateText = PieceAt(item, "   ", 1);
      if (!coordinateText) {
        throw Error(Failure::kPointNoThreeSpaces,
                    where + " holds no three spaces before its coordinates",
                    ItemFacts(i + 1, item, kPointTags[k]));
      }
      coordinates[k] = Coordinates{*coordinateText, where, ItemFacts(i + 1, item, kPointTags[k])};
    }
    if (BeginsWith(item, "ly"))
      context.layer = LastDigit(item, where, ItemFacts(i + 1, item, "ly"));
  }

  // Second scan, once the layer group is final wherever "lg" stands.
  for (std::size_t i = 0; i < items.size(); ++i) {
    const std::string_view item = items[i];
    if (!BeginsWith(item, "hs")) continue;
    context.scale =
        NumberPiece(item, context.layerGroup + 1, Where(i + 1, item), ItemFacts(i + 1, item, "hs"));
  }

  Point* points[] = {&context.p1, &context.p2, &context.p3, &context.p4};
  for (std::size_t k = 0; k < 4; ++k) {
    const std::string tag(kPointTags[k]);
    if (!coordinates[k]) {
      ErrorFacts facts;
      facts.recordTag = tag;
      throw Error(Failure::kPointRecordMissing, "the work file has no \"" + tag + "\" record",
                  facts);
    }
    const std::string_view text = coordinates[k]->text;
    const std::string& where = coordinates[k]->where;
    // x first: a lone piece that is no number is a type mismatch, a lone
    // number lacks its y.
    const ErrorFacts& facts = coordinates[k]->facts;
    points[k]->x =
        RequireNumber(*PieceAt(text, " ", 0), where + " x", Failure::kPointXNotNumber, facts);
    const auto y = PieceAt(text, " ", 1);
    if (!y) throw Error(Failure::kPointNoY, where + " has no y", facts);
    points[k]->y = RequireNumber(*y, where + " y", Failure::kPointYNotNumber, facts);
  }

  // Only the y values change places: the extension lines start from P1's x.
  if (context.p2.y < context.p1.y) std::swap(context.p1.y, context.p2.y);
  context.diameter = context.p2.y - context.p1.y;
  return context;
}

}  // namespace diadim
