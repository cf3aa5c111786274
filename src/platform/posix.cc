// POSIX side of the platform layer.
#include <errno.h>
#include <fcntl.h>
#include <langinfo.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/error.h"
#include "platform/new_file_name.h"
#include "platform/platform.h"

namespace diadim::platform {
namespace {

// The cause behind the C library's error `code`, for the message box.
SystemCause CauseOf(int code) {
  switch (code) {
    case ENOENT:
    case ENOTDIR:
      return SystemCause::kNotFound;
    case EACCES:
    case EPERM:
      return SystemCause::kNoAccess;
    case EROFS:
      return SystemCause::kWriteProtected;
    case EBUSY:
    case ETXTBSY:
      return SystemCause::kInUse;
    case ENOSPC:
      return SystemCause::kDiskFull;
    case EDQUOT:
      return SystemCause::kQuotaExceeded;
    case ENAMETOOLONG:
      return SystemCause::kNameTooLong;
    case EINVAL:
      return SystemCause::kInvalidName;
    case EEXIST:
      return SystemCause::kNameTaken;
    case EFBIG:
      return SystemCause::kTooLarge;
    case ENOMEM:
      return SystemCause::kOutOfMemory;
    case EMFILE:
    case ENFILE:
      return SystemCause::kTooManyOpenFiles;
    case EIO:
      return SystemCause::kDiskFault;
    case ELOOP:
      return SystemCause::kLinkLoop;
    case EISDIR:
      return SystemCause::kFolder;
    default:
      return SystemCause::kOther;
  }
}

// A file error with the C library's words for the reason of the last
// failed call, or of `code` when given.
Error FileFailure(Failure failure, const std::string& what, const std::string& path,
                  int code = errno) {
  ErrorFacts facts;
  facts.file = path;
  facts.systemCode = code;
  facts.cause = CauseOf(code);
  return Error(failure, what + " " + Quoted(path) + ": " + std::strerror(code), facts);
}

[[noreturn]] void FailFile(Failure failure, const std::string& what, const std::string& path) {
  throw FileFailure(failure, what, path);
}

// What a file that is not a plain file on a disk is: its cause, and the
// words of the report.
struct NotAFile {
  SystemCause cause;
  const char* words;
};
NotAFile NotAFileOf(mode_t mode) {
  if (S_ISDIR(mode)) return {SystemCause::kFolder, "a directory, not a file"};
  if (S_ISFIFO(mode)) return {SystemCause::kPipe, "a pipe, not a file on a disk"};
  if (S_ISCHR(mode) || S_ISBLK(mode))
    return {SystemCause::kDevice, "a device, not a file on a disk"};
  return {SystemCause::kNotAFile, "not a file on a disk"};
}

[[noreturn]] void RefuseNotAFile(const std::string& path, mode_t mode) {
  const NotAFile what = NotAFileOf(mode);
  ErrorFacts facts;
  facts.file = path;
  facts.cause = what.cause;
  throw Error(Failure::kFileNotPlain, "cannot open " + Quoted(path) + ": " + what.words, facts);
}

// Closes `fd` and fails with the reason of the call that failed before.
[[noreturn]] void CloseAndFail(int fd, const std::string& path) {
  const int reason = errno;
  ::close(fd);
  errno = reason;
  FailFile(Failure::kFileCannotOpen, "cannot open", path);
}

// Opens `path` for reading, refusing at once what is not a plain file: a
// read from a terminal or a FIFO would wait for ever, and one from a
// device such as /dev/zero would never end. O_NONBLOCK keeps the open
// itself from waiting (a FIFO without a writer); the type is then checked
// on what was opened, not on a name that may change in between.
int OpenForReading(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  struct stat status;
  if (fd < 0) {
    // A terminal that is not this process's own is refused by the open
    // itself; the report says what it is.
    const int reason = errno;
    if (::stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode)) {
      RefuseNotAFile(path, status.st_mode);
    }
    errno = reason;
    FailFile(Failure::kFileCannotOpen, "cannot open", path);
  }
  if (::fstat(fd, &status) != 0) CloseAndFail(fd, path);
  if (!S_ISREG(status.st_mode)) {
    ::close(fd);
    RefuseNotAFile(path, status.st_mode);
  }
  // O_NONBLOCK stays: reads of a plain file do not heed it (ReadPiece
  // clears it should a file system answer EAGAIN all the same).
  return fd;
}

// A new file in the folder `folder` (NewFileName), its name in `name`.
// O_EXCL: no other process can take the name in between, and a link of
// that name is not followed. -1, with errno set, on failure.
int CreateNewFileIn(int folder, std::string& name) {
  int fd = -1;
  const NameAttempt outcome =
      CreateUnderNewName(static_cast<unsigned>(::getpid()), [&](const std::string& candidate) {
        name = candidate;
        fd = ::openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) return NameAttempt::kCreated;
        return errno == EEXIST ? NameAttempt::kTaken : NameAttempt::kFailed;
      });
  if (outcome == NameAttempt::kTaken) errno = EEXIST;
  return fd;
}

bool WriteAll(int fd, std::string_view content) {
  while (!content.empty()) {
    const ssize_t written = ::write(fd, content.data(), content.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    content.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

// The locale name that setlocale(LC_CTYPE, "") takes: LC_ALL, else
// LC_CTYPE, else LANG, the first that is set and not empty.
std::string_view LocaleNameFromEnvironment() {
  for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && *value != '\0') return value;
  }
  return "";
}

// The code page that the character set part of a locale name ("C.UTF-8",
// "ja_JP.WINDOWS-31J", "en_US.utf8@euro") names, as SystemCodePage numbers
// it: 932, 65001, or 0 for any other and for a name without one. Names are
// compared as the C library compares them: letters and digits only,
// whatever their case.
unsigned CodePageOfName(std::string_view localeName) {
  const std::size_t dot = localeName.find('.');
  if (dot == std::string_view::npos) return 0;
  std::string_view characterSet = localeName.substr(dot + 1);
  characterSet = characterSet.substr(0, characterSet.find('@'));
  std::string normalized;
  for (const char c : characterSet) {
    if (std::isalnum(static_cast<unsigned char>(c))) {
      normalized += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
  }
  if (normalized == "windows31j" || normalized == "cp932") return 932;
  if (normalized == "utf8") return 65001;
  return 0;
}

}  // namespace

const char kPathSeparator = '/';

CommandLine ReadCommandLine(int argc, char** argv) {
  // The arguments are bytes of the code page as they stand: nothing to
  // convert, so nothing that the code page cannot hold.
  CommandLine line;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) line.argumentText += ' ';
    line.argumentText += argv[i];
  }
  return line;
}

std::string CurrentDirectory() {
  std::string buffer(256, '\0');
  while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
    if (errno != ERANGE) {
      ErrorFacts facts;
      facts.systemCode = errno;
      facts.cause = CauseOf(errno);
      throw Error(Failure::kNoCurrentDirectory,
                  std::string("cannot find the current directory: ") + std::strerror(errno), facts);
    }
    buffer.resize(buffer.size() * 2);
  }
  buffer.resize(std::strlen(buffer.c_str()));
  return buffer;
}

InputFile::InputFile(const std::string& path) : path_(path), handle_(OpenForReading(path)) {}

InputFile::~InputFile() { ::close(static_cast<int>(handle_)); }

std::string_view InputFile::ReadPiece() {
  // Until a read gives nothing: a short read is no end on every file
  // system (network and FUSE file systems may give less than there is).
  for (;;) {
    const int fd = static_cast<int>(handle_);
    const ssize_t got = ::read(fd, buffer_, sizeof buffer_);
    if (got >= 0) return std::string_view(buffer_, static_cast<std::size_t>(got));
    if (errno == EAGAIN || errno == EWOULDBLOCK) {
      const int flags = ::fcntl(fd, F_GETFL);
      if (flags >= 0 && (flags & O_NONBLOCK) != 0 &&
          ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0) {
        continue;  // read again, now waiting as a plain read does
      }
      errno = EAGAIN;
    }
    if (errno != EINTR) FailFile(Failure::kFileCannotRead, "cannot read", path_);
  }
}

void ReplaceFile(const std::string& path, std::string_view content) {
  // The files are named relative to their folder, opened once, so that the
  // new file's path is never longer than the folder's: a work file whose
  // path is near the length limit still gets one.
  const std::size_t slash = path.rfind('/');
  const std::string folderPath = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  const std::string name = path.substr(slash + 1);
#ifdef O_PATH
  const int folder = ::open(folderPath.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
#else
  const int folder = ::open(folderPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
#endif
  if (folder < 0) FailFile(Failure::kFileCannotWrite, "cannot write", path);
  Failure failure = Failure::kFileCannotWrite;
  std::string what = "cannot write";
  bool ok = true;
  int code = 0;
  auto fail = [&] {
    if (ok) code = errno;
    ok = false;
  };
  // A rename would replace even a file that may not be written; the host
  // made it read-only for a reason, and on Windows the replace fails too.
  if (::faccessat(folder, name.c_str(), W_OK, AT_EACCESS) != 0) fail();
  // The new file takes the place of the old one only once it is complete,
  // so the host's work file is never left half written.
  std::string temporary;
  const int fd = ok ? CreateNewFileIn(folder, temporary) : -1;
  if (ok && fd < 0) {
    failure = Failure::kFileCannotCreateBeside;
    what = "cannot create a new file beside";
    fail();
  }
  if (fd >= 0) {
    // The work file's access rights; its owner and group too where this
    // process may give them (root may; a user may give a group of their
    // own), else the new file keeps this user's.
    struct stat original;
    if (::fstatat(folder, name.c_str(), &original, 0) == 0) {
      if (::fchown(fd, original.st_uid, original.st_gid) != 0 &&
          ::fchown(fd, static_cast<uid_t>(-1), original.st_gid) != 0) {
        errno = 0;
      }
      // After fchown, which may clear the set-user-ID and set-group-ID bits.
      if (::fchmod(fd, original.st_mode & 07777) != 0) fail();
    }
    // A write past a file size limit would kill the process with SIGXFSZ
    // and leave the new file behind; ignored, the write fails with EFBIG
    // instead, like one on a full disk.
    if (ok && ::signal(SIGXFSZ, SIG_IGN) == SIG_ERR) fail();
    if (ok && !WriteAll(fd, content)) fail();
    // On the disk before the rename: a crash right after it must not leave
    // an empty work file, and some file systems report a full disk only
    // here.
    if (ok && ::fsync(fd) != 0) fail();
    if (::close(fd) != 0) fail();
    if (ok && ::renameat(folder, temporary.c_str(), folder, name.c_str()) != 0) fail();
    if (!ok) ::unlinkat(folder, temporary.c_str(), 0);
  }
  ::close(folder);
  if (!ok) throw FileFailure(failure, what, path, code);
}

void PrintForUser(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}

bool WriteReport(std::string_view report) {
  // Standard error is where a POSIX host looks, whether or not it reads it.
  std::fwrite(report.data(), 1, report.size(), stderr);
  return true;
}

// A POSIX system shows no message box: the report line went to standard
// error. These serve only the box.
void ShowMessageBox(std::string_view /*text*/) {}

bool UserReadsJapanese() { return false; }

std::string SystemMessage(long /*code*/) { return ""; }

std::string Utf8FromCodePage(std::string_view text) { return std::string(text); }

unsigned SystemCodePage() {
  const std::string_view characterSet = ::nl_langinfo(CODESET);
  if (characterSet == "WINDOWS-31J" || characterSet == "CP932") return 932;
  if (characterSet == "UTF-8") return 65001;
  return 0;
}

unsigned SetCodePageFromEnvironment() {
  if (const unsigned named = CodePageOfName(LocaleNameFromEnvironment()); named != 0) return named;
  std::setlocale(LC_CTYPE, "");
  return SystemCodePage();
}

}  // namespace diadim::platform
