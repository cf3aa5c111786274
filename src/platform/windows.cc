// Windows side of the platform layer. Every text that crosses it stays in
// the ANSI code page (the "A" functions), the code page of the work file and
// of the host's command line; only what is shown on a console or in a
// message box is turned into UTF-16 (the "W" functions), so that it reads
// the same whatever the console's code page.
//
// diadim.exe is a GUI-subsystem program: a host that starts it gets no
// console window flashing up on each run. So it has no console of its own,
// and what it has to say goes where the parent can see it (PrintForUser,
// ReportFailure). It imports KERNEL32 and the C runtime only; USER32 is
// loaded when a message box is to be shown.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>
// windows.h maps ReplaceFile to ReplaceFileA; the platform layer's own
// ReplaceFile is meant here.
#undef ReplaceFile

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

#include "base/error.h"
#include "base/failure_text.h"
#include "platform/platform.h"

namespace diadim::platform {
namespace {

// The reason of a failed call in the same words as the C library uses on
// POSIX systems for the common cases, so that a report reads the same on
// both. The message box asks the system for its own words, in the user's
// language (SystemMessage).
std::string SystemReason(DWORD code) {
  switch (code) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
      return "No such file or directory";
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_WRITE_PROTECT:
      return "Permission denied";
    case ERROR_INVALID_NAME:
    case ERROR_DIRECTORY:
      return "Invalid argument";
    case ERROR_FILENAME_EXCED_RANGE:
      return "File name too long";
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return "No space left on device";
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
      return "Cannot allocate memory";
    default: {
      char text[32];
      std::snprintf(text, sizeof text, "system error %lu", static_cast<unsigned long>(code));
      return text;
    }
  }
}

// The one place where a failed system call becomes an error: the report's
// words for the reason, and the code, from which the message box gets the
// system's own. `what` says what failed ("cannot open"), `path` which file
// (empty: none).
Error SystemFailure(Failure failure, const std::string& what, const std::string& path, DWORD code) {
  ErrorFacts facts;
  facts.file = path;
  facts.systemCode = static_cast<long>(code);
  facts.systemReason = SystemReason(code);
  const std::string subject = path.empty() ? what : what + " " + Quoted(path);
  return Error(failure, subject + ": " + facts.systemReason, facts);
}

[[noreturn]] void FailFile(Failure failure, const std::string& what, const std::string& path,
                           DWORD code) {
  throw SystemFailure(failure, what, path, code);
}

bool WriteAll(HANDLE file, std::string_view content) {
  while (!content.empty()) {
    // WriteFile takes at most a DWORD's worth at a time.
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(content.size(), 1u << 30));
    DWORD written = 0;
    if (!::WriteFile(file, content.data(), chunk, &written, nullptr)) return false;
    content.remove_prefix(written);
  }
  return true;
}

// The directory part of `path`, up to and including its last separator
// ("\" or "/"), found by character: in a double-byte code page the trail
// byte of a character may be 0x5C.
std::string DirectoryOf(const std::string& path) {
  std::size_t end = 0;
  for (std::size_t i = 0; i < path.size(); ++i) {
    if (::IsDBCSLeadByte(static_cast<BYTE>(path[i])) && i + 1 < path.size()) {
      ++i;
    } else if (path[i] == '\\' || path[i] == '/') {
      end = i + 1;
    }
  }
  return path.substr(0, end);
}

// A new file in the directory of `path`, under a short name of its own so
// that a work file whose name is near the length limit still gets one. The
// file is created at once, so no other process can take the name in
// between.
HANDLE CreateNewFileBeside(const std::string& path, std::string& temporary) {
  static unsigned counter = 0;
  const std::string directory = DirectoryOf(path);
  for (int attempt = 0; attempt < 100; ++attempt) {
    char name[32];
    std::snprintf(name, sizeof name, ".diadim-%06lX",
                  static_cast<unsigned long>(
                      (::GetCurrentProcessId() * 131u + ::GetTickCount() + counter++) & 0xFFFFFF));
    temporary = directory + name;
    const HANDLE file = ::CreateFileA(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE || ::GetLastError() != ERROR_FILE_EXISTS) return file;
  }
  return INVALID_HANDLE_VALUE;
}

// MoveFileEx that waits out a file held open for a moment: a virus scanner
// or a search indexer often opens a file that was just written, and the
// host may still hold the work file briefly. Both make the move fail with a
// sharing violation or access denied, and only those two are tried again,
// with growing waits, about two seconds in all. A work file that is
// read-only was refused before the new file was written, so it waits for
// nothing. On failure `code` holds the last error.
bool MoveIntoPlace(const std::string& from, const std::string& to, DWORD& code) {
  static constexpr DWORD kWaitsMs[] = {10, 20, 40, 80, 150, 250, 400, 500, 550};
  for (std::size_t attempt = 0;; ++attempt) {
    if (::MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING)) return true;
    code = ::GetLastError();
    const bool busy = code == ERROR_SHARING_VIOLATION || code == ERROR_ACCESS_DENIED;
    if (!busy || attempt == std::size(kWaitsMs)) return false;
    ::Sleep(kWaitsMs[attempt]);
  }
}

// `text` in the ANSI code page as UTF-16, with "\n" as "\r\n".
std::wstring Widened(std::string_view text) {
  std::wstring wide;
  if (!text.empty()) {
    const int size = static_cast<int>(std::min<std::size_t>(text.size(), 1u << 30));
    wide.resize(static_cast<std::size_t>(size));
    wide.resize(static_cast<std::size_t>(
        ::MultiByteToWideChar(CP_ACP, 0, text.data(), size, wide.data(), size)));
  }
  std::wstring out;
  for (const wchar_t c : wide) {
    if (c == L'\n') out += L'\r';
    out += c;
  }
  return out;
}

std::string WithWindowsLineEnds(std::string_view text) {
  std::string out;
  for (const char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

// A standard handle that the parent passed for diadim's output: a file, a
// pipe, or a device such as NUL. A console handle does not count: a
// GUI-subsystem process cannot write to a console before it attaches to
// it. A host that passes nothing leaves no handle or one that is not valid
// in this process.
bool IsRedirected(HANDLE handle) {
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return false;
  switch (::GetFileType(handle)) {
    case FILE_TYPE_DISK:
    case FILE_TYPE_PIPE:
      return true;
    case FILE_TYPE_CHAR: {
      DWORD mode = 0;
      return !::GetConsoleMode(handle, &mode);
    }
    default:
      return false;
  }
}

// Writes `text` to the console of the parent process (cmd, PowerShell), if
// it has one. False when there is none.
bool WriteToParentConsole(std::string_view text) {
  if (!::AttachConsole(ATTACH_PARENT_PROCESS) && ::GetLastError() != ERROR_ACCESS_DENIED) {
    return false;  // ERROR_ACCESS_DENIED: attached already
  }
  const HANDLE console =
      ::CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (console == INVALID_HANDLE_VALUE) return false;
  // In pieces: older consoles refuse a single write of more than about
  // 64 KB.
  const std::wstring widened = Widened(text);
  std::wstring_view wide = widened;
  bool ok = true;
  while (ok && !wide.empty()) {
    const DWORD piece = static_cast<DWORD>(std::min<std::size_t>(wide.size(), 8192));
    DWORD written = 0;
    ok = ::WriteConsoleW(console, wide.data(), piece, &written, nullptr) != 0 && written > 0;
    wide.remove_prefix(written);
  }
  ::CloseHandle(console);
  return ok;
}

// Shows `text` on the standard handle `which` if the parent redirected it,
// else on the parent's console. False when neither is there.
bool Show(DWORD which, std::string_view text) {
  const HANDLE handle = ::GetStdHandle(which);
  if (IsRedirected(handle)) {
    // Whether it could be written or not, this is where the parent looks.
    WriteAll(handle, WithWindowsLineEnds(text));
    return true;
  }
  return WriteToParentConsole(text);
}

std::string Utf8Of(std::wstring_view wide) {
  if (wide.empty()) return "";
  const int size = static_cast<int>(std::min<std::size_t>(wide.size(), 1u << 28));
  std::string text(static_cast<std::size_t>(size) * 3, '\0');
  text.resize(static_cast<std::size_t>(
      ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, text.data(),
                            static_cast<int>(text.size()), nullptr, nullptr)));
  return text;
}

std::wstring WideOfUtf8(std::string_view text) {
  if (text.empty()) return L"";
  const int size = static_cast<int>(std::min<std::size_t>(text.size(), 1u << 30));
  std::wstring wide(static_cast<std::size_t>(size), L'\0');
  wide.resize(static_cast<std::size_t>(
      ::MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), size)));
  return wide;
}

// A text of the ANSI code page in UTF-8, line ends and all as they are.
std::string Utf8OfCodePage(std::string_view text) {
  if (text.empty()) return "";
  const int size = static_cast<int>(std::min<std::size_t>(text.size(), 1u << 28));
  std::wstring wide(static_cast<std::size_t>(size), L'\0');
  wide.resize(static_cast<std::size_t>(
      ::MultiByteToWideChar(CP_ACP, 0, text.data(), size, wide.data(), size)));
  return Utf8Of(wide);
}

// The system's own words for the error `code` in the user's language, in
// UTF-8; empty when it has none in that language.
std::string SystemMessage(DWORD code, LANGID language) {
  wchar_t* message = nullptr;
  const DWORD length = ::FormatMessageW(
      FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_ALLOCATE_BUFFER,
      nullptr, code, language, reinterpret_cast<wchar_t*>(&message), 0, nullptr);
  if (length == 0 || message == nullptr) return "";
  std::wstring_view text(message, length);
  while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' ')) {
    text.remove_suffix(1);
  }
  std::string utf8 = Utf8Of(text);
  ::LocalFree(message);
  return utf8;
}

// The message box of a failed run for a drafter whose host shows nothing
// of standard error: what became of the drawing, what went wrong and what
// to do in the user's language, and the report line, which support can
// search for. USER32 is loaded only here: a run that succeeds does not pay
// for it at start.
void ShowFailureBox(const Error& error) {
  const LANGID language = ::GetUserDefaultUILanguage();
  const BoxLanguage boxLanguage =
      PRIMARYLANGID(language) == LANG_JAPANESE ? BoxLanguage::kJapanese : BoxLanguage::kEnglish;
  const std::optional<long> code = error.facts().systemCode;
  const std::string systemMessage =
      code ? SystemMessage(static_cast<DWORD>(*code), language) : std::string();
  const std::wstring text =
      WideOfUtf8(FailureBoxText(error, boxLanguage, systemMessage, Utf8OfCodePage));

  using MessageBoxFunction = int(WINAPI*)(HWND, LPCWSTR, LPCWSTR, UINT);
  const HMODULE user32 = ::LoadLibraryW(L"user32.dll");
  if (user32 == nullptr) return;
  // Through a plain function pointer type: the cast between the two
  // function types is meant.
  const auto messageBox = reinterpret_cast<MessageBoxFunction>(
      reinterpret_cast<void (*)()>(::GetProcAddress(user32, "MessageBoxW")));
  if (messageBox != nullptr) {
    messageBox(nullptr, text.c_str(), L"diadim",
               MB_OK | MB_ICONERROR | MB_SETFOREGROUND | MB_TOPMOST);
  }
  ::FreeLibrary(user32);
}

}  // namespace

const char kPathSeparator = '\\';

std::string ArgumentText(int /*argc*/, char** /*argv*/) {
  // The command line exactly as the host wrote it: the C runtime's argv
  // would take quotes as grouping and fold runs of blanks, and a double
  // space must stay an empty parameter. The executable's name ends at the
  // first blank outside quotes, as the C runtime reads it, so a quoted path
  // with blanks in it is one name. No trail byte of a double-byte
  // character is a quote or a blank, so a byte-wise scan is safe.
  const std::string_view line = ::GetCommandLineA();
  std::size_t position = 0;
  bool quoted = false;
  for (; position < line.size(); ++position) {
    const char c = line[position];
    if (c == '"') {
      quoted = !quoted;
    } else if (!quoted && (c == ' ' || c == '\t')) {
      break;
    }
  }
  while (position < line.size() && (line[position] == ' ' || line[position] == '\t')) ++position;
  return std::string(line.substr(position));
}

std::string CurrentDirectory() {
  std::string buffer;
  DWORD size = ::GetCurrentDirectoryA(0, nullptr);
  for (;;) {
    if (size == 0) {
      throw SystemFailure(Failure::kNoCurrentDirectory, "cannot find the current directory", "",
                          ::GetLastError());
    }
    buffer.resize(size);
    const DWORD got = ::GetCurrentDirectoryA(size, buffer.data());
    // The directory may have changed between the two calls; then the size
    // that it needs now comes back.
    if (got != 0 && got < size) {
      buffer.resize(got);
      return buffer;
    }
    size = got;
  }
}

InputFile::InputFile(const std::string& path)
    : path_(path),
      handle_(reinterpret_cast<std::intptr_t>(::CreateFileA(path.c_str(), GENERIC_READ,
                                                            FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                                            FILE_ATTRIBUTE_NORMAL, nullptr))) {
  if (reinterpret_cast<HANDLE>(handle_) == INVALID_HANDLE_VALUE) {
    FailFile(Failure::kFileCannotOpen, "cannot open", path, ::GetLastError());
  }
}

InputFile::~InputFile() { ::CloseHandle(reinterpret_cast<HANDLE>(handle_)); }

std::string_view InputFile::ReadPiece() {
  DWORD got = 0;
  if (!::ReadFile(reinterpret_cast<HANDLE>(handle_), buffer_, sizeof buffer_, &got, nullptr)) {
    FailFile(Failure::kFileCannotRead, "cannot read", path_, ::GetLastError());
  }
  return std::string_view(buffer_, got);
}

void ReplaceFile(const std::string& path, std::string_view content) {
  // The host makes a work file read-only for a reason. MoveFileEx refuses
  // to replace such a file on Windows itself, but not under every emulation
  // of Windows, so the test is made here, as on POSIX systems.
  const DWORD attributes = ::GetFileAttributesA(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    FailFile(Failure::kFileCannotWrite, "cannot write", path, ::GetLastError());
  }
  if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) {
    FailFile(Failure::kFileCannotWrite, "cannot write", path, ERROR_ACCESS_DENIED);
  }
  // The new file takes the place of the old one only once it is complete,
  // and MoveFileEx replaces the old one in one step, so the host's work
  // file is never left half written.
  std::string temporary;
  const HANDLE file = CreateNewFileBeside(path, temporary);
  if (file == INVALID_HANDLE_VALUE) {
    FailFile(Failure::kFileCannotCreateBeside, "cannot create a new file beside", path,
             ::GetLastError());
  }
  bool ok = true;
  DWORD code = 0;
  auto fail = [&] {
    if (ok) code = ::GetLastError();
    ok = false;
  };
  if (!WriteAll(file, content)) fail();
  // On the disk before the move: a crash right after it must not leave an
  // empty work file.
  if (ok && !::FlushFileBuffers(file)) fail();
  if (!::CloseHandle(file)) fail();
  if (ok && !MoveIntoPlace(temporary, path, code)) ok = false;
  if (ok) return;
  ::DeleteFileA(temporary.c_str());
  FailFile(Failure::kFileCannotWrite, "cannot write", path, code);
}

void PrintForUser(std::string_view text) { Show(STD_OUTPUT_HANDLE, text); }

void ReportFailure(const Error& error, std::string_view report) {
  if (!Show(STD_ERROR_HANDLE, report)) ShowFailureBox(error);
}

}  // namespace diadim::platform
