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
  // Tags are two or three characters: compared in place, not by memcmp.
  if (item.size() < tag.size()) return false;
  for (std::size_t i = 0; i < tag.size(); ++i) {
    if (item[i] != tag[i]) return false;
  }
  return true;
}

// A work file item as a report names it: its number from 1, its text and
// the tag of its record. The report texts are built only for a failure.
struct ItemPlace {
  std::size_t number = 0;
  std::string_view item;
  std::string_view tag;

  std::string Where() const {
    return "work file item " + std::to_string(number) + " " + Quoted(item);
  }

  ErrorFacts Facts() const {
    ErrorFacts facts;
    facts.item = number;
    facts.itemText = item;
    facts.recordTag = tag;
    return facts;
  }
};

// Piece `index` of the item cut at every single space, as a number. The
// index is a whole number held as a double, so a huge or negative text kind
// simply fails the bounds test: an item has at most one piece more than it
// has characters.
double NumberPiece(const ItemPlace& place, double index) {
  std::optional<std::string_view> piece;
  if (index >= 0 && index <= static_cast<double>(place.item.size())) {
    piece = PieceAt(place.item, " ", static_cast<std::size_t>(index));
  }
  auto facts = [&place, index] {
    ErrorFacts facts = place.Facts();
    facts.valuePosition = index;
    return facts;
  };
  if (!piece) {
    const std::string where = place.Where();
    throw Error(Failure::kItemNoValue,
                where + " has no value at position " + FormatNumber(index, where), facts());
  }
  return RequireNumber(
      *piece, Failure::kItemValueNotNumber,
      [&place, index] {
        const std::string where = place.Where();
        return where + " position " + FormatNumber(index, where);
      },
      facts);
}

int LastDigit(const ItemPlace& place) {
  const char last = place.item.back();  // a tag is never empty
  if (last < '0' || last > '9') {
    throw Error(Failure::kLayerNotDigit, place.Where() + " does not end with a digit",
                place.Facts());
  }
  return last - '0';
}

double TextKindNumber(const std::string& kind, std::size_t position, std::string_view name) {
  return WholeNumber(RequireNumber(
      kind, Failure::kParameterNotNumber,
      [position, name] {
        return "parameter " + std::to_string(position) + " (" + std::string(name) + ")";
      },
      [position, name] {
        ErrorFacts facts;
        facts.parameter = position;
        facts.parameterName = name;
        return facts;
      }));
}

}  // namespace

DrawingContext BuildDrawingContext(const Items& items, const RunParameters& parameters) {
  DrawingContext context;
  using MetricField = std::optional<double> TextMetrics::*;
  struct MetricTag {
    std::string_view tag;
    MetricField field;
    std::size_t RecordItems::*item;
  };
  static constexpr MetricTag kMetricTags[] = {
      {"hcw", &TextMetrics::charWidth, &RecordItems::charWidth},
      {"hcd", &TextMetrics::charSpacing, &RecordItems::charSpacing},
      {"hch", &TextMetrics::charHeight, &RecordItems::charHeight},
  };
  static constexpr std::string_view kPointTags[] = {"hp1", "hp2", "hp3", "hp4"};
  // The coordinate text of the last record of each point tag, and where it
  // stands: the numbers are converted after the scans.
  struct Coordinates {
    std::string_view text;
    ItemPlace place;
  };
  std::array<std::optional<Coordinates>, 4> coordinates;

  // First scan: every test is tried on every item.
  for (std::size_t i = 0; i < items.size(); ++i) {
    const std::string_view item = items[i];
    for (const MetricTag& metric : kMetricTags) {
      if (!BeginsWith(item, metric.tag)) continue;
      const ItemPlace place{i + 1, item, metric.tag};
      context.valueMetrics.*metric.field =
          NumberPiece(place, TextKindNumber(parameters.valueTextKind, 2, "valueTextKind"));
      context.toleranceMetrics.*metric.field =
          NumberPiece(place, TextKindNumber(parameters.toleranceTextKind, 16, "toleranceTextKind"));
      context.recordItems.*metric.item = i + 1;
    }
    if (BeginsWith(item, "lg")) {
      context.layerGroup = LastDigit({i + 1, item, "lg"});
      context.recordItems.layerGroup = i + 1;
    }
    for (std::size_t k = 0; k < 4; ++k) {
      if (!BeginsWith(item, kPointTags[k])) continue;
      const ItemPlace place{i + 1, item, kPointTags[k]};
      const auto coordinateText = PieceAt(item, "   ", 1);
      if (!coordinateText) {
        throw Error(Failure::kPointNoThreeSpaces,
                    place.Where() + " holds no three spaces before its coordinates", place.Facts());
      }
      coordinates[k] = Coordinates{*coordinateText, place};
      context.recordItems.points[k] = i + 1;
    }
    if (BeginsWith(item, "ly")) {
      context.layer = LastDigit({i + 1, item, "ly"});
      context.recordItems.layer = i + 1;
    }
  }

  // Second scan, once the layer group is final wherever "lg" stands.
  for (std::size_t i = 0; i < items.size(); ++i) {
    const std::string_view item = items[i];
    if (!BeginsWith(item, "hs")) continue;
    context.scale = NumberPiece({i + 1, item, "hs"}, context.layerGroup + 1);
    context.recordItems.scale = i + 1;
  }

  Point* points[] = {&context.p1, &context.p2, &context.p3, &context.p4};
  for (std::size_t k = 0; k < 4; ++k) {
    if (!coordinates[k]) {
      const std::string tag(kPointTags[k]);
      ErrorFacts facts;
      facts.recordTag = tag;
      throw Error(Failure::kPointRecordMissing, "the work file has no \"" + tag + "\" record",
                  facts);
    }
    const std::string_view text = coordinates[k]->text;
    const ItemPlace& place = coordinates[k]->place;
    auto facts = [&place] { return place.Facts(); };
    // x first: a lone piece that is no number is a type mismatch, a lone
    // number lacks its y.
    points[k]->x = RequireNumber(
        *PieceAt(text, " ", 0), Failure::kPointXNotNumber,
        [&place] { return place.Where() + " x"; }, facts);
    const auto y = PieceAt(text, " ", 1);
    if (!y) throw Error(Failure::kPointNoY, place.Where() + " has no y", place.Facts());
    points[k]->y = RequireNumber(
        *y, Failure::kPointYNotNumber, [&place] { return place.Where() + " y"; }, facts);
  }

  // Only the y values change places: the extension lines start from P1's x.
  if (context.p2.y < context.p1.y) {
    std::swap(context.p1.y, context.p2.y);
    context.ySwapped = true;
  }
  context.diameter = context.p2.y - context.p1.y;
  return context;
}

}  // namespace diadim
