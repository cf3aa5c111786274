// The replace of the work file: the new file beside it, the access rights
// and attributes carried over, and the step that puts it in the work
// file's place.
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "platform/new_file_name.h"
#include "platform/platform.h"
#include "platform/windows_internal.h"

namespace diadim::platform {
namespace {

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
// take the name in between, and it stays open, shared with no one, until
// it has taken the work file's place or is gone. Hidden and temporary while
// it is no more than that; `flags` adds FILE_FLAG_DELETE_ON_CLOSE. On
// failure, INVALID_HANDLE_VALUE with the last error set.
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

// How this process can open the work file at `target` for deleting it,
// sharing it with no one: it can, another program holds it, or the
// system refuses for another reason.
enum class Opened { kAlone, kHeld, kRefused };

Opened OpenAlone(const std::wstring& target) {
  const HANDLE alone = ::CreateFileW(target.c_str(), DELETE, 0, nullptr, OPEN_EXISTING,
                                     FILE_ATTRIBUTE_NORMAL, nullptr);
  if (alone == INVALID_HANDLE_VALUE)
    return IsHeld(::GetLastError()) ? Opened::kHeld : Opened::kRefused;
  ::CloseHandle(alone);
  return Opened::kAlone;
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
    switch (OpenAlone(target)) {
      case Opened::kHeld:
        holder = Holder::kWorkFile;
        return ERROR_SHARING_VIOLATION;
      case Opened::kAlone:
        if (IsHeld(code)) holder = Holder::kNewFile;
        return code;
      case Opened::kRefused:
        return code;
    }
    return code;
  }
}

// The way for a file system without hard links: a new file under a delete
// disposition, which is cleared just before a rename, once no other program
// holds the work file, and set again should the rename fail. A process
// ended between the creation and the first setting, or between the
// clearing and the rename (and, when that fails, the setting again), leaves
// this new file behind: the moments that it can. Returns ERROR_SUCCESS or the reason,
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
      // While another program holds the work file, the rename would fail:
      // the new file waits with its disposition set.
      if (OpenAlone(target) == Opened::kHeld) return static_cast<DWORD>(ERROR_SHARING_VIOLATION);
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

// A work file refused by diadim itself because it is read-only: the report
// line says what a write that Windows refused would say, and the message box
// says what it is.
[[noreturn]] void FailReadOnly(const std::string& path) {
  ErrorFacts facts;
  facts.file = path;
  facts.cause = SystemCause::kReadOnly;
  throw Error(Failure::kFileCannotWrite, "cannot write " + Quoted(path) + ": Permission denied",
              facts);
}

}  // namespace

void ReplaceFile(const std::string& path, std::string_view content) {
  const SystemPath target = ToSystemPath(path);
  if (target.deviceName) FailNotAFile("cannot write", path, kDevice);
  const FileSettings settings = ReadSettings(path, target);
  // The host makes a work file read-only for a reason. A replace refuses
  // such a file on Windows itself, but not under every emulation of
  // Windows, so the test is made here, as on POSIX systems.
  if ((settings.attributes & FILE_ATTRIBUTE_READONLY) != 0) {
    FailReadOnly(path);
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
    code = WaitForPlace(target.text, holder, [&] {
      const DWORD linked = LinkOver(file, target.text);
      // A drive that refuses the link as it would refuse a person (some
      // network drives do) gets the rename: access denied without another
      // program that holds the work file is nothing to wait for here.
      if (linked == ERROR_ACCESS_DENIED && OpenAlone(target.text) != Opened::kHeld) {
        return static_cast<DWORD>(ERROR_NOT_SUPPORTED);
      }
      return linked;
    });
    linkable = !IsUnsupported(code);
  }
  ::CloseHandle(file);
  if (!linkable) {
    holder = Holder::kNone;
    code = ReplaceByRename(target.text, content, settings, temporary, failure, holder);
  }
  if (code == ERROR_SUCCESS) return;
  if (holder == Holder::kNewFile) {
    Error error = SystemFailure(failure, "cannot write the new file",
                                CodePageFromSystemPath(temporary), code);
    error.facts().fileRole = FileRole::kNewFile;
    throw error;
  }
  if (failure == Failure::kFileCannotCreateBeside) {
    FailFile(failure, "cannot create a new file beside", path, code);
  }
  FailFile(failure, "cannot write", path, code);
}

}  // namespace diadim::platform
