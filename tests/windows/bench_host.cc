// The start-up benchmark's stand-in for the CAD host: a GUI-subsystem
// program without a console or standard handles that starts two programs
// in turn, in alternating blocks, the way the host starts diadim.exe, and
// times each run from CreateProcess to its end.
//
//   bench_host.exe JOBFILE
//
// The job file (UTF-8, one "key=value" a line):
//   program_a, program_b  the two executables
//   arguments_a, arguments_b  their argument texts
//   directory   the working directory of every run
//   workfile    the work file's name there, written before every run from
//   input       the bytes of this file
//   blocks, runs  blocks of runs per program (a block of A, then one of B)
//   result      a file for the outcome: lines "a <microseconds> <exit>" and
//               "b <microseconds> <exit>", in the order of the runs
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <cstdlib>
#include <map>
#include <string>

namespace {

std::wstring FromUtf8(const std::string& text) {
  std::wstring wide(text.size(), L'\0');
  wide.resize(static_cast<std::size_t>(
      ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(),
                            static_cast<int>(wide.size()))));
  return wide;
}

bool ReadAll(const std::wstring& path, std::string& content) {
  const HANDLE file = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  content.clear();
  char chunk[65536];
  DWORD got = 0;
  while (::ReadFile(file, chunk, sizeof chunk, &got, nullptr) && got > 0)
    content.append(chunk, got);
  ::CloseHandle(file);
  return true;
}

bool WriteAll(const std::wstring& path, const std::string& content) {
  const HANDLE file = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const bool ok =
      ::WriteFile(file, content.data(), static_cast<DWORD>(content.size()), &written, nullptr) &&
      written == content.size();
  ::CloseHandle(file);
  return ok;
}

std::map<std::string, std::string> ReadJob(const std::wstring& path) {
  std::map<std::string, std::string> job;
  std::string content;
  if (!ReadAll(path, content)) return job;
  std::size_t start = 0;
  while (start < content.size()) {
    std::size_t end = content.find('\n', start);
    if (end == std::string::npos) end = content.size();
    std::string line = content.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::size_t equals = line.find('=');
    if (equals != std::string::npos) job[line.substr(0, equals)] = line.substr(equals + 1);
    start = end + 1;
  }
  return job;
}

// One run: microseconds from CreateProcess to the end of the process, or
// -1 when it could not be started.
long long TimedRun(const std::wstring& program, const std::wstring& arguments,
                   const std::wstring& directory, DWORD& exitCode) {
  std::wstring commandLine = L"\"" + program + L"\" " + arguments;
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  LARGE_INTEGER frequency, started, ended;
  ::QueryPerformanceFrequency(&frequency);
  ::QueryPerformanceCounter(&started);
  if (!::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        directory.c_str(), &startup, &process)) {
    return -1;
  }
  ::WaitForSingleObject(process.hProcess, INFINITE);
  ::QueryPerformanceCounter(&ended);
  ::GetExitCodeProcess(process.hProcess, &exitCode);
  ::CloseHandle(process.hThread);
  ::CloseHandle(process.hProcess);
  return (ended.QuadPart - started.QuadPart) * 1000000 / frequency.QuadPart;
}

int Bench(const std::wstring& jobPath) {
  ::FreeConsole();
  ::SetStdHandle(STD_INPUT_HANDLE, nullptr);
  ::SetStdHandle(STD_OUTPUT_HANDLE, nullptr);
  ::SetStdHandle(STD_ERROR_HANDLE, nullptr);

  std::map<std::string, std::string> job = ReadJob(jobPath);
  const std::wstring directory = FromUtf8(job["directory"]);
  const std::wstring workFile = directory + L"\\" + FromUtf8(job["workfile"]);
  std::string input;
  if (!ReadAll(FromUtf8(job["input"]), input)) return 2;
  const int blocks = std::atoi(job["blocks"].c_str());
  const int runs = std::atoi(job["runs"].c_str());

  std::string result;
  for (int block = 0; block < blocks; ++block) {
    for (const char* which : {"a", "b"}) {
      const std::wstring program = FromUtf8(job[std::string("program_") + which]);
      const std::wstring arguments = FromUtf8(job[std::string("arguments_") + which]);
      for (int run = 0; run < runs; ++run) {
        if (!WriteAll(workFile, input)) return 3;
        DWORD exitCode = 0;
        const long long us = TimedRun(program, arguments, directory, exitCode);
        if (us < 0) return 4;
        result +=
            std::string(which) + " " + std::to_string(us) + " " + std::to_string(exitCode) + "\n";
      }
    }
  }
  return WriteAll(FromUtf8(job["result"]), result) ? 0 : 5;
}

}  // namespace

int main() {
  int count = 0;
  wchar_t** arguments = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  if (arguments == nullptr || count != 2) return 1;
  return Bench(arguments[1]);
}
