// The README's picture of the main window with a sample document, taken
// from a real run. Not one of the journeys: scripts/screenshot.sh runs it
// with LV_E2E_SCREENSHOT naming the picture to write.

#include <cstdlib>
#include <thread>

#include "e2e/E2ETest.h"

using ReadmeScreenshot = TE2ETest;

TEST_F(ReadmeScreenshot, DISABLED_MainWindowWithASampleDocument) {
  const char* Picture = getenv("LV_E2E_SCREENSHOT");
  ASSERT_NE(Picture, nullptr) << "LV_E2E_SCREENSHOT names the picture to write";
  WriteQuietSettings();
  const std::string Document = Path("garden.znt");
  WriteFile(Document,
            DocumentBytes({{0, "Garden", {"Plans and notes for the garden, season by season."}},
                           {1, "Spring", {"Sow peas and broad beans.", "Prune the roses."}},
                           {2, "Seeds to order", {"- runner beans", "- sweet peas", "- rocket"}},
                           {1,
                            "Summer",
                            {"Water early in the morning.", "",
                             "Tomatoes: pinch out the side shoots every week;",
                             "feed once the first truss has set.", "",
                             "See also [node://Garden/Spring/Seeds to order]",
                             "and [http://example.org/tomatoes]."}},
                           {2, "Harvest log", {"12 July: first courgettes"}},
                           {1, "Autumn", {"Plant garlic and spring bulbs."}},
                           {1, "Tools", {"Sharpen the shears."}}}));
  const TWindow Main = StartOn(Document);
  // The whole tree open, "Summer" selected, its article shown.
  ChooseMenu(Main, {"Tree", "Expand", "Subtree (All Levels)"});
  WaitForFocus(MainTitle("garden.znt"));
  Screen->Key("F11");
  for (int I = 0; I < 3; ++I)
    Screen->Key("alt+Down");
  Screen->Key("F12");
  // Not a test: a pause before the picture is taken, which nothing checks.
  std::this_thread::sleep_for(1s);
  ASSERT_TRUE(Screen->Capture(Main.Bounds).SavePng(Picture));
}
