// The files of a run: the system's reasons in words, paths, files held by
// another program, reading, and the current directory.
#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string>
#include <string_view>

#include "base/error.h"
#include "platform/platform.h"
#include "platform/windows_internal.h"

namespace diadim::platform {
namespace {

// Codes that not every SDK's headers name.
constexpr DWORD kErrorVirusInfected = 225;
constexpr DWORD kErrorVirusDeleted = 226;
constexpr DWORD kErrorDiskQuotaExceeded = 1295;

// The reason of a failed call: its cause, which the message box puts in
// the user's words, and the report line's words for it, which a person
// understands: those of the C library on POSIX systems where Linux meets
// the same reason, so that a report reads the same on both, and plain
// words for the reasons that only Windows has. Only a code that no drafter
// should ever meet keeps its number. The system's own message would be in
// the user's language.
struct Reason {
  SystemCause cause;
  std::string words;
};

Reason ReasonOf(DWORD code) {
  switch (code) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
      return {SystemCause::kNotFound, "No such file or directory"};
    case ERROR_ACCESS_DENIED:
    case ERROR_PRIVILEGE_NOT_HELD:
      return {SystemCause::kNoAccess, "Permission denied"};
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_USER_MAPPED_FILE:
    case ERROR_BUSY:
    case ERROR_PATH_BUSY:
      return {SystemCause::kInUse, "in use by another program"};
    case ERROR_DELETE_PENDING:
      return {SystemCause::kBeingDeleted, "being deleted by another program"};
    case ERROR_WRITE_PROTECT:
      return {SystemCause::kWriteProtected, "the disk is write-protected"};
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_DIRECTORY:
      return {SystemCause::kInvalidName, "not a valid file name"};
    case ERROR_FILENAME_EXCED_RANGE:
      return {SystemCause::kNameTooLong, "File name too long"};
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return {SystemCause::kNameTaken, "the name is taken"};
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return {SystemCause::kDiskFull, "No space left on device"};
    case kErrorDiskQuotaExceeded:
      return {SystemCause::kQuotaExceeded, "Disk quota exceeded"};
    case ERROR_FILE_TOO_LARGE:
      return {SystemCause::kTooLarge, "File too large"};
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
    case ERROR_NO_SYSTEM_RESOURCES:
    case ERROR_NOT_ENOUGH_QUOTA:
    case ERROR_WORKING_SET_QUOTA:
      return {SystemCause::kOutOfMemory, "Cannot allocate memory"};
    case ERROR_TOO_MANY_OPEN_FILES:
      return {SystemCause::kTooManyOpenFiles, "Too many open files"};
    case ERROR_NOT_READY:
    case ERROR_NO_MEDIA_IN_DRIVE:
    case ERROR_WRONG_DISK:
    case ERROR_MEDIA_CHANGED:
      return {SystemCause::kDriveNotReady, "the drive is not ready (no disk, or another one)"};
    case ERROR_CRC:
    case ERROR_SEEK:
    case ERROR_SECTOR_NOT_FOUND:
    case ERROR_WRITE_FAULT:
    case ERROR_READ_FAULT:
    case ERROR_GEN_FAILURE:
    case ERROR_IO_DEVICE:
    case ERROR_FILE_CORRUPT:
    case ERROR_DISK_CORRUPT:
      return {SystemCause::kDiskFault, "Input/output error"};
    case ERROR_REM_NOT_LIST:
    case ERROR_NETWORK_BUSY:
    case ERROR_DEV_NOT_EXIST:
    case ERROR_BAD_NET_RESP:
    case ERROR_UNEXP_NET_ERR:
    case ERROR_NETNAME_DELETED:
    case ERROR_NETWORK_UNREACHABLE:
    case ERROR_CONNECTION_ABORTED:
    case ERROR_SEM_TIMEOUT:
      return {SystemCause::kNetworkUnreachable, "the network drive cannot be reached"};
    case ERROR_LOGON_FAILURE:
      return {SystemCause::kNetworkSignIn, "the network drive did not accept the sign-in"};
    case kErrorVirusInfected:
    case kErrorVirusDeleted:
      return {SystemCause::kVirusScanner, "blocked by the virus scanner"};
    case ERROR_FILE_OFFLINE:
    case ERROR_CANT_ACCESS_FILE:
      return {SystemCause::kNotAvailable, "the file is not available on this computer"};
    case ERROR_FILE_ENCRYPTED:
    case ERROR_ENCRYPTION_FAILED:
      return {SystemCause::kEncrypted, "the file is encrypted"};
    case ERROR_CANT_RESOLVE_FILENAME:
      return {SystemCause::kLinkLoop, "Too many levels of symbolic links"};
    case ERROR_NOT_SUPPORTED:
    case ERROR_INVALID_FUNCTION:
      return {SystemCause::kNotSupported, "not supported by the drive"};
    default: {
      char text[32];
      std::snprintf(text, sizeof text, "system error %lu", static_cast<unsigned long>(code));
      return {SystemCause::kOther, text};
    }
  }
}

// Opens `path` for reading, as every other program may go on reading,
// writing or even deleting it. A file held exclusively is waited for; a
// device, a pipe or a folder is refused before anything is read from it.
HANDLE OpenForReading(const std::string& path) {
  const SystemPath file = ToSystemPath(path);
  if (file.deviceName) FailNotAFile("cannot open", path, kDevice);
  HANDLE handle = INVALID_HANDLE_VALUE;
  for (std::size_t attempt = 0;;) {
    handle = ::CreateFileW(file.text.c_str(), GENERIC_READ,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle != INVALID_HANDLE_VALUE) break;
    const DWORD code = ::GetLastError();
    if (IsHeld(code) && WaitForHolder(attempt)) continue;
    const DWORD attributes = ::GetFileAttributesW(file.text.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      FailNotAFile("cannot open", path, kFolder);
    }
    FailFile(Failure::kFileCannotOpen, "cannot open", path, code);
  }
  const DWORD type = ::GetFileType(handle);
  if (type != FILE_TYPE_DISK) {
    ::CloseHandle(handle);
    FailNotAFile("cannot open", path, type == FILE_TYPE_PIPE ? kPipe : kDevice);
  }
  return handle;
}

}  // namespace

Error SystemFailure(Failure failure, const std::string& what, const std::string& path, DWORD code) {
  ErrorFacts facts;
  facts.file = path;
  facts.systemCode = static_cast<long>(code);
  const Reason reason = ReasonOf(code);
  facts.cause = reason.cause;
  const std::string subject = path.empty() ? what : what + " " + Quoted(path);
  return Error(failure, subject + ": " + reason.words, facts);
}

[[noreturn]] void FailFile(Failure failure, const std::string& what, const std::string& path,
                           DWORD code) {
  throw SystemFailure(failure, what, path, code);
}

[[noreturn]] void FailNotAFile(std::string_view what, const std::string& path, NotAFile reason) {
  ErrorFacts facts;
  facts.file = path;
  facts.cause = reason.cause;
  throw Error(Failure::kFileNotPlain,
              std::string(what) + " " + Quoted(path) + ": " + std::string(reason.words), facts);
}

SystemPath ToSystemPath(const std::string& path) {
  const std::wstring wide = WideFromCodePage(path);
  if (wide.starts_with(L"\\\\?\\")) return {wide, false};
  std::wstring full(std::max<std::size_t>(wide.size() + 1, MAX_PATH), L'\0');
  for (;;) {
    const DWORD got =
        ::GetFullPathNameW(wide.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    if (got == 0) return {wide, false};  // the file call fails and says why
    if (got < full.size()) {
      full.resize(got);
      break;
    }
    full.resize(got);
  }
  if (full.starts_with(L"\\\\.\\")) return {full, !wide.starts_with(L"\\\\.\\")};
  if (full.starts_with(L"\\\\")) return {L"\\\\?\\UNC\\" + full.substr(2), false};
  if (full.size() >= 3 && full[1] == L':' && full[2] == L'\\') return {L"\\\\?\\" + full, false};
  return {full, false};
}

std::string CodePageFromSystemPath(std::wstring_view path) {
  std::wstring plain(path);
  if (path.starts_with(L"\\\\?\\UNC\\")) {
    plain = L"\\\\" + std::wstring(path.substr(8));
  } else if (path.starts_with(L"\\\\?\\")) {
    plain = path.substr(4);
  }
  return CodePageFromWide(plain).text;
}

// Growing waits for a file that another program holds open for a moment
// (a host that has just written it, a virus scanner, a search indexer, an
// editor), about two seconds in all.
constexpr DWORD kHeldFileWaitsMs[] = {10, 20, 40, 80, 150, 250, 400, 500, 550};

bool WaitForHolder(std::size_t& attempt) {
  if (attempt == std::size(kHeldFileWaitsMs)) return false;
  ::Sleep(kHeldFileWaitsMs[attempt++]);
  return true;
}

bool IsHeld(DWORD code) { return code == ERROR_SHARING_VIOLATION || code == ERROR_LOCK_VIOLATION; }

bool WriteAll(HANDLE file, std::string_view content) {
  while (!content.empty()) {
    // WriteFile takes at most a DWORD's worth at a time.
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(content.size(), 1u << 30));
    DWORD written = 0;
    if (!::WriteFile(file, content.data(), chunk, &written, nullptr) || written == 0) return false;
    content.remove_prefix(written);
  }
  return true;
}

const char kPathSeparator = '\\';

std::string CurrentDirectory() {
  // Wide: the ANSI call fails for a folder beyond 260 characters.
  std::wstring wide;
  DWORD size = ::GetCurrentDirectoryW(0, nullptr);
  for (;;) {
    if (size == 0) {
      throw SystemFailure(Failure::kNoCurrentDirectory, "cannot find the current directory", "",
                          ::GetLastError());
    }
    wide.resize(size);
    const DWORD got = ::GetCurrentDirectoryW(size, wide.data());
    // The directory may have changed between the two calls; then the size
    // that it needs now comes back.
    if (got != 0 && got < size) {
      wide.resize(got);
      break;
    }
    size = got;
  }
  // Into the code page of the work file's name, exactly: a folder whose
  // name the code page cannot hold must not turn into another folder that
  // happens to exist.
  CodePageText directory = CodePageFromWide(wide);
  if (directory.outside || directory.text.empty()) {
    ErrorFacts facts;
    facts.file = directory.text;
    facts.cause = SystemCause::kUnencodableName;
    throw Error(Failure::kNoCurrentDirectory,
                "cannot find the current directory " + Quoted(directory.text) +
                    ": its name has characters that the system's code page cannot hold",
                facts);
  }
  return std::move(directory.text);
}

InputFile::InputFile(const std::string& path)
    : path_(path), handle_(reinterpret_cast<std::intptr_t>(OpenForReading(path))) {}

InputFile::~InputFile() { ::CloseHandle(reinterpret_cast<HANDLE>(handle_)); }

std::string_view InputFile::ReadPiece() {
  // A part of the file locked by another program is waited for, as a file
  // held whole is at the open.
  for (std::size_t attempt = 0;;) {
    DWORD got = 0;
    if (::ReadFile(reinterpret_cast<HANDLE>(handle_), buffer_, sizeof buffer_, &got, nullptr)) {
      return std::string_view(buffer_, got);
    }
    const DWORD code = ::GetLastError();
    if (!(code == ERROR_LOCK_VIOLATION && WaitForHolder(attempt))) {
      FailFile(Failure::kFileCannotRead, "cannot read", path_, code);
    }
  }
}

}  // namespace diadim::platform
