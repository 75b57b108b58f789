// The status bar: panes by id, as wide as their strings, with texts and
// enabling from the update handlers on idle.
#include "tests/kit/KitFixture.h"

namespace kittest {
namespace {

class StatusBarTest : public KitTest {};

TEST_F(StatusBarTest, PanesAreFoundByIdAndAreAsWideAsTheirStrings) {
  CTsrStatusBar& s = main->status;
  ASSERT_EQ(s.GetCount(), 4);
  EXPECT_EQ(s.CommandToIndex(ID_INDICATOR_NUM), 2);
  EXPECT_EQ(s.CommandToIndex(12345), -1);
  EXPECT_EQ(s.GetItemID(3), static_cast<UINT>(ID_INDICATOR_SCRL));
  EXPECT_EQ(s.GetPaneText(0), L"Ready");
  EXPECT_TRUE(s.GetPaneStyle(0) & SBPS_STRETCH);
  // "SCRL" is wider than "CAP" in any proportional font.
  EXPECT_GT(s.GetPaneWidth(1), 0);
  EXPECT_GT(s.GetPaneWidth(3), s.GetPaneWidth(1));

  // A pane whose id has no string is made, but the call says so.
  const UINT panes[] = {ID_SEPARATOR, 40999, ID_INDICATOR_CAPS};
  EXPECT_FALSE(s.SetIndicators(panes, 3));
  EXPECT_EQ(s.GetCount(), 3);
  EXPECT_EQ(s.GetPaneWidth(1), 0);
  EXPECT_FALSE(s.SetPaneText(7, L"x"));
}

TEST_F(StatusBarTest, UpdateHandlersSetThePaneTextsOnIdle) {
  CTsrStatusBar& s = main->status;
  const UINT panes[] = {ID_SEPARATOR, kPositionPane, ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL};
  s.SetIndicators(panes, 5);
  s.SetPaneText(1, L"stale");
  tsr::headless::Idle();
  // The frame's handler without a view: empty and enabled.
  EXPECT_EQ(s.GetShownText(1), L"");
  EXPECT_FALSE(s.GetPaneStyle(1) & SBPS_DISABLED);

  CKitDoc* doc = NewDoc();
  ViewOf(doc)->position = L"Ln   12, Col    3";
  tsr::headless::Idle();
  EXPECT_EQ(s.GetShownText(1), L"Ln   12, Col    3");

  // Key indicators show their strings while their key is toggled on.
  EXPECT_EQ(s.GetShownText(2), L"");
  tsr::headless::SetKeyToggled(VK_CAPITAL, true);
  tsr::headless::Idle();
  EXPECT_EQ(s.GetShownText(2), L"CAP");
  EXPECT_EQ(s.GetShownText(3), L"");
  tsr::headless::SetKeyToggled(VK_CAPITAL, false);
  tsr::headless::SetKeyToggled(VK_NUMLOCK, true);
  tsr::headless::Idle();
  EXPECT_EQ(s.GetShownText(2), L"");
  EXPECT_EQ(s.GetShownText(3), L"NUM");
  tsr::headless::SetKeyToggled(VK_NUMLOCK, false);
  tsr::headless::SetKeyToggled(VK_SCROLL, true);
  tsr::headless::Idle();
  EXPECT_EQ(s.GetShownText(3), L"");
  EXPECT_EQ(s.GetShownText(4), L"SCRL");
  tsr::headless::SetKeyToggled(VK_SCROLL, false);

  // The message pane has no handler and keeps what it was told.
  s.SetMessageText(L"Saved");
  tsr::headless::Idle();
  EXPECT_EQ(s.GetShownText(0), L"Saved");
}

}  // namespace
}  // namespace kittest
