// The name of the new file that a replace writes beside the work file before
// it takes the work file's place: ".dd" and four letters or digits, no
// longer than it must be to stay unique, so not longer than a usual work
// file name. The same search on every platform.
#pragma once

#include <cstddef>
#include <string>

namespace diadim::platform {

// What became of one attempt to create the new file under a name.
enum class NameAttempt { kCreated, kTaken, kFailed };

// The name of number `number` (below 36^4): ".dd0000" to ".ddzzzz".
inline std::string NewFileName(unsigned number) {
  std::string name = ".dd0000";
  for (std::size_t i = name.size(); number != 0; number /= 36) {
    name[--i] = "0123456789abcdefghijklmnopqrstuvwxyz"[number % 36];
  }
  return name;
}

// Calls `create(name)` with one name after the other until it creates the
// file or fails for another reason than a name that is taken, 100 names at
// most, and returns how the last attempt went. `create` makes the file at
// once, exclusively, so no other process can take the name in between.
// Processes that run at once start their search at names apart (`seed`: the
// process id, say); a name taken moves the search on to the next one.
template <typename Create>
NameAttempt CreateUnderNewName(unsigned seed, Create create) {
  constexpr unsigned kNames = 36 * 36 * 36 * 36;
  const unsigned first = seed * 131u % kNames;
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    const NameAttempt result = create(NewFileName((first + attempt) % kNames));
    if (result != NameAttempt::kTaken) return result;
  }
  return NameAttempt::kTaken;
}

}  // namespace diadim::platform
