// The two files that a run reads, the work file and the tolerance table,
// and the item rule that both follow.
//
// An item ends at a comma or at a line end (LF, CR LF or a lone CR); blanks
// in front of it are skipped; a blank line is an empty item; an item that
// begins with a double quote runs to the next double quote, across commas
// and line ends, and what follows the closing quote up to the next comma or
// line end is dropped. The last line end of the file adds no item.
//
//   ParseItems("lg3,ly1\r\nhs 1 2\r\n", 50, FileRole::kWorkFile) -> {"lg3", "ly1", "hs 1 2"}
//   Items workFile = ReadWorkFile(path);
//
// A file is read piece by piece (ReadItems), so that one with more items
// than allowed is refused at the first item too many, however much follows.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"

namespace diadim {

using Items = std::vector<std::string>;

// The most items a work file may hold.
inline constexpr std::size_t kMaxWorkFileItems = 50;

// The most items a tolerance table file may hold.
inline constexpr std::size_t kMaxToleranceTableItems = 1001;

// Where the reading of items stands between two pieces of a file.
enum class ItemState {
  kBetweenItems,  // before an item; the next byte begins one
  kBlanks,        // in the blanks in front of an item
  kUnquoted,      // in an item that ends at a comma or line end
  kQuoted,        // in an item that ends at the next double quote
  kAfterQuote,    // dropping what follows a closing quote, to the terminator
  kAfterCR,       // after a CR that ended an item: an LF here belongs to it
};

struct ItemReading {
  std::size_t maxItems = 0;
  FileRole fileRole = FileRole::kWorkFile;  // which file: its report names it
  Items items;
  ItemState state = ItemState::kBetweenItems;
};

// Reads the items that `piece`, the next bytes of the file, completes.
// Throws an out-of-range error naming the file as soon as an item beyond
// `maxItems` begins.
void AddPiece(ItemReading& reading, std::string_view piece);

// The items of the whole file, once its last piece has been added.
Items FinishItems(ItemReading& reading);

// The items of `content`, in file order. Throws an out-of-range error naming
// the file of `fileRole` as soon as an item beyond `maxItems` is read.
Items ParseItems(std::string_view content, std::size_t maxItems, FileRole fileRole);

// The items of the file at `path`, read piece by piece and no further than
// the item beyond `maxItems`. Throws a file error naming the file and its
// role when it cannot be opened or read, or when its items do not fit in
// memory.
Items ReadItems(const std::string& path, std::size_t maxItems, FileRole fileRole);

// The work file's items (at most kMaxWorkFileItems), read through the
// platform layer.
Items ReadWorkFile(const std::string& path);

// The tolerance table file's items (at most kMaxToleranceTableItems), read
// through the platform layer.
Items LoadToleranceTable(const std::string& path);

}  // namespace diadim
