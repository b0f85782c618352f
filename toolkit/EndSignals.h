#pragma once
// The signals with which the system ends the program (see TApplication::Run):
// SIGTERM (a logout or shutdown that asks nothing first), SIGHUP (a closed
// terminal), SIGINT and SIGQUIT (Ctrl+C and Ctrl+\ in the terminal).

#include <glib.h>
#include <signal.h>

#include <iterator>

// While it lives, the end signals that are not ignored (a signal the program
// was started ignoring, as under nohup, stays ignored) run Handler from the
// event loop; afterwards they do what they did before.
class TEndSignalWatch {
public:
  TEndSignalWatch(GSourceFunc Handler, gpointer Data);
  ~TEndSignalWatch();
  TEndSignalWatch(const TEndSignalWatch&) = delete;
  TEndSignalWatch& operator=(const TEndSignalWatch&) = delete;

  static constexpr int EndSignals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT};

private:
  static gboolean SignalArrived(gint Fd, GIOCondition, gpointer Data);

  GSourceFunc FHandler = nullptr;
  gpointer FData = nullptr;
  guint FSource = 0;
  struct sigaction FBefore[std::size(EndSignals)]{};
  bool FCaught[std::size(EndSignals)] = {};
};
