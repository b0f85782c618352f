// Long work that paints at its steps while another program's small windows
// come and go over the program's window, as fast as the X server lets them.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "toolkit/Forms.h"
#include "toolkit/PendingPaint.h"
#include "toolkit/StdCtrls.h"
#include "support/TestSupport.h"
#include "support/WindowFlood.h"

namespace {

// Waits until Done holds, running none of the program's events, as long
// work does; false after a generous ceiling.
bool WaitWithoutEvents(const std::function<bool()>& Done) {
  const auto Ceiling = std::chrono::steady_clock::now() + std::chrono::minutes(2);
  while (!Done() && std::chrono::steady_clock::now() < Ceiling)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return Done();
}

// Each step paints what the other program's windows uncovered and returns
// while they still come and go: it takes the events in turn, from where the
// step before stopped, and does not search the whole queue again for each
// exposure, which would not end before the windows stop coming. Keys
// pressed before, among and between the steps act afterwards, in the order
// pressed.
TEST(TPaintDuringWork, EachStepPaintsAndReturnsWhileAnotherProgramsWindowsComeAndGo) {
  // The windows shown before the first step: the queue is long.
  constexpr long Before = 20'000;
  TForm Form(Application);
  Form.SetBounds(0, 0, 300, 200);
  auto* Edit = new TEdit(&Form);
  Edit->SetParent(&Form);
  Edit->SetBounds(10, 10, 200, 30);
  std::vector<std::string> Order;
  Form.KeyPreview = true;
  Form.OnKeyDown = [&](TObject*, uint16_t& Key, TShiftState) {
    Order.push_back(std::string(1, static_cast<char>(Key)));
    Key = 0;
  };
  auto Painted = +[](GtkWidget*, GdkEventExpose*, gpointer Data) -> gboolean {
    static_cast<std::vector<std::string>*>(Data)->push_back("paint");
    return FALSE;
  };
  g_signal_connect(Edit->InnerWidget(), "expose-event", G_CALLBACK(Painted), &Order);
  Form.Show();
  PumpEvents();
  GdkWindow* Window = gtk_widget_get_window(Form.Widget());
  gint Left = 0, Top = 0;
  gdk_window_get_origin(Window, &Left, &Top);
  // A real key press, through the X server.
  auto Press = [&](guint Key) {
    ASSERT_TRUE(gdk_test_simulate_key(Window, -1, -1, Key, GdkModifierType(0), GDK_KEY_PRESS));
  };
  Order.clear();

  Press(GDK_a);
  Press(GDK_b);
  TWindowFlood Flood(Left, Top, 300, 200, Before + 100'000);
  Press(GDK_c);
  ASSERT_TRUE(WaitWithoutEvents([&] { return Flood.Shown() >= Before; }));
  // How many windows the other program had shown when each step began.
  std::vector<long> Shown;
  {
    TPaintDuringWork Painting;
    for (int Step = 0; Step < 3; ++Step) {
      Shown.push_back(Flood.Shown());
      Painting.PaintReported();
    }
    EXPECT_FALSE(Flood.Finished())
        << "the steps returned only once the other windows stopped; steps begun at "
        << testing::PrintToString(Shown);
    EXPECT_NE(std::find(Order.begin(), Order.end(), "paint"), Order.end());
    EXPECT_EQ(std::count(Order.begin(), Order.end(), "paint"), std::ssize(Order));
    Press(GDK_d);
    Painting.PaintReported();
  }
  Flood.Stop();
  // The other program's many events run before the last key.
  ASSERT_TRUE(PumpUntil([&] {
    PumpEvents();
    return std::count(Order.begin(), Order.end(), "D") > 0;
  }));
  std::erase(Order, "paint");
  EXPECT_EQ(Order, (std::vector<std::string>{"A", "B", "C", "D"}));
}

} // namespace
