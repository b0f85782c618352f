#pragma once
// Another program whose small windows come and go over the screen as fast
// as the X server lets them, for tests: the GUI tests and the end-to-end
// journeys both use it.

#include <atomic>
#include <string>
#include <thread>

// While this object exists, another X client (a connection of its own to
// Display, the environment's when empty, worked by a thread of its own)
// shows small windows over the area X, Y, Width, Height of the screen, one
// after the other, and destroys each at once, until it has shown Limit
// windows or is stopped. Meanwhile the X server sends the program's windows
// below that area their exposures, and the one under the pointer its
// crossing events, one lot for each window.
class TWindowFlood {
public:
  TWindowFlood(int X, int Y, int Width, int Height, long Limit, const std::string& Display = "");
  ~TWindowFlood();
  TWindowFlood(const TWindowFlood&) = delete;
  TWindowFlood& operator=(const TWindowFlood&) = delete;

  // The windows shown and destroyed so far, each once the X server has.
  long Shown() const { return FShown; }
  // It has shown Limit windows and ended.
  bool Finished() const { return FFinished; }
  // Ends it; returns once it has ended.
  void Stop();

private:
  void Run(int X, int Y, int Width, int Height, long Limit);

  struct _XDisplay* FServer = nullptr;
  std::atomic<long> FShown = 0;
  std::atomic<bool> FFinished = false, FStopping = false;
  std::thread FThread;
};
