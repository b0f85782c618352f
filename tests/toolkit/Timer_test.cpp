#include <gtest/gtest.h>

#include <stdexcept>

#include "toolkit/Forms.h"
#include "support/TestSupport.h"
#include "toolkit/Timer.h"

namespace {

// Runs the event loop for Milliseconds.
void RunFor(int Milliseconds) {
  const gint64 End = g_get_monotonic_time() + Milliseconds * 1000;
  while (g_get_monotonic_time() < End) {
    if (gtk_events_pending())
      gtk_main_iteration_do(FALSE);
    else
      g_usleep(1000);
  }
}

TEST(TTimer, TicksWhileEnabled) {
  TTimer Timer(nullptr);
  Timer.SetEnabled(false);
  Timer.SetInterval(20);
  int Ticks = 0;
  Timer.OnTimer = [&](TObject*) { ++Ticks; };
  RunFor(80);
  EXPECT_EQ(Ticks, 0);
  Timer.SetEnabled(true);
  RunFor(150);
  EXPECT_GE(Ticks, 3);
  Timer.SetEnabled(false);
  const int Seen = Ticks;
  RunFor(80);
  EXPECT_EQ(Ticks, Seen);
}

TEST(TTimer, HandlerMaySwitchItOffAndOnOrFreeIt) {
  auto* Once = new TTimer(nullptr);
  Once->SetInterval(10);
  int OnceTicks = 0;
  Once->OnTimer = [&](TObject*) {
    ++OnceTicks;
    Once->SetEnabled(false);
  };
  auto* Again = new TTimer(nullptr);
  Again->SetInterval(10);
  int AgainTicks = 0;
  Again->OnTimer = [&](TObject*) {
    Again->SetEnabled(false);
    ++AgainTicks;
    Again->SetEnabled(AgainTicks < 3);
  };
  auto* Gone = new TTimer(nullptr);
  Gone->SetInterval(10);
  int GoneTicks = 0;
  Gone->OnTimer = [&](TObject*) {
    ++GoneTicks;
    delete Gone;
  };
  RunFor(150);
  EXPECT_EQ(OnceTicks, 1);
  EXPECT_EQ(AgainTicks, 3);
  EXPECT_EQ(GoneTicks, 1);
  delete Once;
  delete Again;
}

TEST(TTimer, ExceptionsReachTheApplicationsHandler) {
  std::string Caught;
  Application->OnException = [&](TObject*, const std::exception& E) { Caught = E.what(); };
  TTimer Timer(nullptr);
  Timer.SetInterval(10);
  Timer.OnTimer = [&](TObject*) {
    Timer.SetEnabled(false);
    throw std::runtime_error("tick failed");
  };
  RunFor(60);
  Application->OnException = nullptr;
  EXPECT_EQ(Caught, "tick failed");
}

} // namespace
