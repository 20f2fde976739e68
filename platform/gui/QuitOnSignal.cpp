#include "QuitOnSignal.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace platform {
namespace {

int g_pipe[2] = {-1, -1};
constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};
// GUI thread.
bool g_quitBySignal = false;

void handleSignal(int signo) {
  const unsigned char byte = static_cast<unsigned char>(signo);
  // Nothing to do when the pipe is full: a quit is already pending.
  [[maybe_unused]] ssize_t written = ::write(g_pipe[1], &byte, 1);
}

}  // namespace

QuitOnSignal::QuitOnSignal(QObject* parent) : QObject(parent) {
  g_quitBySignal = false;
  if (::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
  struct sigaction action {};
  action.sa_handler = handleSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int signo : kSignals) ::sigaction(signo, &action, nullptr);
  notifier_ = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, &QuitOnSignal::onSignal);
}

QuitOnSignal::~QuitOnSignal() {
  if (!notifier_) return;
  for (int signo : kSignals) ::signal(signo, SIG_DFL);
  ::close(g_pipe[0]);
  ::close(g_pipe[1]);
  g_pipe[0] = g_pipe[1] = -1;
}

bool QuitOnSignal::quitBySignal() { return g_quitBySignal; }

void QuitOnSignal::onSignal() {
  unsigned char drain[16];
  while (::read(g_pipe[0], drain, sizeof drain) > 0) {
  }
  g_quitBySignal = true;
  // exit() ends every running event loop, a modal dialog's too; quit() would first ask the
  // windows to close, which a dialog that may not be cancelled refuses.
  QCoreApplication::exit(0);
}

}  // namespace platform
