// The one place where the process meets its operating system: the command
// line, the current directory, whole-file reads and replaces, and what the
// person who started the process gets to see. One source file per platform
// implements it (posix.cc; the windows_*.cc files).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/error.h"

namespace diadim::platform {

// The separator that the path rule puts between a directory and a name.
extern const char kPathSeparator;

// A character of the command line that the system's code page has no form
// for (a Windows host that passes Unicode can give one): the byte in the
// argument text where a "?" holds its place, and the character itself.
struct CharacterOutsideCodePage {
  std::size_t offset = 0;
  char32_t character = 0;
};

// The process's command line, in the system's code page.
struct CommandLine {
  // Everything after the executable's own name and the blanks that follow
  // it. On POSIX systems argv[1..] joined by single spaces, so that an
  // empty argument stands for a double space.
  std::string argumentText;
  // The first character that the code page cannot hold exactly, if any: it
  // is never replaced by a look-alike, and the run refuses the command
  // line.
  std::optional<CharacterOutsideCodePage> outside;
};

CommandLine ReadCommandLine(int argc, char** argv);

// The process's current directory. Throws a file error when it cannot be
// found.
std::string CurrentDirectory();

// A file open for reading, read piece by piece, so that a reader can stop
// as soon as it has seen enough; closed when it goes out of scope.
class InputFile {
 public:
  // Throws a file error when the file at `path` cannot be opened.
  explicit InputFile(const std::string& path);
  ~InputFile();
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  // The next bytes of the file, valid until the next call; empty at its
  // end. Throws a file error when the file cannot be read.
  std::string_view ReadPiece();

 private:
  std::string path_;
  std::intptr_t handle_;  // a file descriptor or a HANDLE
  char buffer_[65536];
};

// Replaces the file at `path` with `content` in one step: the content goes
// to a new file in the same directory, which is then renamed over the
// target. On any failure the target keeps what it held, no new file is
// left behind, and a file error is thrown; a target that may not be written
// (read-only) is a failure too.
void ReplaceFile(const std::string& path, std::string_view content);

// Shows `text` (lines ending in "\n") to the person who asked for it, as
// standard output: the usage, the version. On Windows, where diadim runs
// without a console of its own, it goes to a standard output that the
// parent redirected, else to the console of the parent process (cmd,
// PowerShell); with neither it is dropped.
void PrintForUser(std::string_view text);

// Writes the report of a failed run (`report`, lines ending in "\n")
// where the person who started the process sees it: standard error. On
// Windows, where diadim runs without a console of its own, a standard error
// that the parent redirected (a pipe or a file), else the console of the
// parent process. False when neither took it, as for a GUI host on Windows:
// the failure is then to be shown in a message box (ShowMessageBox).
bool WriteReport(std::string_view report);

// Shows `text` (UTF-8, lines ending in "\n") in a message box titled
// "diadim" with one OK button, gone before this returns. Only Windows has
// one; elsewhere nothing is shown. A run that succeeds never calls it, so
// it pays nothing for the box (on Windows, USER32 is loaded here).
void ShowMessageBox(std::string_view text);

// Whether the user reads the system in Japanese (the user's UI language on
// Windows); the message box is in Japanese then, in English otherwise.
bool UserReadsJapanese();

// The system's own words for the error `code` (the facts' systemCode) in
// the user's language, in UTF-8: "指定されたファイルが見つかりません。". Empty
// when the system has none in that language, and on POSIX systems, whose
// words the report line gives already.
std::string SystemMessage(long code);

// A text of the system's code page (a path, an item, the report line) in
// UTF-8, for the message box. On POSIX systems, which show no box, the
// text as it is.
std::string Utf8FromCodePage(std::string_view text);

// The code page of the texts that the host hands over and reads back, by
// its Windows number: 932 for code page 932, 65001 for UTF-8, another
// number (or 0) for any other. On Windows the ANSI code page; elsewhere the
// character set of the C library's current locale (nl_langinfo(CODESET)):
// ja_JP.WINDOWS-31J gives 932, C.UTF-8 gives 65001.
unsigned SystemCodePage();

// Takes the code page from the environment, as setlocale(LC_CTYPE, "")
// does, and returns it as SystemCodePage numbers it. On POSIX systems a
// locale whose name says code page 932 or UTF-8 is not loaded: diadim
// decodes both itself, and loading a locale costs a run about as much as
// the rest of its work (for a locale kept in a folder of its own, as
// C.UTF-8 is, the C library even reads the list of its code page modules
// to compare the names). Its name is what the system says, and a missing
// locale then does not change what a run writes.
unsigned SetCodePageFromEnvironment();

}  // namespace diadim::platform
