// What the parts of the Windows side of the platform layer share. Every
// text that crosses the layer stays in the ANSI code page, the code page of
// the work file and of the host's command line. The calls themselves are
// the wide ("W") ones: a path is turned into UTF-16 and, when full, given
// the \\?\ prefix, so that a path beyond 260 characters works wherever the
// host could write one; and what is shown on a console or in a message box
// reads the same whatever the console's code page.
//
// diadim.exe is a GUI-subsystem program: a host that starts it gets no
// console window flashing up on each run. So it has no console of its own,
// and what it has to say goes where the parent can see it (PrintForUser,
// WriteReport, ShowMessageBox). It imports KERNEL32 and the C runtime
// only; USER32 is loaded when a message box is to be shown.
//
//   windows_code_page.cc  the command line and the code page: the string
//                         converters, line ends
//   windows_files.cc      the system's reasons, paths, held files, reading,
//                         the current directory
//   windows_replace.cc    the access rights carried over, the new file and
//                         the replace
//   windows_reports.cc    the console and the message box
#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
// windows.h maps ReplaceFile to ReplaceFileA; the platform layer's own
// ReplaceFile is meant here.
#undef ReplaceFile

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "base/error.h"
#include "platform/platform.h"

namespace diadim::platform {

// The command line and the code page (windows_code_page.cc). The string
// converters are named for what they give and what they take.

// `text` in the ANSI code page as UTF-16.
std::wstring WideFromCodePage(std::string_view text);

// A text in the ANSI code page, with the first character that the code
// page cannot hold exactly, if any.
struct CodePageText {
  std::string text;
  std::optional<CharacterOutsideCodePage> outside;
};

// `wide` in the ANSI code page, exactly. A character that the code page
// cannot hold becomes "?", and the first is named, so that the run can
// refuse the text; it is never a look-alike.
CodePageText CodePageFromWide(std::wstring_view wide);

std::string Utf8FromWide(std::wstring_view wide);
std::wstring WideFromUtf8(std::string_view text);

// `text` with "\n" as "\r\n", the line end of Windows, in any width.
template <typename Char>
std::basic_string<Char> WithWindowsLineEnds(std::basic_string_view<Char> text) {
  std::basic_string<Char> out;
  out.reserve(text.size());
  for (const Char c : text) {
    if (c == Char('\n')) out += Char('\r');
    out += c;
  }
  return out;
}

// Files (windows_files.cc).

// What a file that is not a plain file on a disk is: its cause, and the
// words of the report.
struct NotAFile {
  SystemCause cause;
  std::string_view words;
};
constexpr NotAFile kDevice = {SystemCause::kDevice, "a device, not a file on a disk"};
constexpr NotAFile kPipe = {SystemCause::kPipe, "a pipe, not a file on a disk"};
constexpr NotAFile kFolder = {SystemCause::kFolder, "a folder, not a file"};

// The one place where a failed system call becomes an error: the report's
// words for the reason, and the code, from which the message box gets the
// system's own. `what` says what failed ("cannot open"), `path` which file
// (empty: none).
Error SystemFailure(Failure failure, const std::string& what, const std::string& path, DWORD code);

[[noreturn]] void FailFile(Failure failure, const std::string& what, const std::string& path,
                           DWORD code);

// A file refused by diadim itself, before any read: not a plain file on a
// disk. `reason` says what it is.
[[noreturn]] void FailNotAFile(std::string_view what, const std::string& path, NotAFile reason);

// A path as the wide file calls take it.
struct SystemPath {
  std::wstring text;
  // A DOS device name (COM1, AUX, CON, NUL...), which Windows takes as the
  // device in any folder: opening it could wait for ever on a port.
  bool deviceName = false;
};

// `path`, in the ANSI code page, made full as every file call would make it
// ("." and ".." resolved, "/" as "\\"), and given the \\?\ prefix, which
// lifts the limit of 260 characters. A path that has the prefix already is
// taken as it is, as Windows takes it.
SystemPath ToSystemPath(const std::string& path);

// A path that ToSystemPath made, as a report names it: in the code page,
// without the \\?\ prefix.
std::string CodePageFromSystemPath(std::wstring_view path);

// Waits once more for a file that another program holds open for a moment
// (a host that has just written it, a virus scanner, a search indexer, an
// editor), about two seconds in all; false when the time is up.
bool WaitForHolder(std::size_t& attempt);

// Another program holds the file in a way that shuts this call out.
bool IsHeld(DWORD code);

// Writes all of `content` to `file`; false, with the last error set, when
// a write fails.
bool WriteAll(HANDLE file, std::string_view content);

}  // namespace diadim::platform
