#include "toolkit/Timer.h"

#include "toolkit/Controls.h"

TTimer::TTimer(TComponent* AOwner) : TComponent(AOwner) {
  Restart();
}

TTimer::~TTimer() {
  if (FSource) g_source_remove(FSource);
}

void TTimer::SetEnabled(bool Value) {
  if (FEnabled == Value) return;
  FEnabled = Value;
  Restart();
}

void TTimer::SetInterval(unsigned Value) {
  if (FInterval == Value) return;
  FInterval = Value;
  Restart();
}

void TTimer::Restart() {
  if (FSource) g_source_remove(FSource);
  FSource = 0;
  if (FEnabled && FInterval > 0) FSource = g_timeout_add(FInterval, Tick, this);
}

int TTimer::Tick(void* Data) {
  // The handler may switch the timer off and on again or free it; GLib
  // ignores the result for a source removed meanwhile.
  auto* Self = static_cast<TTimer*>(Data);
  const TNotifyEvent Handler = Self->OnTimer;
  if (Handler) SafeCall([&] { Handler(Self); });
  return G_SOURCE_CONTINUE;
}
