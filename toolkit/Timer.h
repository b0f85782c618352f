#pragma once
// Event-loop timers: OnTimer runs every Interval milliseconds while enabled.

#include "toolkit/Classes.h"

class TTimer : public TComponent {
public:
  explicit TTimer(TComponent* AOwner);
  ~TTimer() override;

  // Enabled from creation, as in the form designer; a timer without OnTimer
  // ticks without effect.
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value);
  // Milliseconds; 0 stops the timer. Changing it restarts the count.
  unsigned Interval() const { return FInterval; }
  void SetInterval(unsigned Value);

  TNotifyEvent OnTimer;

private:
  static int Tick(void* Data);
  void Restart();

  bool FEnabled = true;
  unsigned FInterval = 1000;
  unsigned FSource = 0;
};
