/*
 * These tests check that TTimer ticks only while enabled, and that the OnTimer handler may turn
 * its own timer off and on or delete it. Exceptions thrown by a handler must reach
 * Application->OnException. RunForTicksOf waits for a probe timeout with the same interval, so a
 * test can prove that no ticks came in that time. Timers tick without a call to SetEnabled(true),
 * so they start enabled.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "toolkit/Forms.h"
#include "support/TestSupport.h"
#include "toolkit/Timer.h"

namespace {

// Runs the event loop until a timeout of Interval ms, added now, has run
// Times times: long enough for any timer of that interval to tick as often.
void RunForTicksOf(int Interval, int Times) {
  int Ran = 0;
  // The probe returns TRUE and so repeats until it is removed. It writes to Ran on this stack
  // frame, so it must be removed before returning.
  const guint Probe = g_timeout_add(
      Interval,
      [](gpointer Data) -> gboolean {
        ++*static_cast<int*>(Data);
        return TRUE;
      },
      &Ran);
  EXPECT_TRUE(PumpUntil([&] { return Ran >= Times; }));
  g_source_remove(Probe);
}

TEST(TTimer, TicksWhileEnabled) {
  TTimer Timer(nullptr);
  // Disabling comes first, so no tick is counted before the interval is set.
  Timer.SetEnabled(false);
  Timer.SetInterval(20);
  int Ticks = 0;
  Timer.OnTimer = [&](TObject*) { ++Ticks; };
  RunForTicksOf(20, 4);
  EXPECT_EQ(Ticks, 0);
  Timer.SetEnabled(true);
  EXPECT_TRUE(PumpUntil([&] { return Ticks >= 3; }));
  Timer.SetEnabled(false);
  const int Seen = Ticks;
  RunForTicksOf(20, 4);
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
  // The handler disables and then re-enables while fewer than 3 ticks have run. Ticks 1 and 2
  // leave the timer on, and tick 3 leaves it off.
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
    // The timer deletes itself from inside its own tick.
    delete Gone;
  };
  EXPECT_TRUE(PumpUntil([&] { return OnceTicks > 0 && AgainTicks == 3 && GoneTicks > 0; }));
  RunForTicksOf(10, 4); // the time for ticks too many
  EXPECT_EQ(OnceTicks, 1);
  EXPECT_EQ(AgainTicks, 3);
  EXPECT_EQ(GoneTicks, 1);
  // Gone was already deleted by its handler, so only these two are freed here.
  delete Once;
  delete Again;
}

TEST(TTimer, ExceptionsReachTheApplicationsHandler) {
  std::string Caught;
  Application->OnException = [&](TObject*, const std::exception& E) { Caught = E.what(); };
  TTimer Timer(nullptr);
  Timer.SetInterval(10);
  Timer.OnTimer = [&](TObject*) {
    // Disabling before the throw keeps the timer from throwing again.
    Timer.SetEnabled(false);
    throw std::runtime_error("tick failed");
  };
  EXPECT_TRUE(PumpUntil([&] { return !Caught.empty(); }));
  // Application is shared by all tests, and this handler captures a local, so it is cleared before
  // Caught goes out of scope.
  Application->OnException = nullptr;
  EXPECT_EQ(Caught, "tick failed");
}

} // namespace
