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

#include "host_files.h"

using host_files::FromUtf8;
using host_files::ReadAll;
using host_files::ReadJob;
using host_files::WriteAll;

namespace {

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
