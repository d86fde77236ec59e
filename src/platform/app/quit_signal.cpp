/*
 * Turns SIGINT and SIGTERM into a flag for the program to poll, since a signal handler may do very
 * little itself.
 */
#include "platform/app/quit_signal.h"

#include <csignal>

namespace kel {
namespace {
volatile std::sig_atomic_t g_quit = 0;
extern "C" void OnQuitSignal(int) { g_quit = 1; }
}  // namespace

void InstallQuitSignals() {
  struct sigaction sa {};
  sa.sa_handler = OnQuitSignal;
  sigemptyset(&sa.sa_mask);
  sigaction(SIGINT, &sa, nullptr);
  sigaction(SIGTERM, &sa, nullptr);
}

bool QuitSignalled() { return g_quit != 0; }

}  // namespace kel
