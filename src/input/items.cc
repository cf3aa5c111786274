#include "input/items.h"

#include <algorithm>
#include <new>

#include "base/error.h"
#include "platform/platform.h"

namespace diadim {
namespace {

// The file of `fileRole` as a report line names it. Items are read from the
// work file and the tolerance table alone.
std::string ReportName(FileRole fileRole) {
  return fileRole == FileRole::kWorkFile ? "the work file" : "the tolerance table";
}

bool IsTerminator(char c) { return c == ',' || c == '\n' || c == '\r'; }

// The state after the terminator `c` of an item.
ItemState AfterTerminator(char c) {
  return c == '\r' ? ItemState::kAfterCR : ItemState::kBetweenItems;
}

void BeginItem(ItemReading& reading) {
  if (reading.items.size() == reading.maxItems) {
    ErrorFacts facts;
    facts.limit = reading.maxItems;
    throw Error(reading.fileRole == FileRole::kWorkFile ? Failure::kWorkFileTooManyItems
                                                        : Failure::kTableTooManyItems,
                ReportName(reading.fileRole) + " holds more than " +
                    std::to_string(reading.maxItems) + " items",
                facts);
  }
  reading.items.emplace_back();
  reading.state = ItemState::kBlanks;
}

}  // namespace

void AddPiece(ItemReading& reading, std::string_view piece) {
  std::size_t pos = 0;
  const std::size_t n = piece.size();
  while (pos < n) {
    switch (reading.state) {
      case ItemState::kAfterCR:
        reading.state = ItemState::kBetweenItems;
        if (piece[pos] == '\n') ++pos;  // CR LF is one line end
        break;
      case ItemState::kBetweenItems:
        BeginItem(reading);
        break;
      case ItemState::kBlanks:
        while (pos < n && (piece[pos] == ' ' || piece[pos] == '\t')) ++pos;
        if (pos < n) {
          if (piece[pos] == '"') {
            reading.state = ItemState::kQuoted;
            ++pos;
          } else {
            reading.state = ItemState::kUnquoted;
          }
        }
        break;
      case ItemState::kUnquoted: {
        std::size_t end = pos;
        while (end < n && !IsTerminator(piece[end])) ++end;
        reading.items.back().append(piece.substr(pos, end - pos));
        pos = end;
        if (pos < n) reading.state = AfterTerminator(piece[pos++]);
        break;
      }
      case ItemState::kQuoted: {
        std::size_t close = piece.find('"', pos);
        if (close == std::string_view::npos) close = n;
        reading.items.back().append(piece.substr(pos, close - pos));
        pos = close;
        if (pos < n) {
          reading.state = ItemState::kAfterQuote;
          ++pos;
        }
        break;
      }
      case ItemState::kAfterQuote:
        while (pos < n && !IsTerminator(piece[pos])) ++pos;
        if (pos < n) reading.state = AfterTerminator(piece[pos++]);
        break;
    }
  }
}

Items FinishItems(ItemReading& reading) { return std::move(reading.items); }

Items ParseItems(std::string_view content, std::size_t maxItems, FileRole fileRole) {
  ItemReading reading{maxItems, fileRole, {}, ItemState::kBetweenItems};
  AddPiece(reading, content);
  return FinishItems(reading);
}

Items ReadItems(const std::string& path, std::size_t maxItems, FileRole fileRole) {
  try {
    platform::InputFile file(path);
    ItemReading reading{maxItems, fileRole, {}, ItemState::kBetweenItems};
    // A work file holds a dozen items, a table a few dozen.
    reading.items.reserve(std::min<std::size_t>(maxItems, 32));
    for (std::string_view piece = file.ReadPiece(); !piece.empty(); piece = file.ReadPiece()) {
      AddPiece(reading, piece);
    }
    return FinishItems(reading);
  } catch (const std::bad_alloc&) {
    // A machine failure, not a fault of the input: reported like a file
    // that cannot be read.
    ErrorFacts facts;
    facts.file = path;
    facts.fileRole = fileRole;
    throw Error(Failure::kFileOutOfMemory, "cannot read " + Quoted(path) + ": not enough memory",
                facts);
  } catch (Error& error) {
    // The platform layer names the path; which file it is, is known here.
    if (!error.facts().file.empty()) error.facts().fileRole = fileRole;
    throw;
  }
}

Items ReadWorkFile(const std::string& path) {
  return ReadItems(path, kMaxWorkFileItems, FileRole::kWorkFile);
}

Items LoadToleranceTable(const std::string& path) {
  return ReadItems(path, kMaxToleranceTableItems, FileRole::kToleranceTable);
}

}  // namespace diadim
