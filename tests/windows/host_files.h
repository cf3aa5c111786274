// What the two stand-ins for the CAD host (host.cc, bench_host.cc) share:
// their job files, "key=value" lines in UTF-8, and whole-file reads and
// writes by wide path.
#pragma once

#include <windows.h>

#include <cstddef>
#include <map>
#include <string>

namespace host_files {

// Sizes the buffer to the byte count, because UTF-8 never needs more UTF-16 units than it has
// bytes, then trims it to the count the conversion returns; a failed conversion returns 0 and so
// leaves an empty string.
inline std::wstring FromUtf8(const std::string& text) {
  std::wstring wide(text.size(), L'\0');
  wide.resize(static_cast<std::size_t>(
      ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(),
                            static_cast<int>(wide.size()))));
  return wide;
}

inline bool ReadAll(const std::wstring& path, std::string& content) {
  const HANDLE file = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  content.clear();
  char chunk[65536];
  DWORD got = 0;
  // Reads 64 KiB chunks until ReadFile reports zero bytes at end of file.
  while (::ReadFile(file, chunk, sizeof chunk, &got, nullptr) && got > 0)
    content.append(chunk, got);
  ::CloseHandle(file);
  return true;
}

inline bool WriteAll(const std::wstring& path, const std::string& content) {
  // CREATE_ALWAYS truncates an existing file, and share mode 0 keeps others out while writing.
  const HANDLE file = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  // Succeeds only when the single write stores every byte.
  const bool ok =
      ::WriteFile(file, content.data(), static_cast<DWORD>(content.size()), &written, nullptr) &&
      written == content.size();
  ::CloseHandle(file);
  return ok;
}

inline std::map<std::string, std::string> ReadJob(const std::wstring& path) {
  std::map<std::string, std::string> job;
  std::string content;
  // A file that cannot be opened yields an empty job.
  if (!ReadAll(path, content)) return job;
  std::size_t start = 0;
  while (start < content.size()) {
    std::size_t end = content.find('\n', start);
    if (end == std::string::npos) end = content.size();
    std::string line = content.substr(start, end - start);
    // Dropping a trailing carriage return accepts CRLF lines.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::size_t equals = line.find('=');
    // Splits at the first '=', so "a=b=c" maps "a" to "b=c"; lines without '=' are skipped, and a
    // repeated key keeps its last value.
    if (equals != std::string::npos) job[line.substr(0, equals)] = line.substr(equals + 1);
    start = end + 1;
  }
  return job;
}

}  // namespace host_files
