// Runs diadim.exe once for every entry of a list, inside one Windows session,
// so that a long list costs one start of the emulation and not one per run.
//
//   run_list.exe DIADIM_EXE LIST RESULTS
//
// LIST holds one entry per run, three texts each followed by a NUL byte: the
// directory to start in, the argument text, and the file that takes the
// run's standard error. The texts are bytes in the ANSI code page, as a host
// passes them. Each run is started with CreateProcessA and the command line
// "<quoted DIADIM_EXE> <argument text>", in that directory, with standard
// input and output on NUL and standard error on its file (inherited standard
// handles, so a program without a console of its own reports the same way).
//
// RESULTS gets one line per run as it ends, "<index> <exit code>", or
// "<index> timeout" for a run that did not end within the time limit and was
// stopped, or "<index> start-failed <system error>" for one that could not be
// started in five attempts (each failed attempt is noted on standard error).
// The file is flushed after every line, so what ran is known even if this
// program is stopped.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr DWORD kRunTimeLimitMs = 30000;
constexpr int kStartAttempts = 5;

bool ReadWhole(const char* path, std::string& content) {
  std::FILE* file = std::fopen(path, "rb");
  if (file == nullptr) return false;
  char chunk[65536];
  std::size_t got;
  while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) content.append(chunk, got);
  const bool ok = !std::ferror(file);
  std::fclose(file);
  return ok;
}

HANDLE InheritableFile(const std::string& path, DWORD access, DWORD disposition) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  return ::CreateFileA(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                       disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// Starts one run. Returns 0 with `process` filled in, or the system error.
DWORD Start(const std::string& program, const std::string& directory,
            const std::string& argumentText, const std::string& errorPath,
            PROCESS_INFORMATION& process) {
  const HANDLE none = InheritableFile("NUL", GENERIC_READ | GENERIC_WRITE, OPEN_EXISTING);
  const HANDLE error = InheritableFile(errorPath, GENERIC_WRITE, CREATE_ALWAYS);
  DWORD code = 0;
  if (none == INVALID_HANDLE_VALUE || error == INVALID_HANDLE_VALUE) {
    code = ::GetLastError();
  } else {
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = none;
    startup.hStdOutput = none;
    startup.hStdError = error;
    // CreateProcessA may write into the command line, so it gets a copy.
    std::string commandLine = "\"" + program + "\" " + argumentText;
    if (!::CreateProcessA(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                          directory.c_str(), &startup, &process)) {
      code = ::GetLastError();
    }
  }
  if (none != INVALID_HANDLE_VALUE) ::CloseHandle(none);
  if (error != INVALID_HANDLE_VALUE) ::CloseHandle(error);
  return code;
}

// Starts one run and waits for it. Returns the text of its result.
std::string RunOne(const std::string& program, const std::string& directory,
                   const std::string& argumentText, const std::string& errorPath) {
  // A start that fails has run nothing, so it is tried again: on a busy
  // machine the emulation now and then fails to create a process.
  PROCESS_INFORMATION process{};
  DWORD code = 0;
  for (int attempt = 1; attempt <= kStartAttempts; ++attempt) {
    code = Start(program, directory, argumentText, errorPath, process);
    if (code == 0) break;
    std::fprintf(stderr, "run_list: start %d of %s failed: system error %lu\n", attempt,
                 directory.c_str(), static_cast<unsigned long>(code));
    ::Sleep(200 * attempt);
  }
  if (code != 0) return "start-failed " + std::to_string(code);

  std::string result;
  if (::WaitForSingleObject(process.hProcess, kRunTimeLimitMs) != WAIT_OBJECT_0) {
    ::TerminateProcess(process.hProcess, 255);
    ::WaitForSingleObject(process.hProcess, INFINITE);
    result = "timeout";
  } else {
    DWORD exitCode = 0;
    ::GetExitCodeProcess(process.hProcess, &exitCode);
    result = std::to_string(exitCode);
  }
  ::CloseHandle(process.hThread);
  ::CloseHandle(process.hProcess);
  return result;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fputs("usage: run_list DIADIM_EXE LIST RESULTS\n", stderr);
    return 2;
  }
  std::string list;
  if (!ReadWhole(argv[2], list)) {
    std::fprintf(stderr, "run_list: cannot read %s\n", argv[2]);
    return 2;
  }
  std::vector<std::string> fields;
  for (std::size_t start = 0; start < list.size();) {
    const std::size_t end = list.find('\0', start);
    if (end == std::string::npos) {
      std::fputs("run_list: the list does not end with a NUL byte\n", stderr);
      return 2;
    }
    fields.push_back(list.substr(start, end - start));
    start = end + 1;
  }
  if (fields.size() % 3 != 0) {
    std::fputs("run_list: the list does not hold three texts per run\n", stderr);
    return 2;
  }
  std::FILE* results = std::fopen(argv[3], "wb");
  if (results == nullptr) {
    std::fprintf(stderr, "run_list: cannot write %s\n", argv[3]);
    return 2;
  }
  for (std::size_t run = 0; run < fields.size() / 3; ++run) {
    const std::string result =
        RunOne(argv[1], fields[3 * run], fields[3 * run + 1], fields[3 * run + 2]);
    std::fprintf(results, "%zu %s\n", run, result.c_str());
    std::fflush(results);
  }
  return std::fclose(results) == 0 ? 0 : 2;
}
