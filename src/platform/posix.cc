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
#include "platform/platform.h"

namespace diadim::platform {
namespace {

std::string SystemReason() { return std::strerror(errno); }

[[noreturn]] void FailFile(const std::string& what, const std::string& path) {
  throw Error(ErrorKind::kFileError, what + " " + Quoted(path) + ": " + SystemReason());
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
      throw Error(ErrorKind::kFileError, "cannot find the current directory: " + SystemReason());
    }
    buffer.resize(buffer.size() * 2);
  }
  buffer.resize(std::strlen(buffer.c_str()));
  return buffer;
}

InputFile::InputFile(const std::string& path)
    : path_(path), handle_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
  if (handle_ < 0) FailFile("cannot open", path);
}

InputFile::~InputFile() { ::close(static_cast<int>(handle_)); }

std::string_view InputFile::ReadPiece() {
  for (;;) {
    const ssize_t got = ::read(static_cast<int>(handle_), buffer_, sizeof buffer_);
    if (got >= 0) return std::string_view(buffer_, static_cast<std::size_t>(got));
    if (errno != EINTR) FailFile("cannot read", path_);
  }
}

void ReplaceFile(const std::string& path, std::string_view content) {
  // A rename would replace even a file that may not be written; the host
  // made it read-only for a reason, and on Windows the replace fails too.
  if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) FailFile("cannot write", path);
  // The new file takes the place of the old one only once it is complete,
  // so the host's work file is never left half written. Its name is short
  // and of its own, so that a work file with a long name still gets one.
  std::string temporary = path.substr(0, path.rfind('/') + 1) + ".diadim-XXXXXX";
  const int fd = ::mkstemp(temporary.data());
  if (fd < 0) FailFile("cannot create a new file beside", path);
  bool ok = true;
  std::string reason;
  auto fail = [&] {
    if (ok) reason = SystemReason();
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
  throw Error(ErrorKind::kFileError, "cannot write " + Quoted(path) + ": " + reason);
}

void PrintForUser(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}

void ReportFailure(ErrorKind /*kind*/, std::string_view report) {
  std::fwrite(report.data(), 1, report.size(), stderr);
}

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
