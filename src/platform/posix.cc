// POSIX side of the platform layer.
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "base/error.h"
#include "platform/platform.h"

namespace diadim::platform {
namespace {

// A file error with the system's reason of the last failed call, or of
// `code` when given.
Error FileFailure(Failure failure, const std::string& what, const std::string& path,
                  int code = errno) {
  ErrorFacts facts;
  facts.file = path;
  facts.systemCode = code;
  facts.systemReason = std::strerror(code);
  return Error(failure, what + " " + Quoted(path) + ": " + facts.systemReason, facts);
}

[[noreturn]] void FailFile(Failure failure, const std::string& what, const std::string& path) {
  throw FileFailure(failure, what, path);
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

}  // namespace

const char kPathSeparator = '/';

std::string ArgumentText(int argc, char** argv) {
  std::string text;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) text += ' ';
    text += argv[i];
  }
  return text;
}

std::string CurrentDirectory() {
  std::string buffer(256, '\0');
  while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
    if (errno != ERANGE) {
      ErrorFacts facts;
      facts.systemCode = errno;
      facts.systemReason = std::strerror(errno);
      throw Error(Failure::kNoCurrentDirectory,
                  "cannot find the current directory: " + facts.systemReason, facts);
    }
    buffer.resize(buffer.size() * 2);
  }
  buffer.resize(std::strlen(buffer.c_str()));
  return buffer;
}

InputFile::InputFile(const std::string& path)
    : path_(path), handle_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
  if (handle_ < 0) FailFile(Failure::kFileCannotOpen, "cannot open", path);
}

InputFile::~InputFile() { ::close(static_cast<int>(handle_)); }

std::string_view InputFile::ReadPiece() {
  for (;;) {
    const ssize_t got = ::read(static_cast<int>(handle_), buffer_, sizeof buffer_);
    if (got >= 0) return std::string_view(buffer_, static_cast<std::size_t>(got));
    if (errno != EINTR) FailFile(Failure::kFileCannotRead, "cannot read", path_);
  }
}

void ReplaceFile(const std::string& path, std::string_view content) {
  // A rename would replace even a file that may not be written; the host
  // made it read-only for a reason, and on Windows the replace fails too.
  if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) {
    FailFile(Failure::kFileCannotWrite, "cannot write", path);
  }
  // The new file takes the place of the old one only once it is complete,
  // so the host's work file is never left half written. Its name is short
  // and of its own, so that a work file with a long name still gets one.
  std::string temporary = path.substr(0, path.rfind('/') + 1) + ".diadim-XXXXXX";
  const int fd = ::mkstemp(temporary.data());
  if (fd < 0) FailFile(Failure::kFileCannotCreateBeside, "cannot create a new file beside", path);
  bool ok = true;
  int code = 0;
  auto fail = [&] {
    if (ok) code = errno;
    ok = false;
  };
  struct stat original;
  if (::stat(path.c_str(), &original) == 0 && ::fchmod(fd, original.st_mode & 07777) != 0) fail();
  // A write past a file size limit would kill the process with SIGXFSZ and
  // leave the new file behind; ignored, the write fails with EFBIG instead,
  // like one on a full disk.
  if (ok && ::signal(SIGXFSZ, SIG_IGN) == SIG_ERR) fail();
  if (ok && !WriteAll(fd, content)) fail();
  // On the disk before the rename: a crash right after it must not leave an
  // empty work file, and some file systems report a full disk only here.
  if (ok && ::fsync(fd) != 0) fail();
  if (::close(fd) != 0) fail();
  if (ok && ::rename(temporary.c_str(), path.c_str()) != 0) fail();
  if (ok) return;
  ::unlink(temporary.c_str());
  throw FileFailure(Failure::kFileCannotWrite, "cannot write", path, code);
}

void PrintForUser(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}

void ReportFailure(const Error& /*error*/, std::string_view report) {
  std::fwrite(report.data(), 1, report.size(), stderr);
}

}  // namespace diadim::platform
