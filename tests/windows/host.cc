// A stand-in for the CAD host, for the tests under Wine: a GUI-subsystem
// program without a console and without standard handles, which writes the
// work file, starts diadim.exe with CreateProcess and no special flags,
// waits for it and reads the work file back, as the host does.
//
//   diadim_host.exe JOBFILE
//
// The job file (UTF-8, one "key=value" a line) says what to do:
//   program    the path of diadim.exe
//   arguments  the argument text after the program's name
//   directory  the working directory of the run (the work file's folder)
//   workfile   the work file's name in that folder, or its path relative
//              to it
//   input      a file whose bytes the host writes as the work file (empty:
//              the host neither writes nor reads back a work file, as for a
//              device name)
//   attributes letters of the attributes that the host sets on the work
//              file after writing it: "h" hidden, "s" system, "r" read-only
//   dacl       access rights that the host gives the work file after
//              writing it, in SDDL ("D:P(A;;FA;;;WD)")
//   stderr     "none" (the default) or "pipe": a pipe for diadim's
//              standard error, read by the host; "gone": a pipe whose
//              reader the host closed before the start; "readonly": a file
//              handle without write access; "nul": the device NUL
//   console    "1": the host opens a console of its own before the start,
//              as cmd has one, and reads back what diadim wrote on it;
//              "hidden": the same, with the console's window hidden
//   hold       milliseconds for which the host keeps the work file open
//              without FILE_SHARE_DELETE from just before the start, as a
//              host or a virus scanner may (0: not at all)
//   holdfile   the file held, a name in the directory (default: the work
//              file); "new": diadim's new file, opened as soon as it shows
//              up in the directory, as a scanner or a sync tool opens a
//              file just written, and held from then on
//   holdaccess "read" (the default) or "write": the holder's access
//   holdshare  the sharing the holder allows, letters of "rwd" (read,
//              write, delete; default "rw"); "-" for none
//   kill       milliseconds after the start at which the host ends
//              diadim.exe (TerminateProcess), as a host does at its own
//              time-out (0: never)
//   kills      instead of one run, this many runs, each ended at a random
//              time between 0 and "killmax" milliseconds after its start,
//              or, with "killafter=newfile", after the new file shows up in
//              the directory (random numbers from "seed"); the work file is
//              written anew before each, and "expected" names a file of the
//              bytes of a run that ended by itself
//   result     a file for the outcome, "key=value" lines in UTF-8:
//              console (1 if the host had a console it did not ask
//              for), screen (the console's text, with "console=1"), exit (the
//              exit status, or "timeout"), elapsed_ms, windows (the number
//              of visible top-level windows that diadim showed), box (the
//              title and texts of the first one, "|" between them),
//              stderr (what came through the pipe), attributes (the work
//              file's attributes afterwards, in hexadecimal), dacl_before
//              and dacl (its access rights before the start and afterwards,
//              in SDDL), killed and new_file_at_kill (1 when the host ended
//              diadim, and whether a new file was in the folder then),
//              new_file_held (1 when the host got hold of the new file);
//              with "kills": runs, finished (ended by themselves), killed,
//              killed_with_new_file, left_behind (new files that stayed
//              after the kill), damaged (work files neither as written nor
//              as a finished run leaves them)
//   output     a file for the work file's bytes as the host reads them back
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>
// After windows.h, which it needs.
#include <sddl.h>
#include <shellapi.h>

#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "host_files.h"

using host_files::FromUtf8;
using host_files::ReadAll;
using host_files::ReadJob;
using host_files::WriteAll;

namespace {

constexpr DWORD kRunTimeoutMs = 60000;

std::string ToUtf8(const std::wstring& wide) {
  std::string text(wide.size() * 3, '\0');
  text.resize(static_cast<std::size_t>(
      ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), text.data(),
                            static_cast<int>(text.size()), nullptr, nullptr)));
  return text;
}

// What diadim showed: its visible top-level windows, and the texts of the
// first one (its title, then the texts of its controls).
struct Seen {
  DWORD processId = 0;
  std::set<HWND> windows;
  std::wstring firstText;
};

std::wstring WindowText(HWND window) {
  wchar_t text[2048] = {};
  DWORD_PTR length = 0;
  ::SendMessageTimeoutW(window, WM_GETTEXT, std::size(text), reinterpret_cast<LPARAM>(text),
                        SMTO_ABORTIFHUNG, 1000, &length);
  return text;
}

BOOL CALLBACK CollectChildText(HWND child, LPARAM into) {
  const std::wstring text = WindowText(child);
  if (!text.empty()) *reinterpret_cast<std::wstring*>(into) += L"|" + text;
  return TRUE;
}

BOOL CALLBACK CollectWindow(HWND window, LPARAM into) {
  Seen& seen = *reinterpret_cast<Seen*>(into);
  DWORD owner = 0;
  ::GetWindowThreadProcessId(window, &owner);
  if (owner != seen.processId || !::IsWindowVisible(window)) return TRUE;
  if (seen.windows.insert(window).second && seen.windows.size() == 1) {
    seen.firstText = WindowText(window);
    ::EnumChildWindows(window, CollectChildText, reinterpret_cast<LPARAM>(&seen.firstText));
  }
  return TRUE;
}

// The text on the console's screen so far, a line of the screen at a time,
// without the blanks that fill each line.
std::wstring ConsoleScreen() {
  const HANDLE screen = ::GetStdHandle(STD_OUTPUT_HANDLE);
  CONSOLE_SCREEN_BUFFER_INFO info = {};
  if (!::GetConsoleScreenBufferInfo(screen, &info)) return L"";
  std::wstring text;
  for (SHORT row = 0; row <= info.dwCursorPosition.Y; ++row) {
    std::wstring line(static_cast<std::size_t>(info.dwSize.X), L' ');
    DWORD got = 0;
    ::ReadConsoleOutputCharacterW(screen, line.data(), static_cast<DWORD>(line.size()), {0, row},
                                  &got);
    line.resize(got);
    line.erase(line.find_last_not_of(L' ') + 1);
    text += line + L"\n";
  }
  return text;
}

// The access rights of `path` in SDDL; empty when they cannot be read.
std::wstring DaclText(const std::wstring& path) {
  DWORD size = 0;
  ::GetFileSecurityW(path.c_str(), DACL_SECURITY_INFORMATION, nullptr, 0, &size);
  std::string security(size, '\0');
  wchar_t* text = nullptr;
  if (size == 0 ||
      !::GetFileSecurityW(path.c_str(), DACL_SECURITY_INFORMATION, security.data(), size, &size) ||
      !::ConvertSecurityDescriptorToStringSecurityDescriptorW(
          security.data(), SDDL_REVISION_1, DACL_SECURITY_INFORMATION, &text, nullptr)) {
    return L"";
  }
  std::wstring dacl = text;
  ::LocalFree(text);
  return dacl;
}

std::string OneLine(std::string text) {
  for (char& c : text) {
    if (c == '\r') c = ' ';
    if (c == '\n') c = '~';
  }
  return text;
}

// The new files (".dd" and four letters or digits) in `directory`.
std::vector<std::wstring> NewFilesIn(const std::wstring& directory) {
  std::vector<std::wstring> names;
  WIN32_FIND_DATAW found;
  const HANDLE search = ::FindFirstFileW((directory + L"\\.dd*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    names.push_back(found.cFileName);
  } while (::FindNextFileW(search, &found));
  ::FindClose(search);
  return names;
}

// Ends the run `process` as a host at its time-out does; true when a new
// file was in `directory` at that moment. The process is stopped first, so
// that what the folder shows is what the kill meets.
bool Kill(const PROCESS_INFORMATION& process, const std::wstring& directory) {
  ::SuspendThread(process.hThread);
  const bool newFile = !NewFilesIn(directory).empty();
  ::TerminateProcess(process.hProcess, 99);
  ::WaitForSingleObject(process.hProcess, kRunTimeoutMs);
  return newFile;
}

// A holder of diadim's new file: opens it as soon as it shows up, as a
// scanner or a sync tool does, and keeps it for `holdMs`.
struct NewFileHolder {
  std::wstring directory;
  DWORD access = GENERIC_READ;
  DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE;
  DWORD holdMs = 0;
  volatile LONG stop = 0;
  volatile LONG held = 0;
};

DWORD WINAPI HoldNewFile(void* parameter) {
  NewFileHolder& holder = *static_cast<NewFileHolder*>(parameter);
  while (holder.stop == 0) {
    for (const std::wstring& name : NewFilesIn(holder.directory)) {
      const HANDLE file =
          ::CreateFileW((holder.directory + L"\\" + name).c_str(), holder.access, holder.share,
                        nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
      if (file == INVALID_HANDLE_VALUE) continue;
      holder.held = 1;
      ::Sleep(holder.holdMs);
      ::CloseHandle(file);
      return 0;
    }
  }
  return 0;
}

// Starts diadim. On a busy machine Wine now and then fails a start, which
// says nothing about diadim, so a start is tried up to three times;
// `retries` counts the starts tried again.
bool Start(std::wstring& commandLine, BOOL inherit, const std::wstring& directory,
           STARTUPINFOW& startup, PROCESS_INFORMATION& process, int& retries) {
  for (int attempt = 1;; ++attempt) {
    if (::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, inherit, 0, nullptr,
                         directory.c_str(), &startup, &process)) {
      return true;
    }
    if (attempt == 3) return false;
    ++retries;
    ::Sleep(200);
  }
}

// Many runs, each ended at a random moment (job key "kills"): what the
// kills met and what they left.
int KillRuns(std::map<std::string, std::string>& job, const std::wstring& directory,
             const std::wstring& workFile, const std::string& input) {
  std::string expected;
  if (!ReadAll(FromUtf8(job["expected"]), expected)) return 2;
  const int runs = std::atoi(job["kills"].c_str());
  const unsigned killMax = static_cast<unsigned>(std::atoi(job["killmax"].c_str()));
  const bool afterNewFile = job["killafter"] == "newfile";
  unsigned random = static_cast<unsigned>(std::atoi(job["seed"].c_str())) * 2654435761u + 1;
  int finished = 0, killed = 0, killedWithNewFile = 0, leftBehind = 0, damaged = 0;
  int startRetries = 0;
  for (int run = 0; run < runs; ++run) {
    if (!WriteAll(workFile, input)) return 2;
    random = random * 1664525u + 1013904223u;
    const DWORD delay = (random >> 8) % (killMax + 1);
    std::wstring commandLine =
        L"\"" + FromUtf8(job["program"]) + L"\" " + FromUtf8(job["arguments"]);
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    if (!Start(commandLine, FALSE, directory, startup, process, startRetries)) return 5;
    if (afterNewFile) {
      while (NewFilesIn(directory).empty() &&
             ::WaitForSingleObject(process.hProcess, 0) == WAIT_TIMEOUT) {
      }
    }
    if (::WaitForSingleObject(process.hProcess, delay) == WAIT_OBJECT_0) {
      ++finished;
    } else {
      ++killed;
      if (Kill(process, directory)) ++killedWithNewFile;
    }
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    // What the kill's closing of the handles deletes may take a moment.
    if (!NewFilesIn(directory).empty()) ::Sleep(300);
    for (const std::wstring& name : NewFilesIn(directory)) {
      ++leftBehind;
      ::SetFileAttributesW((directory + L"\\" + name).c_str(), FILE_ATTRIBUTE_NORMAL);
      ::DeleteFileW((directory + L"\\" + name).c_str());
    }
    std::string content;
    if (!ReadAll(workFile, content) || (content != input && content != expected)) ++damaged;
  }
  std::string result;
  result += "runs=" + std::to_string(runs) + "\n";
  result += "finished=" + std::to_string(finished) + "\n";
  result += "killed=" + std::to_string(killed) + "\n";
  result += "killed_with_new_file=" + std::to_string(killedWithNewFile) + "\n";
  result += "left_behind=" + std::to_string(leftBehind) + "\n";
  result += "damaged=" + std::to_string(damaged) + "\n";
  result += "start_retries=" + std::to_string(startRetries) + "\n";
  return WriteAll(FromUtf8(job["result"]), result) ? 0 : 6;
}

int Host(const std::wstring& jobPath) {
  // A GUI host has neither a console nor standard handles; whatever Wine
  // gave this process for them is dropped, so that diadim inherits none.
  ::FreeConsole();
  ::SetStdHandle(STD_INPUT_HANDLE, nullptr);
  ::SetStdHandle(STD_OUTPUT_HANDLE, nullptr);
  ::SetStdHandle(STD_ERROR_HANDLE, nullptr);

  const bool hadConsole = ::GetConsoleWindow() != nullptr;

  std::map<std::string, std::string> job = ReadJob(jobPath);
  const bool console = job["console"] == "1" || job["console"] == "hidden";
  if (console) {
    if (!::AllocConsole()) return 7;
    // Wide enough that no report line wraps.
    ::SetConsoleScreenBufferSize(::GetStdHandle(STD_OUTPUT_HANDLE), {400, 100});
    // The console's window, which may come a moment after the console.
    HWND window = nullptr;
    for (int wait = 0; wait < 500 && window == nullptr; ++wait) {
      window = ::GetConsoleWindow();
      if (window == nullptr) ::Sleep(10);
    }
    if (window == nullptr) return 7;
    if (job["console"] == "hidden") ::ShowWindow(window, SW_HIDE);
  }
  const std::wstring directory = FromUtf8(job["directory"]);
  const std::wstring workFile = directory + L"\\" + FromUtf8(job["workfile"]);
  const bool hasWorkFile = !job["input"].empty();
  std::string input;
  if (hasWorkFile && (!ReadAll(FromUtf8(job["input"]), input) || !WriteAll(workFile, input))) {
    return 2;
  }
  if (!job["kills"].empty()) return KillRuns(job, directory, workFile, input);
  DWORD attributes = 0;
  for (const char c : job["attributes"]) {
    if (c == 'h') attributes |= FILE_ATTRIBUTE_HIDDEN;
    if (c == 's') attributes |= FILE_ATTRIBUTE_SYSTEM;
    if (c == 'r') attributes |= FILE_ATTRIBUTE_READONLY;
  }
  if (!job["dacl"].empty()) {
    PSECURITY_DESCRIPTOR security = nullptr;
    if (!::ConvertStringSecurityDescriptorToSecurityDescriptorW(
            FromUtf8(job["dacl"]).c_str(), SDDL_REVISION_1, &security, nullptr) ||
        !::SetFileSecurityW(workFile.c_str(), DACL_SECURITY_INFORMATION, security)) {
      return 9;
    }
    ::LocalFree(security);
  }
  // As the system keeps them, which may be less than what was given (Wine
  // keeps file permission bits).
  const std::wstring daclBefore = DaclText(workFile);
  if (attributes != 0 && !::SetFileAttributesW(workFile.c_str(), attributes)) return 8;

  const int holdMs = std::atoi(job["hold"].c_str());
  const DWORD holdAccess =
      job["holdaccess"] == "write" ? GENERIC_READ | GENERIC_WRITE : GENERIC_READ;
  DWORD holdShare = FILE_SHARE_READ | FILE_SHARE_WRITE;
  if (!job["holdshare"].empty()) {
    holdShare = 0;
    for (const char c : job["holdshare"]) {
      if (c == 'r') holdShare |= FILE_SHARE_READ;
      if (c == 'w') holdShare |= FILE_SHARE_WRITE;
      if (c == 'd') holdShare |= FILE_SHARE_DELETE;
    }
  }
  HANDLE held = INVALID_HANDLE_VALUE;
  NewFileHolder newFileHolder;
  HANDLE holderThread = nullptr;
  if (holdMs > 0 && job["holdfile"] == "new") {
    newFileHolder.directory = directory;
    newFileHolder.access = holdAccess;
    newFileHolder.share = holdShare;
    newFileHolder.holdMs = static_cast<DWORD>(holdMs);
    holderThread = ::CreateThread(nullptr, 0, HoldNewFile, &newFileHolder, 0, nullptr);
    if (holderThread == nullptr) return 3;
  } else if (holdMs > 0) {
    const std::wstring holdFile =
        job["holdfile"].empty() ? workFile : directory + L"\\" + FromUtf8(job["holdfile"]);
    held = ::CreateFileW(holdFile.c_str(), holdAccess, holdShare, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
    if (held == INVALID_HANDLE_VALUE) return 3;
  }

  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  HANDLE pipeRead = nullptr;
  HANDLE pipeWrite = nullptr;
  const bool pipe = job["stderr"] == "pipe" || job["stderr"] == "gone";
  SECURITY_ATTRIBUTES inheritable = {sizeof inheritable, nullptr, TRUE};
  if (pipe) {
    if (!::CreatePipe(&pipeRead, &pipeWrite, &inheritable, 0)) return 4;
    ::SetHandleInformation(pipeRead, HANDLE_FLAG_INHERIT, 0);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdError = pipeWrite;
    if (job["stderr"] == "gone") {
      ::CloseHandle(pipeRead);
      pipeRead = nullptr;
    }
  }
  HANDLE readOnly = INVALID_HANDLE_VALUE;
  if (job["stderr"] == "readonly" || job["stderr"] == "nul") {
    readOnly = job["stderr"] == "nul"
                   ? ::CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                   &inheritable, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)
                   : ::CreateFileW(jobPath.c_str(), GENERIC_READ, FILE_SHARE_READ, &inheritable,
                                   OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (readOnly == INVALID_HANDLE_VALUE) return 4;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdError = readOnly;
  }
  std::wstring commandLine = L"\"" + FromUtf8(job["program"]) + L"\" " + FromUtf8(job["arguments"]);
  PROCESS_INFORMATION process = {};
  const ULONGLONG started = ::GetTickCount64();
  const BOOL inherit = (startup.dwFlags & STARTF_USESTDHANDLES) != 0;
  int startRetries = 0;
  if (!Start(commandLine, inherit, directory, startup, process, startRetries)) return 5;
  if (pipe) ::CloseHandle(pipeWrite);
  if (readOnly != INVALID_HANDLE_VALUE) ::CloseHandle(readOnly);

  Seen seen;
  seen.processId = process.dwProcessId;
  std::string exit = "timeout";
  const ULONGLONG killMs = static_cast<ULONGLONG>(std::atoi(job["kill"].c_str()));
  bool killed = false;
  bool newFileAtKill = false;
  for (;;) {
    const ULONGLONG elapsed = ::GetTickCount64() - started;
    if (killMs > 0 && elapsed >= killMs) {
      killed = true;
      newFileAtKill = Kill(process, directory);
    }
    if (held != INVALID_HANDLE_VALUE && elapsed >= static_cast<ULONGLONG>(holdMs)) {
      ::CloseHandle(held);
      held = INVALID_HANDLE_VALUE;
    }
    ::EnumWindows(CollectWindow, reinterpret_cast<LPARAM>(&seen));
    if (::WaitForSingleObject(process.hProcess, 20) == WAIT_OBJECT_0) {
      DWORD code = 0;
      ::GetExitCodeProcess(process.hProcess, &code);
      exit = std::to_string(code);
      break;
    }
    if (elapsed > kRunTimeoutMs) {
      ::TerminateProcess(process.hProcess, 99);
      break;
    }
  }
  const ULONGLONG elapsedMs = ::GetTickCount64() - started;
  if (held != INVALID_HANDLE_VALUE) ::CloseHandle(held);
  if (holderThread != nullptr) {
    newFileHolder.stop = 1;
    ::WaitForSingleObject(holderThread, INFINITE);
    ::CloseHandle(holderThread);
  }

  std::string errorText;
  if (pipeRead != nullptr) {
    char chunk[4096];
    DWORD got = 0;
    while (::ReadFile(pipeRead, chunk, sizeof chunk, &got, nullptr) && got > 0) {
      errorText.append(chunk, got);
    }
    ::CloseHandle(pipeRead);
  }

  std::string output;
  if (hasWorkFile) ReadAll(workFile, output);
  WriteAll(FromUtf8(job["output"]), output);
  char attributesAfter[16] = "";
  std::wstring daclAfter;
  if (hasWorkFile) {
    std::snprintf(attributesAfter, sizeof attributesAfter, "%lx",
                  static_cast<unsigned long>(::GetFileAttributesW(workFile.c_str())));
    daclAfter = DaclText(workFile);
  }

  std::string result;
  result += "console=" + std::string(hadConsole ? "1" : "0") + "\n";
  if (console) result += "screen=" + OneLine(ToUtf8(ConsoleScreen())) + "\n";
  result += "exit=" + exit + "\n";
  if (startRetries > 0) result += "start_retries=" + std::to_string(startRetries) + "\n";
  result += "elapsed_ms=" + std::to_string(elapsedMs) + "\n";
  result += "windows=" + std::to_string(seen.windows.size()) + "\n";
  result += "box=" + OneLine(ToUtf8(seen.firstText)) + "\n";
  // The report line is in the ANSI code page, as diadim wrote it.
  std::wstring wideError(errorText.size(), L'\0');
  wideError.resize(static_cast<std::size_t>(
      ::MultiByteToWideChar(CP_ACP, 0, errorText.data(), static_cast<int>(errorText.size()),
                            wideError.data(), static_cast<int>(wideError.size()))));
  result += "stderr=" + OneLine(ToUtf8(wideError)) + "\n";
  result += "attributes=" + std::string(attributesAfter) + "\n";
  result += "dacl_before=" + ToUtf8(daclBefore) + "\n";
  result += "dacl=" + ToUtf8(daclAfter) + "\n";
  result += "killed=" + std::string(killed ? "1" : "0") + "\n";
  result += "new_file_at_kill=" + std::string(newFileAtKill ? "1" : "0") + "\n";
  result += "new_file_held=" + std::string(newFileHolder.held ? "1" : "0") + "\n";
  return WriteAll(FromUtf8(job["result"]), result) ? 0 : 6;
}

}  // namespace

int main() {
  int count = 0;
  wchar_t** arguments = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  if (arguments == nullptr || count != 2) return 1;
  return Host(arguments[1]);
}
