#pragma once
// A window of another program, for tests. Part of lv_test_support.

#include <gdk/gdk.h>

#include <memory>

// While this object exists, another X client (a connection of its own to
// the display of the environment, as another program has) shows a window at
// X, Y of the screen, over the windows there.
class TForeignWindow {
public:
  // Returns once the X server shows the window.
  TForeignWindow(int X, int Y, int Width, int Height);
  ~TForeignWindow();
  TForeignWindow(const TForeignWindow&) = delete;
  TForeignWindow& operator=(const TForeignWindow&) = delete;

  // The window's X id, which it keeps once destroyed.
  GdkNativeWindow Id() const { return FId; }
  // The other client destroys the window; returns once the X server has.
  void Destroy();

private:
  struct TClient;
  std::unique_ptr<TClient> FClient;
  GdkNativeWindow FId = 0;
  bool FDestroyed = false;
};
