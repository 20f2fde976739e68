#include "ProgramStart.h"

#include <QImageReader>

#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace platform {

ProgramStart::BeforeApplication::BeforeApplication(int argc, char** argv, const QString& name,
                                                   const Arguments& arguments) {
  if (const std::optional<QString> answer = infoSwitchAnswer(argc, argv, name, arguments)) {
    std::fputs(answer->toLocal8Bit().constData(), stdout);
    std::fflush(stdout);
    std::exit(0);
  }
  if (const std::optional<QString> note = rootSandboxNote(::geteuid() == 0, std::getenv(kSandboxVariable), name)) {
    ::setenv(kSandboxVariable, "1", 1);
    std::fputs(note->toLocal8Bit().constData(), stderr);
  }
  if (sessionBusMissing(std::getenv(kSessionBusVariable), std::getenv("XDG_RUNTIME_DIR")))
    ::setenv(kSessionBusVariable, kNoSessionBus, 1);
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  // A file size limit fails the write, which the save then tells, instead of ending the program
  // in the middle of a commit.
  ::signal(SIGXFSZ, SIG_IGN);
}

bool ProgramStart::sessionBusMissing(const char* address, const char* runtimeFolder) {
  if (address != nullptr && *address != '\0') return false;
  if (runtimeFolder == nullptr || *runtimeFolder == '\0') return true;
  struct stat socket {};
  const std::string bus = std::string(runtimeFolder) + "/bus";
  return ::stat(bus.c_str(), &socket) != 0 || !S_ISSOCK(socket.st_mode);
}

std::optional<QString> ProgramStart::rootSandboxNote(bool root, const char* sandboxVariable, const QString& name) {
  if (!root || sandboxVariable) return std::nullopt;
  return name + QStringLiteral(": running as root, so Qt WebEngine's sandbox is off\n");
}

ProgramStart::ProgramStart(int& argc, char** argv, const QString& name, const Arguments& arguments)
    : beforeApplication_(argc, argv, name, arguments), app_(argc, argv) {
  // Qt takes the user's locale; numbers in files, pages and settings always use '.'.
  std::setlocale(LC_NUMERIC, "C");
  QApplication::setApplicationName(name);
  QApplication::setApplicationVersion(version());
  QApplication::setOrganizationName(QStringLiteral("Kestav Applications"));
  imageFormats_ = std::jthread([] { QImageReader::supportedImageFormats(); });
}

QString ProgramStart::version() { return QStringLiteral(SUITE_VERSION); }

std::optional<QString> ProgramStart::infoSwitchAnswer(int argc, const char* const* argv, const QString& name,
                                                      const Arguments& arguments) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--version") == 0)
      return name + QLatin1Char(' ') + version() + QLatin1Char('\n');
    if (std::strcmp(argv[i], "--help") == 0) {
      QString answer = QStringLiteral("Usage: %1 [--help | --version]\n").arg(name);
      if (!arguments.usage.isEmpty()) answer += QStringLiteral("       %1 %2\n").arg(name, arguments.usage);
      answer += QStringLiteral(
                    "%1 of the Kestav GPS logger suite, version %2.\n"
                    "\n"
                    "  --help     show this help and quit\n"
                    "  --version  show the program's name and version and quit\n")
                    .arg(name, version());
      return answer + arguments.lines;
    }
  }
  return std::nullopt;
}

}  // namespace platform
