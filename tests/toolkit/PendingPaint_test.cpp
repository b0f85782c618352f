// Painting what waits to be painted without handling input: before long
// work, and at its steps after another program's small windows came and went
// over the program's window, as fast as the X server let them.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "toolkit/Forms.h"
#include "toolkit/PendingPaint.h"
#include "toolkit/StdCtrls.h"
#include "support/ServerInput.h"
#include "support/TestSupport.h"
#include "support/WindowFlood.h"

namespace {

// A form at the screen's corner holding an edit, shown; Order records each
// paint of the edit ("paint") and each key the form previews (its letter,
// "K"), in the order they come.
struct TPaintedForm {
  TPaintedForm() {
    Form.SetBounds(0, 0, 300, 200);
    Edit->SetParent(&Form);
    Edit->SetBounds(10, 10, 200, 30);
    Form.KeyPreview = true;
    Form.OnKeyDown = [this](TObject*, uint16_t& Key, TShiftState) {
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
    Order.clear();
  }
  // A real key press, through the X server.
  void Press(guint Key) {
    GdkWindow* Window = gtk_widget_get_window(Form.Widget());
    ASSERT_TRUE(gdk_test_simulate_key(Window, -1, -1, Key, GdkModifierType(0), GDK_KEY_PRESS));
  }
  long Paints() const { return std::count(Order.begin(), Order.end(), "paint"); }
  long Keys(const std::string& Letter) const {
    return std::count(Order.begin(), Order.end(), Letter);
  }

  TForm Form{Application};
  TEdit* Edit = new TEdit(&Form);
  std::vector<std::string> Order;
};

// Waits until Done holds, running none of the program's events, as long
// work does; false after a generous ceiling.
bool WaitWithoutEvents(const std::function<bool()>& Done) {
  const auto Ceiling = std::chrono::steady_clock::now() + std::chrono::minutes(2);
  while (!Done() && std::chrono::steady_clock::now() < Ceiling)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return Done();
}

// What a window that closed uncovered, and what the program marked to be
// painted again, are painted at once; a key pressed before that waits for
// the event loop.
TEST(TApplication, PaintPendingPaintsWithoutHandlingInput) {
  TPaintedForm Painted;
  TForm Cover(Application);
  Cover.SetBounds(0, 0, 300, 200);
  Cover.Show();
  PumpEvents();

  for (const bool Uncover : {true, false}) {
    SCOPED_TRACE(Uncover ? "uncovered" : "marked");
    Painted.Order.clear();
    Painted.Press(GDK_k);
    if (Uncover)
      Cover.Hide();
    else
      gtk_widget_queue_draw(Painted.Edit->InnerWidget());
    Application->PaintPending();
    EXPECT_EQ(Painted.Paints(), std::ssize(Painted.Order));
    EXPECT_FALSE(Painted.Order.empty());
    PumpEvents();
    EXPECT_EQ(Painted.Keys("K"), 1);
  }
}

// Another program showed and destroyed 20,000 small windows over the form
// while it did not read its events: their exposures and visibility changes
// fill its queue, more coming while they go on. A step paints what they
// uncovered and takes only a bounded share of that queue, from its front,
// once each: what lies behind waits for the steps after, or for the event
// loop (a step that searched the whole queue for each exposure, until none
// was left, would cost the queue's length for each of them, and not end while
// the windows went on). Keys pressed before, among and between the steps act
// afterwards, in the order pressed.
TEST(TPaintDuringWork, EachStepTakesABoundedShareOfWhatAnotherProgramsWindowsCaused) {
  constexpr long Windows = 20'000;
  TPaintedForm Painted;
  gint Left = 0, Top = 0;
  gdk_window_get_origin(gtk_widget_get_window(Painted.Form.Widget()), &Left, &Top);

  Painted.Press(GDK_a);
  Painted.Press(GDK_b);
  {
    TWindowFlood Flood(Left, Top, 300, 200, Windows);
    ASSERT_TRUE(WaitWithoutEvents([&] { return Flood.Finished(); }));
  }
  Painted.Press(GDK_c);
  {
    TPaintDuringWork Painting;
    Painting.PaintReported();
    EXPECT_GT(Painted.Paints(), 0);
    EXPECT_EQ(Painted.Paints(), std::ssize(Painted.Order)) << "a key was handled";
    EXPECT_TRUE(AnExposureWaits()) << "one step took every exposure of " << Windows << " windows";
    Painted.Press(GDK_d);
    Painting.PaintReported();
  }
  // The other program's many events run before the last key.
  ASSERT_TRUE(PumpUntil([&] {
    PumpEvents();
    return Painted.Keys("D") > 0;
  }));
  std::erase(Painted.Order, "paint");
  EXPECT_EQ(Painted.Order, (std::vector<std::string>{"A", "B", "C", "D"}));
}

} // namespace
