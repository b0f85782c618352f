/*
 * Turns each end signal into one byte written to a pipe, whose read end a GLib fd source watches,
 * so the handler given to TEndSignalWatch runs from the event loop rather than inside the signal.
 * The constructor opens the pipe and adds the source before installing the catching handler,
 * saving each old disposition; the destructor puts those back before removing the source and
 * closing the pipe. The pipe is file-wide, shared by every watch.
 */
#include "toolkit/EndSignals.h"

#include <glib-unix.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace {

// A caught end signal reaches the event loop through this pipe: a handler
// may do next to nothing, and GLib's own watch takes no SIGQUIT.
int EndSignalPipe[2] = {-1, -1};

void EndSignalCaught(int) {
  // write may change errno, and the code the signal interrupted may be about to read it.
  const int Saved = errno;
  const char Byte = 0;
  // Both ends are nonblocking, so a full pipe drops the byte instead of hanging the handler; one
  // unread byte already wakes the loop.
  [[maybe_unused]] const ssize_t Written = write(EndSignalPipe[1], &Byte, 1);
  errno = Saved;
}

} // namespace

TEndSignalWatch::TEndSignalWatch(GSourceFunc Handler, gpointer Data) {
  // Without a pipe nothing is installed, and FCaught stays all false, so the destructor restores
  // nothing.
  if (!g_unix_open_pipe(EndSignalPipe, FD_CLOEXEC, nullptr)) return;
  for (const int End : EndSignalPipe)
    g_unix_set_fd_nonblocking(End, TRUE, nullptr);
  FHandler = Handler;
  FData = Data;
  FSource = g_unix_fd_add(EndSignalPipe[0], G_IO_IN, SignalArrived, this);
  struct sigaction Catch {};
  Catch.sa_handler = EndSignalCaught;
  Catch.sa_flags = SA_RESTART;
  sigemptyset(&Catch.sa_mask);
  for (size_t I = 0; I < std::size(EndSignals); ++I) {
    sigaction(EndSignals[I], nullptr, &FBefore[I]);
    FCaught[I] = FBefore[I].sa_handler != SIG_IGN;
    if (FCaught[I]) sigaction(EndSignals[I], &Catch, nullptr);
  }
}

TEndSignalWatch::~TEndSignalWatch() {
  for (size_t I = 0; I < std::size(EndSignals); ++I)
    if (FCaught[I]) sigaction(EndSignals[I], &FBefore[I], nullptr);
  if (FSource) g_source_remove(FSource);
  for (int& End : EndSignalPipe)
    if (End >= 0) close(std::exchange(End, -1));
}

gboolean TEndSignalWatch::SignalArrived(gint Fd, GIOCondition, gpointer Data) {
  char Bytes[16];
  // Drains every pending byte, so signals arriving close together give one call; the read ends
  // with EAGAIN once the pipe is empty.
  while (read(Fd, Bytes, sizeof Bytes) > 0) {
  }
  auto* Self = static_cast<TEndSignalWatch*>(Data);
  return Self->FHandler(Self->FData);
}
