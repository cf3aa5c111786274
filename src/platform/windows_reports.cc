// What a person gets to see: the console of the parent, a standard handle
// that the parent redirected, and the message box.
#include <algorithm>
#include <iterator>
#include <string>
#include <string_view>

#include "platform/platform.h"
#include "platform/windows_internal.h"

namespace diadim::platform {
namespace {

// A function of USER32, which is loaded only on the way to a person: a
// run that succeeds does not pay for it at start. Null when there is none.
HMODULE User32() {
  static const HMODULE user32 = ::LoadLibraryW(L"user32.dll");
  return user32;
}

template <typename Function>
Function User32Function(const char* name) {
  const HMODULE user32 = User32();
  if (user32 == nullptr) return nullptr;
  // Through a plain function pointer type: the cast between the two
  // function types is meant.
  return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(::GetProcAddress(user32, name)));
}

// Whether a person can see the console that this process is attached to:
// its window is visible, or it is a pseudo console, whose text a terminal
// (Windows Terminal) shows in a window of its own. A console that the host
// created and hid, or one without a window (CREATE_NO_WINDOW), shows its
// text to no one.
bool ConsoleIsSeen() {
  const HWND window = ::GetConsoleWindow();
  if (window == nullptr) return false;
  using IsWindowVisibleFunction = BOOL(WINAPI*)(HWND);
  using GetClassNameFunction = int(WINAPI*)(HWND, LPWSTR, int);
  const auto isVisible = User32Function<IsWindowVisibleFunction>("IsWindowVisible");
  const auto className = User32Function<GetClassNameFunction>("GetClassNameW");
  if (isVisible == nullptr || className == nullptr) return true;  // no way to tell
  if (isVisible(window)) return true;
  wchar_t name[64] = {};
  className(window, name, static_cast<int>(std::size(name)));
  return std::wstring_view(name) == L"PseudoConsoleWindow";
}

// A standard handle that the parent passed for diadim's output: a file or
// a pipe, which a host, a script or a log reads. A character device does
// not count: NUL, where the text is lost, or a port; nor does a console
// handle, which a GUI-subsystem process cannot write to before it attaches
// to that console (WriteToParentConsole). A host that passes nothing leaves
// no handle or one that is not valid in this process.
bool IsRedirected(HANDLE handle) {
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return false;
  const DWORD type = ::GetFileType(handle);
  return type == FILE_TYPE_DISK || type == FILE_TYPE_PIPE;
}

// Writes `text` to the console of the parent process (cmd, PowerShell), if
// it has one that a person sees. False when there is none.
bool WriteToParentConsole(std::string_view text) {
  if (!::AttachConsole(ATTACH_PARENT_PROCESS) && ::GetLastError() != ERROR_ACCESS_DENIED) {
    return false;  // ERROR_ACCESS_DENIED: attached already
  }
  if (!ConsoleIsSeen()) {
    ::FreeConsole();
    return false;
  }
  const HANDLE console =
      ::CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (console == INVALID_HANDLE_VALUE) return false;
  // In pieces: older consoles refuse a single write of more than about
  // 64 KB.
  const std::wstring widened = WithWindowsLineEnds<wchar_t>(WideFromCodePage(text));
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

// Shows `text` on the standard handle `which` if the parent redirected it
// and the write succeeds, else on the parent's console. False when neither
// took it.
bool Show(DWORD which, std::string_view text) {
  const HANDLE handle = ::GetStdHandle(which);
  // A redirected handle counts only when the write goes through: a pipe
  // whose reader has gone, or a handle without write access, loses the text,
  // which then goes where a host that passed nothing would get it.
  if (IsRedirected(handle) && WriteAll(handle, WithWindowsLineEnds(text))) return true;
  return WriteToParentConsole(text);
}

}  // namespace

bool UserReadsJapanese() { return PRIMARYLANGID(::GetUserDefaultUILanguage()) == LANG_JAPANESE; }

std::string SystemMessage(long code) {
  wchar_t* message = nullptr;
  const DWORD length = ::FormatMessageW(
      FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_ALLOCATE_BUFFER,
      nullptr, static_cast<DWORD>(code), ::GetUserDefaultUILanguage(),
      reinterpret_cast<wchar_t*>(&message), 0, nullptr);
  if (length == 0 || message == nullptr) return "";
  std::wstring_view text(message, length);
  while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' ')) {
    text.remove_suffix(1);
  }
  std::string utf8 = Utf8FromWide(text);
  ::LocalFree(message);
  return utf8;
}

// The message box of a failed run, for a drafter whose host shows nothing
// of standard error.
void ShowMessageBox(std::string_view text) {
  const std::wstring wide = WideFromUtf8(text);
  using MessageBoxFunction = int(WINAPI*)(HWND, LPCWSTR, LPCWSTR, UINT);
  if (const auto messageBox = User32Function<MessageBoxFunction>("MessageBoxW")) {
    messageBox(nullptr, wide.c_str(), L"diadim",
               MB_OK | MB_ICONERROR | MB_SETFOREGROUND | MB_TOPMOST);
  }
}

void PrintForUser(std::string_view text) { Show(STD_OUTPUT_HANDLE, text); }

bool WriteReport(std::string_view report) { return Show(STD_ERROR_HANDLE, report); }

}  // namespace diadim::platform
