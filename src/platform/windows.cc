// Windows side of the platform layer. Every text that crosses it stays in
// the ANSI code page, the code page of the work file and of the host's
// command line. The calls themselves are the wide ("W") ones: a path is
// turned into UTF-16 and, when full, given the \\?\ prefix, so that a
// path beyond 260 characters works wherever the host could write one; and
// what is shown on a console or in a message box reads the same whatever
// the console's code page.
//
// diadim.exe is a GUI-subsystem program: a host that starts it gets no
// console window flashing up on each run. So it has no console of its own,
// and what it has to say goes where the parent can see it (PrintForUser,
// WriteReport, ShowMessageBox). It imports KERNEL32 and the C runtime
// only; USER32 is loaded when a message box is to be shown.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>
// windows.h maps ReplaceFile to ReplaceFileA; the platform layer's own
// ReplaceFile is meant here.
#undef ReplaceFile

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "platform/new_file_name.h"
#include "platform/platform.h"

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

// The one place where a failed system call becomes an error: the report's
// words for the reason, and the code, from which the message box gets the
// system's own. `what` says what failed ("cannot open"), `path` which file
// (empty: none).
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

// What a file that is not a plain file on a disk is: its cause, and the
// words of the report.
struct NotAFile {
  SystemCause cause;
  std::string_view words;
};
constexpr NotAFile kDevice = {SystemCause::kDevice, "a device, not a file on a disk"};
constexpr NotAFile kPipe = {SystemCause::kPipe, "a pipe, not a file on a disk"};
constexpr NotAFile kFolder = {SystemCause::kFolder, "a folder, not a file"};

// A file refused by diadim itself, before any read: not a plain file on a
// disk. `reason` says what it is.
[[noreturn]] void FailNotAFile(std::string_view what, const std::string& path, NotAFile reason) {
  ErrorFacts facts;
  facts.file = path;
  facts.cause = reason.cause;
  throw Error(Failure::kFileNotPlain,
              std::string(what) + " " + Quoted(path) + ": " + std::string(reason.words), facts);
}

// `text` in the ANSI code page as UTF-16.
std::wstring WideFromAnsi(std::string_view text) {
  std::wstring wide;
  if (!text.empty()) {
    const int size = static_cast<int>(std::min<std::size_t>(text.size(), 1u << 30));
    wide.resize(static_cast<std::size_t>(size));
    wide.resize(static_cast<std::size_t>(
        ::MultiByteToWideChar(CP_ACP, 0, text.data(), size, wide.data(), size)));
  }
  return wide;
}

// A text in the ANSI code page, with the first character that the code
// page cannot hold exactly, if any.
struct CodePageText {
  std::string text;
  std::optional<CharacterOutsideCodePage> outside;
};

// Converts `wide` into the ANSI code page without the system's look-alike
// stand-ins ("best fit"): true when every character has a form of its own
// there, which turns back into the same character.
bool CodePageFromWideExactly(std::wstring_view wide, std::string& text) {
  text.clear();
  if (wide.empty()) return true;
  // UTF-8 as the ANSI code page has no stand-ins and takes no such flag;
  // it refuses a lone surrogate instead.
  const bool utf8 = ::GetACP() == CP_UTF8;
  const int size = static_cast<int>(std::min<std::size_t>(wide.size(), 1u << 28));
  BOOL lost = FALSE;
  text.resize(static_cast<std::size_t>(size) * 4);
  const int got = ::WideCharToMultiByte(
      CP_ACP, utf8 ? WC_ERR_INVALID_CHARS : WC_NO_BEST_FIT_CHARS, wide.data(), size, text.data(),
      static_cast<int>(text.size()), nullptr, utf8 ? nullptr : &lost);
  text.resize(static_cast<std::size_t>(got));
  // The way back too: a character that some code page maps in one
  // direction only must not pass either.
  return got > 0 && !lost && static_cast<std::size_t>(size) == wide.size() &&
         WideFromAnsi(text) == wide;
}

// `wide` in the ANSI code page, exactly. A character that the code page
// cannot hold becomes "?", and the first is named, so that the run can
// refuse the text; it is never a look-alike.
CodePageText CodePageFromWide(std::wstring_view wide) {
  CodePageText result;
  if (CodePageFromWideExactly(wide, result.text)) return result;
  // A character at a time, to find the one: code page 932 and UTF-8 have
  // no state from one character to the next.
  result.text.clear();
  std::string piece;
  for (std::size_t i = 0; i < wide.size();) {
    const bool pair =
        IS_HIGH_SURROGATE(wide[i]) && i + 1 < wide.size() && IS_LOW_SURROGATE(wide[i + 1]);
    const std::wstring_view character = wide.substr(i, pair ? 2 : 1);
    if (CodePageFromWideExactly(character, piece)) {
      result.text += piece;
    } else {
      if (!result.outside) {
        const char32_t c = pair ? 0x10000 + ((static_cast<char32_t>(wide[i]) - 0xD800) << 10) +
                                      (static_cast<char32_t>(wide[i + 1]) - 0xDC00)
                                : static_cast<char32_t>(wide[i]);
        result.outside = CharacterOutsideCodePage{result.text.size(), c};
      }
      result.text += '?';
    }
    i += character.size();
  }
  return result;
}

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
SystemPath ToSystemPath(const std::string& path) {
  const std::wstring wide = WideFromAnsi(path);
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

// A path that ToSystemPath made, as a report names it: in the code page,
// without the \\?\ prefix.
std::string CodePageOfSystemPath(std::wstring_view path) {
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

// Waits once more for a held file; false when the time is up.
bool WaitForHolder(std::size_t& attempt) {
  if (attempt == std::size(kHeldFileWaitsMs)) return false;
  ::Sleep(kHeldFileWaitsMs[attempt++]);
  return true;
}

// Another program holds the file in a way that shuts this call out.
bool IsHeld(DWORD code) { return code == ERROR_SHARING_VIOLATION || code == ERROR_LOCK_VIOLATION; }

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

// What the host set on the work file that a new file does not get by
// itself: the attributes that a person or a program sets (hidden, system,
// archive, not content-indexed) and, where the file system keeps them, the
// access rights (the DACL; owner and audit settings need privileges that a
// drafter does not have).
struct FileSettings {
  DWORD attributes = 0;
  // The work file's security descriptor with its DACL, self-relative, as
  // the system gives it; empty where the file system keeps none or this
  // user may not read it.
  std::vector<unsigned char> dacl;
};

// The access rights are read and set through NTDLL, which every process
// has loaded: ADVAPI32, whose functions would do the same, costs a run
// under a GUI host about as much as all of its own work.
using NtStatus = LONG;
constexpr NtStatus kStatusBufferTooSmall = static_cast<NtStatus>(0xC0000023);
using QuerySecurityFunction = NtStatus(NTAPI*)(HANDLE, SECURITY_INFORMATION, PSECURITY_DESCRIPTOR,
                                               ULONG, PULONG);
using SetSecurityFunction = NtStatus(NTAPI*)(HANDLE, SECURITY_INFORMATION, PSECURITY_DESCRIPTOR);
using StatusToErrorFunction = ULONG(NTAPI*)(NtStatus);

template <typename Function>
Function NtdllFunction(const char* name) {
  const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
  if (ntdll == nullptr) return nullptr;
  // Through a plain function pointer type: the cast between the two
  // function types is meant.
  return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(::GetProcAddress(ntdll, name)));
}

// The Windows error code of a failed NTDLL call.
DWORD ErrorOfStatus(NtStatus status) {
  const auto toError = NtdllFunction<StatusToErrorFunction>("RtlNtStatusToDosError");
  return toError != nullptr ? toError(status) : ERROR_ACCESS_DENIED;
}

// Whether a self-relative security descriptor holds a DACL: its control
// word (bytes 2 and 3) has SE_DACL_PRESENT and the DACL's offset (bytes 16
// to 19) is not zero.
bool HoldsDacl(const std::vector<unsigned char>& descriptor) {
  if (descriptor.size() < 20) return false;
  const unsigned control = descriptor[2] | (descriptor[3] << 8);
  const unsigned long offset = descriptor[16] | (descriptor[17] << 8) | (descriptor[18] << 16) |
                               (static_cast<unsigned long>(descriptor[19]) << 24);
  return (control & SE_DACL_PRESENT) != 0 && offset != 0;
}

// A file system that keeps no such setting says so with one of these.
bool IsUnsupported(DWORD code) {
  return code == ERROR_NOT_SUPPORTED || code == ERROR_INVALID_FUNCTION ||
         code == ERROR_INVALID_PARAMETER || code == ERROR_CALL_NOT_IMPLEMENTED;
}

// The settings of the work file `target`. These rights take no part in
// sharing, so a file that another program holds gives them at once.
FileSettings ReadSettings(const std::string& path, const SystemPath& target) {
  auto open = [&](DWORD access) {
    return ::CreateFileW(target.text.c_str(), access,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  };
  HANDLE file = open(READ_CONTROL | FILE_READ_ATTRIBUTES);
  // Access rights that this user may not even read cannot be carried; the
  // folder's apply then, as to any file saved there.
  if (file == INVALID_HANDLE_VALUE && ::GetLastError() == ERROR_ACCESS_DENIED) {
    file = open(FILE_READ_ATTRIBUTES);
  }
  if (file == INVALID_HANDLE_VALUE)
    FailFile(Failure::kFileCannotWrite, "cannot write", path, ::GetLastError());
  FileSettings settings;
  BY_HANDLE_FILE_INFORMATION information = {};
  if (!::GetFileInformationByHandle(file, &information)) {
    const DWORD code = ::GetLastError();
    ::CloseHandle(file);
    FailFile(Failure::kFileCannotWrite, "cannot write", path, code);
  }
  settings.attributes = information.dwFileAttributes;
  // None kept, or none that may be read: the folder's rights apply.
  if (const auto query = NtdllFunction<QuerySecurityFunction>("NtQuerySecurityObject")) {
    std::vector<unsigned char> descriptor(512);
    for (int attempt = 0; attempt < 4; ++attempt) {
      ULONG needed = 0;
      const NtStatus status = query(file, DACL_SECURITY_INFORMATION, descriptor.data(),
                                    static_cast<ULONG>(descriptor.size()), &needed);
      if (status == kStatusBufferTooSmall && needed > descriptor.size()) {
        descriptor.resize(needed);
        continue;
      }
      if (status >= 0 && HoldsDacl(descriptor)) settings.dacl = std::move(descriptor);
      break;
    }
  }
  ::CloseHandle(file);
  return settings;
}

// Gives the new file `file` the work file's settings. A setting that the
// file system does not keep is left out; false, with the last error set,
// when one that it keeps cannot be given.
bool CarrySettings(HANDLE file, const FileSettings& settings) {
  if (!settings.dacl.empty()) {
    // The DACL as it is, inherited entries and protection and all: the new
    // file sits in the same folder, so they are the ones it would inherit.
    const auto set = NtdllFunction<SetSecurityFunction>("NtSetSecurityObject");
    const NtStatus status = set != nullptr ? set(file, DACL_SECURITY_INFORMATION,
                                                 const_cast<unsigned char*>(settings.dacl.data()))
                                           : static_cast<NtStatus>(0xC0000002);  // not implemented
    const DWORD code = status >= 0 ? ERROR_SUCCESS : ErrorOfStatus(status);
    if (code != ERROR_SUCCESS && !IsUnsupported(code)) {
      ::SetLastError(code);
      return false;
    }
  }
  constexpr DWORD kCarried = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                             FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
  FILE_BASIC_INFO basic = {};  // times of zero are left as they are
  const DWORD carried = settings.attributes & kCarried;
  basic.FileAttributes = carried != 0 ? carried : FILE_ATTRIBUTE_NORMAL;
  // Not to be left out: the new file is hidden and temporary until now.
  return ::SetFileInformationByHandle(file, FileBasicInfo, &basic, sizeof basic) != 0;
}

// Information classes and flags that not every SDK's headers name: the
// handle-based ones of kernel32 (Windows 10 1607 and later) and NTDLL's
// link classes.
constexpr auto kFileDispositionInfoEx = static_cast<FILE_INFO_BY_HANDLE_CLASS>(21);
constexpr auto kFileRenameInfoEx = static_cast<FILE_INFO_BY_HANDLE_CLASS>(22);
constexpr ULONG kFileLinkInformation = 11;
constexpr ULONG kFileLinkInformationEx = 72;
constexpr DWORD kDispositionDelete = 0x1;
constexpr DWORD kDispositionPosixSemantics = 0x2;
constexpr DWORD kReplaceIfExists = 0x1;  // also FILE_LINK_REPLACE_IF_EXISTS
constexpr DWORD kPosixSemantics = 0x2;   // also FILE_LINK_POSIX_SEMANTICS

struct IoStatusBlock {
  void* status;
  ULONG_PTR information;
};
using SetInformationFunction = NtStatus(NTAPI*)(HANDLE, IoStatusBlock*, void*, ULONG, ULONG);

// A new file (NewFileName) in the folder of `target`, its path in
// `temporary`. It is created at once (CREATE_NEW), so no other process can
// take the name in between, and it stays open, shared with no one, until it
// has taken the work file's place or is gone. Hidden and temporary while it is no more than that;
// `flags` adds FILE_FLAG_DELETE_ON_CLOSE. On failure, INVALID_HANDLE_VALUE with the last error set.
HANDLE CreateNewFileBeside(const std::wstring& target, DWORD flags, std::wstring& temporary) {
  const std::wstring folder = target.substr(0, target.find_last_of(L"\\/") + 1);
  HANDLE file = INVALID_HANDLE_VALUE;
  const NameAttempt outcome =
      CreateUnderNewName(::GetCurrentProcessId() + ::GetTickCount(), [&](const std::string& name) {
        temporary = folder + std::wstring(name.begin(), name.end());
        // DELETE: for deleting it through this handle, and renaming it;
        // WRITE_DAC: the work file's access rights go onto it.
        file = ::CreateFileW(
            temporary.c_str(), GENERIC_WRITE | DELETE | WRITE_DAC | FILE_READ_ATTRIBUTES, 0,
            nullptr, CREATE_NEW, FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_TEMPORARY | flags, nullptr);
        if (file != INVALID_HANDLE_VALUE) return NameAttempt::kCreated;
        const DWORD code = ::GetLastError();
        return code == ERROR_FILE_EXISTS || code == ERROR_ALREADY_EXISTS ? NameAttempt::kTaken
                                                                         : NameAttempt::kFailed;
      });
  if (outcome == NameAttempt::kTaken) ::SetLastError(ERROR_FILE_EXISTS);
  return file;
}

// Writes `content` to the new file `file`, puts it on the disk and gives it
// the work file's settings. ERROR_SUCCESS or the reason.
DWORD FillNewFile(HANDLE file, std::string_view content, const FileSettings& settings) {
  if (!WriteAll(file, content)) return ::GetLastError();
  // On the disk before it takes the work file's place: a crash right after
  // that must not leave an empty work file.
  if (!::FlushFileBuffers(file)) return ::GetLastError();
  // After the writes, which would set the archive attribute again; the new
  // file's hidden and temporary attributes go with this.
  if (!CarrySettings(file, settings)) return ::GetLastError();
  return ERROR_SUCCESS;
}

// FILE_RENAME_INFO and FILE_LINK_INFORMATION (and their Ex forms) with
// `flags` and the name `name`, laid out as the system reads them: the flags
// (or, classic, the byte ReplaceIfExists) in the first four bytes.
std::vector<unsigned char> NameInformation(DWORD flags, std::wstring_view name) {
  struct Information {
    DWORD flags;
    HANDLE rootDirectory;
    DWORD fileNameLength;
    WCHAR fileName[1];
  };
  std::vector<unsigned char> buffer(sizeof(Information) + name.size() * sizeof(wchar_t));
  auto* information = reinterpret_cast<Information*>(buffer.data());
  information->flags = flags;
  information->rootDirectory = nullptr;
  information->fileNameLength = static_cast<DWORD>(name.size() * sizeof(wchar_t));
  std::copy(name.begin(), name.end(), information->fileName);
  return buffer;
}

// Gives the new file `file` the name `target` too, replacing the work file
// in one step, as a rename would. Where the system offers POSIX semantics
// (Windows 10 1809 and later, NTFS), this replaces a work file that others
// hold with delete sharing too (a previewer, a sync tool, the host itself);
// elsewhere that call is refused as unknown, and the classic one fails over
// such a holder as a rename does. A file system without hard links (FAT,
// exFAT, some network drives) refuses both as unsupported. Returns
// ERROR_SUCCESS or the reason.
DWORD LinkOver(HANDLE file, const std::wstring& target) {
#ifdef DIADIM_WITHOUT_HARD_LINKS
  // A build for the tests: every drive behaves as one without hard links.
  (void)file;
  (void)target;
  return ERROR_NOT_SUPPORTED;
#endif
  // NTDLL takes names of its own namespace: \??\C:\... for \\?\C:\....
  if (!target.starts_with(L"\\\\?\\")) return ERROR_NOT_SUPPORTED;
  const std::wstring name = L"\\??\\" + target.substr(4);
  const auto set = NtdllFunction<SetInformationFunction>("NtSetInformationFile");
  if (set == nullptr) return ERROR_NOT_SUPPORTED;
  IoStatusBlock status = {};
  std::vector<unsigned char> link = NameInformation(kReplaceIfExists | kPosixSemantics, name);
  NtStatus result =
      set(file, &status, link.data(), static_cast<ULONG>(link.size()), kFileLinkInformationEx);
  if (result >= 0) return ERROR_SUCCESS;
  if (!IsUnsupported(ErrorOfStatus(result))) return ErrorOfStatus(result);
  link = NameInformation(TRUE, name);  // ReplaceIfExists
  result = set(file, &status, link.data(), static_cast<ULONG>(link.size()), kFileLinkInformation);
  return result >= 0 ? ERROR_SUCCESS : ErrorOfStatus(result);
}

// Renames `file` to `target`, replacing it, in one step: with POSIX
// semantics where the system offers them (Windows 10 1709 and later, NTFS),
// else as MoveFileEx does. Returns ERROR_SUCCESS or the reason.
DWORD RenameOver(HANDLE file, const std::wstring& target) {
  std::vector<unsigned char> rename = NameInformation(kReplaceIfExists | kPosixSemantics, target);
  const DWORD size = static_cast<DWORD>(rename.size());
  if (::SetFileInformationByHandle(file, kFileRenameInfoEx, rename.data(), size)) {
    return ERROR_SUCCESS;
  }
  const DWORD code = ::GetLastError();
  if (!IsUnsupported(code)) return code;
  rename = NameInformation(TRUE, target);  // ReplaceIfExists
  if (::SetFileInformationByHandle(file, FileRenameInfo, rename.data(), size)) {
    return ERROR_SUCCESS;
  }
  return ::GetLastError();
}

// Sets or clears the delete disposition of `file`: while it is set, the
// system deletes the file when its last handle closes, and this process's
// handle closes whatever ends the process, a host that kills it at its
// time-out included. POSIX semantics where the system offers them
// (Windows 10 1709 and later, NTFS): the name goes with this handle even if
// a scanner still holds the file. False, with the last error set, when
// neither way is offered.
bool SetDeleteDisposition(HANDLE file, bool deleteIt) {
  DWORD flags = deleteIt ? kDispositionDelete | kDispositionPosixSemantics : 0;
  if (::SetFileInformationByHandle(file, kFileDispositionInfoEx, &flags, sizeof flags)) return true;
  if (!IsUnsupported(::GetLastError())) return false;
  FILE_DISPOSITION_INFO disposition = {static_cast<BOOLEAN>(deleteIt)};
  return ::SetFileInformationByHandle(file, FileDispositionInfo, &disposition,
                                      sizeof disposition) != 0;
}

// Whether `file` still has the name that `path` ends in: a rename that
// reported a failure did not happen after all.
bool StillNamed(HANDLE file, const std::wstring& path) {
  const std::wstring name = path.substr(path.find_last_of(L"\\/") + 1);
  std::vector<unsigned char> buffer(sizeof(FILE_NAME_INFO) + 32768 * sizeof(wchar_t));
  if (!::GetFileInformationByHandleEx(file, FileNameInfo, buffer.data(),
                                      static_cast<DWORD>(buffer.size()))) {
    return false;
  }
  const auto* information = reinterpret_cast<const FILE_NAME_INFO*>(buffer.data());
  const std::wstring_view held(information->FileName,
                               information->FileNameLength / sizeof(wchar_t));
  return held.ends_with(L"\\" + name);
}

// Which file a replace that was refused for a holder waited for.
enum class Holder { kNone, kWorkFile, kNewFile };

// Calls `replace` until it puts the new file in the work file's place at
// `target`, waiting out a file held open for a moment: the host may still
// hold the work file briefly, and a virus scanner or a search indexer may
// hold either. Both make the replace fail with a sharing violation or
// access denied, and only those are tried again. A work file that is
// read-only was refused before the new file was written, so it waits for
// nothing. Returns ERROR_SUCCESS or the reason of the last attempt, and in
// `holder` which file was held.
template <typename Replace>
DWORD WaitForPlace(const std::wstring& target, Holder& holder, Replace replace) {
  for (std::size_t attempt = 0;;) {
    const DWORD code = replace();
    if (code == ERROR_SUCCESS) return code;
    if ((IsHeld(code) || code == ERROR_ACCESS_DENIED) && WaitForHolder(attempt)) continue;
    if (!IsHeld(code) && code != ERROR_ACCESS_DENIED) return code;
    // Windows refuses to replace a file that is open anywhere with access
    // denied, which would send the drafter to check permissions. A work
    // file that this process cannot open alone is held by another program;
    // one that it can, after a sharing violation, leaves the new file as
    // the held one (a scanner that opened it in the kernel).
    const HANDLE alone = ::CreateFileW(target.c_str(), DELETE, 0, nullptr, OPEN_EXISTING,
                                       FILE_ATTRIBUTE_NORMAL, nullptr);
    if (alone == INVALID_HANDLE_VALUE) {
      if (!IsHeld(::GetLastError())) return code;
      holder = Holder::kWorkFile;
      return ERROR_SHARING_VIOLATION;
    }
    ::CloseHandle(alone);
    if (IsHeld(code)) holder = Holder::kNewFile;
    return code;
  }
}

// The way for a file system without hard links: a new file under a delete
// disposition, which is cleared just before each rename and set again while
// the next one waits. A process ended between the clearing and the rename,
// or between the creation and the first setting, leaves this new file
// behind: the moments that it can. Returns ERROR_SUCCESS or the reason,
// with `failure` and `holder` saying what failed.
// `temporary` is the new file's name.
DWORD ReplaceByRename(const std::wstring& target, std::string_view content,
                      const FileSettings& settings, std::wstring& temporary, Failure& failure,
                      Holder& holder) {
  const HANDLE file = CreateNewFileBeside(target, 0, temporary);
  if (file == INVALID_HANDLE_VALUE) {
    failure = Failure::kFileCannotCreateBeside;
    return ::GetLastError();
  }
  // A file system that offers no delete disposition either gets the new
  // file deleted by name on a failure.
  bool deleteOnClose = SetDeleteDisposition(file, true);
  DWORD code = FillNewFile(file, content, settings);
  if (code == ERROR_SUCCESS) {
    code = WaitForPlace(target, holder, [&] {
      // The file that takes the work file's place must not go when its
      // handle closes.
      if (deleteOnClose) {
        if (!SetDeleteDisposition(file, false)) return ::GetLastError();
        deleteOnClose = false;
      }
      const DWORD renamed = RenameOver(file, target);
      // Set again only on a file that is surely still the new one: should
      // a rename have happened though it was reported as failed, the handle
      // is the work file's now.
      if (renamed != ERROR_SUCCESS && StillNamed(file, temporary)) {
        deleteOnClose = SetDeleteDisposition(file, true);
      }
      return renamed;
    });
  }
  ::CloseHandle(file);  // the work file's now, or the new file, deleted as it closes
  if (code != ERROR_SUCCESS && !deleteOnClose) ::DeleteFileW(temporary.c_str());
  if (holder == Holder::kNewFile) failure = Failure::kFileCannotWrite;
  return code;
}

// `text` in the ANSI code page as UTF-16, with "\n" as "\r\n".
std::wstring Widened(std::string_view text) {
  std::wstring out;
  for (const wchar_t c : WideFromAnsi(text)) {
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

}  // namespace

// A text of the ANSI code page in UTF-8, line ends and all as they are.
std::string Utf8OfCodePage(std::string_view text) { return Utf8Of(WideFromAnsi(text)); }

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
  std::string utf8 = Utf8Of(text);
  ::LocalFree(message);
  return utf8;
}

// The message box of a failed run, for a drafter whose host shows nothing
// of standard error.
void ShowMessageBox(std::string_view text) {
  const std::wstring wide = WideOfUtf8(text);
  using MessageBoxFunction = int(WINAPI*)(HWND, LPCWSTR, LPCWSTR, UINT);
  if (const auto messageBox = User32Function<MessageBoxFunction>("MessageBoxW")) {
    messageBox(nullptr, wide.c_str(), L"diadim",
               MB_OK | MB_ICONERROR | MB_SETFOREGROUND | MB_TOPMOST);
  }
}

const char kPathSeparator = '\\';

CommandLine ReadCommandLine(int /*argc*/, char** /*argv*/) {
  // The command line as the system holds it, in Unicode. The ANSI copy
  // that Windows keeps (GetCommandLineA) stands in look-alikes for the
  // characters that the code page lacks: a "u" for a "\u00fc", a "\\" for
  // a yen sign in code page 932, so that a name would open another file.
  // Nor is it cut the C runtime's way, which would take quotes as grouping
  // and fold runs of blanks: a double space must stay an empty parameter.
  // The executable's name ends at the first blank outside quotes, as the C
  // runtime reads it, so a quoted path with blanks in it is one name.
  const std::wstring_view line = ::GetCommandLineW();
  std::size_t position = 0;
  bool quoted = false;
  for (; position < line.size(); ++position) {
    const wchar_t c = line[position];
    if (c == L'"') {
      quoted = !quoted;
    } else if (!quoted && (c == L' ' || c == L'\t')) {
      break;
    }
  }
  while (position < line.size() && (line[position] == L' ' || line[position] == L'\t')) {
    ++position;
  }
  CodePageText text = CodePageFromWide(line.substr(position));
  return {std::move(text.text), text.outside};
}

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

void ReplaceFile(const std::string& path, std::string_view content) {
  const SystemPath target = ToSystemPath(path);
  if (target.deviceName) FailNotAFile("cannot write", path, kDevice);
  const FileSettings settings = ReadSettings(path, target);
  // The host makes a work file read-only for a reason. A replace refuses
  // such a file on Windows itself, but not under every emulation of
  // Windows, so the test is made here, as on POSIX systems.
  if ((settings.attributes & FILE_ATTRIBUTE_READONLY) != 0) {
    FailFile(Failure::kFileCannotWrite, "cannot write", path, ERROR_ACCESS_DENIED);
  }
  // The new file takes the place of the old one only once it is complete,
  // and in one step, so the host's work file is never left half written.
  // It is created to be deleted as its handle closes: from its first moment
  // on, however the process ends, no new file stays in the drafter's
  // folder. It takes the work file's place as a second name (a hard link
  // that replaces the work file); the handle's own name, the new file's, is
  // the one deleted as it closes, and the work file's stays.
  std::wstring temporary;
  const HANDLE file = CreateNewFileBeside(target.text, FILE_FLAG_DELETE_ON_CLOSE, temporary);
  if (file == INVALID_HANDLE_VALUE) {
    FailFile(Failure::kFileCannotCreateBeside, "cannot create a new file beside", path,
             ::GetLastError());
  }
  Failure failure = Failure::kFileCannotWrite;
  Holder holder = Holder::kNone;
  DWORD code = FillNewFile(file, content, settings);
  bool linkable = true;
  if (code == ERROR_SUCCESS) {
    code = WaitForPlace(target.text, holder, [&] { return LinkOver(file, target.text); });
    linkable = !IsUnsupported(code);
  }
  ::CloseHandle(file);
  if (!linkable) {
    holder = Holder::kNone;
    code = ReplaceByRename(target.text, content, settings, temporary, failure, holder);
  }
  if (code == ERROR_SUCCESS) return;
  if (holder == Holder::kNewFile) {
    Error error =
        SystemFailure(failure, "cannot write the new file", CodePageOfSystemPath(temporary), code);
    error.facts().fileRole = FileRole::kNewFile;
    throw error;
  }
  if (failure == Failure::kFileCannotCreateBeside) {
    FailFile(failure, "cannot create a new file beside", path, code);
  }
  FailFile(failure, "cannot write", path, code);
}

void PrintForUser(std::string_view text) { Show(STD_OUTPUT_HANDLE, text); }

bool WriteReport(std::string_view report) { return Show(STD_ERROR_HANDLE, report); }

unsigned SystemCodePage() { return ::GetACP(); }

unsigned SetCodePageFromEnvironment() {
  // The C runtime's multibyte functions serve a code page other than 932
  // and UTF-8; setlocale gives them the ANSI code page.
  std::setlocale(LC_CTYPE, "");
  return SystemCodePage();
}

}  // namespace diadim::platform
