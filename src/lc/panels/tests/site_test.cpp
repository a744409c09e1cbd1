// Panels nested in a site of their parent: the child panel's control among
// the site's, the replace flag ending the child before, keys handed from
// the nested panel to its parents, and what the parent shows.
#include <gtest/gtest.h>

#include <internal/user/snapshot.h>

#include "KyKeyHook.h"
#include "KySite.h"
#include "panelharness.h"

namespace {

using kytest::RecordingPanel;

// Fixture whose helpers build a parent panel holding one site, and site child panels aimed at that
// parent.
class Sites : public kytest::PanelHarness {
 protected:
  // A shown top window with a site named "Orders" (name string 20001 of the
  // frame library is "Customer": the site's name).
  RecordingPanel* parentWithSite(KySite*& pSite) {
    RecordingPanel* p = made(KyTopWindow);
    pSite = new KySite(p, kytest::controlRecord(40, KySite::kKind, 16, 16, 160, 100, 0, 20001));
    // AddControl comes before StartPanel, so the site is among the panel's controls when the panel
    // starts.
    p->AddControl(pSite);
    p->StartPanel();
    return p;
  }
  // Gives WS_CAPTION as the style and leaves starting to the caller; the first test shows the
  // caller's style is replaced.
  RecordingPanel* child(KyPanel* pParent) { return made(KySiteChild, pParent, kytest::kGeneratedOptions, WS_CAPTION); }
};

TEST_F(Sites, ChildPanelEntersTheCurrentSite) {
  KySite* pSite = nullptr;
  RecordingPanel* parent = parentWithSite(pSite);
  // The site is found whatever the case of the name ("customer" against "Customer"); 1 means
  // found, 0 means no site of that name.
  ASSERT_EQ(parent->SetSite("customer", 0), 1);
  EXPECT_EQ(parent->SetSite("Nowhere", 0), 0);
  // With a tab stop and a border (the second and third child options).
  RecordingPanel* nested = panel(parent);
  nested->SetChildPanelOptions(0, 1, 1);
  // Init is called here rather than through made(), so the child options set just above come
  // first.
  ASSERT_TRUE(nested->Init(KySiteChild, WS_CAPTION, kytest::kGeneratedOptions, kytest::kDesignUnits, 1, 0));
  addStatic(nested, 1, 8, 8);
  nested->StartPanel();
  // Starting the nested panel puts exactly one child control into the current site.
  ASSERT_EQ(pSite->GetChildControls().size(), 1u);
  const KyChildPanelCtrl& control = *pSite->GetChildControls()[0];
  EXPECT_EQ(control.GetKind(), KyChildPanelCtrl::kKind);
  EXPECT_EQ(const_cast<KyChildPanelCtrl&>(control).GetWindowHandle(), nested->hHandle());
  EXPECT_STREQ(control.GetName(), nested->GetFunctionData()->GetFunctionName().GetString());
  EXPECT_EQ(pSite->GetCurrentChild(), nested);
  EXPECT_EQ(GetParent(nested->hHandle()), parent->ViewHandle()) << "the child lives on the parent's view";
  const DWORD style = GetWindowLongA(nested->hHandle(), GWL_STYLE);
  // Of the masked bits only WS_CHILD, WS_TABSTOP and WS_BORDER are on, so the WS_CAPTION given to
  // Init is gone and no WS_POPUP is set.
  EXPECT_EQ(style & (WS_CHILD | WS_CAPTION | WS_POPUP | WS_TABSTOP | WS_BORDER),
            DWORD(WS_CHILD | WS_TABSTOP | WS_BORDER))
      << "the caller's style is replaced";
  EXPECT_TRUE(style & WS_VISIBLE) << "the site is visible";
  RECT rc{};
  GetWindowRect(nested->hHandle(), &rc);
  MapWindowPoints(nullptr, parent->ViewHandle(), reinterpret_cast<POINT*>(&rc), 2);
  // The nested window's left, top and width match the site's place in the parent's view; its
  // height is not compared.
  const RECT place = pSite->GetPlace();
  EXPECT_EQ(rc.left, place.left);
  EXPECT_EQ(rc.top, place.top);
  EXPECT_EQ(rc.right - rc.left, place.right - place.left);
  // OwnsWindow is true for the nested panel's view but false for the parent's own frame.
  EXPECT_TRUE(pSite->OwnsWindow(nested->ViewHandle()));
  EXPECT_FALSE(pSite->OwnsWindow(parent->hHandle()));

  // Looked at: the child panel in the parent's site.
  const std::string png = (dir_.path() / "site.png").string();
  ASSERT_TRUE(win32::snapshot::saveWindowPng(parent->hHandle(), png.c_str()));
  RECT frame{}, border{};
  GetWindowRect(parent->hHandle(), &frame);
  GetWindowRect(nested->hHandle(), &border);
  // Samples the left edge of the nested window, halfway down, in coordinates relative to the
  // parent's frame; a border pixel must differ from the window colour.
  EXPECT_NE(win32::snapshot::windowPixel(parent->hHandle(), border.left - frame.left, (border.top + border.bottom) / 2 - frame.top),
            GetSysColor(COLOR_WINDOW))
      << "the nested panel's border";

  // The child goes: its control leaves the site.
  nested->PanelReturn();
  pump();
  // Erasing its entry in panels_ releases the ended panel object, so the fixture does not reach it
  // again.
  panels_.erase(std::find_if(panels_.begin(), panels_.end(), [&](auto& p) { return p.get() == nested; }));
  EXPECT_TRUE(pSite->GetChildControls().empty());
  EXPECT_EQ(pSite->GetCurrentChild(), nullptr);
}

TEST_F(Sites, ReplaceFlagEndsTheChildBefore) {
  // Each pass makes a fresh parent and site. With 0 both children stay and the site holds 2
  // controls; with 1 the first child is ending, its window is gone and 1 control is left.
  for (int replace : {0, 1}) {
    KySite* pSite = nullptr;
    RecordingPanel* parent = parentWithSite(pSite);
    parent->SetSite("Customer", replace);
    RecordingPanel* first = child(parent);
    first->StartPanel();
    RecordingPanel* second = child(parent);
    second->StartPanel();
    pump();
    EXPECT_EQ(first->IsReturning(), replace == 1) << replace;
    EXPECT_EQ(first->hHandle() == nullptr, replace == 1) << replace;
    EXPECT_EQ(pSite->GetChildControls().size(), replace ? 1u : 2u) << replace;
    EXPECT_EQ(pSite->GetCurrentChild(), second);
    // The newest control's id is one below GetNextPosition, so ids follow the site's position
    // counter.
    EXPECT_EQ(pSite->GetChildControls().back()->GetId(), pSite->GetNextPosition() - 1);
  }
}

TEST_F(Sites, ParentClosingEndsItsChildren) {
  KySite* pSite = nullptr;
  RecordingPanel* parent = parentWithSite(pSite);
  parent->SetSite("Customer", 0);
  RecordingPanel* a = child(parent);
  a->StartPanel();
  RecordingPanel* b = child(parent);
  b->StartPanel();
  // Both children are ending after one call on the site.
  pSite->CloseChildPanels();
  EXPECT_TRUE(a->IsReturning());
  EXPECT_TRUE(b->IsReturning());
}

TEST_F(Sites, NestedPanelHandsKeysToItsParents) {
  KyKeyHook hook;
  ASSERT_TRUE(hook.Install());
  RecordingPanel* frame = made(KyMDIFrame);
  frame->StartPanel();
  RecordingPanel* outer = made(KyMDIChild, frame);
  // The site sits in an MDI child of a frame, so the nested panel has two panels above it.
  KySite* pSite = new KySite(outer, kytest::controlRecord(40, KySite::kKind, 16, 16, 160, 100, 0, 20001));
  outer->AddControl(pSite);
  outer->StartPanel();
  outer->SetSite("Customer", 0);
  RecordingPanel* nested = child(outer);
  nested->StartPanel();
  std::vector<KyPanel*> offered;
  // Each panel records itself in offered when a key reaches it; the order expected is innermost
  // first: nested, outer, frame.
  for (RecordingPanel* p : {frame, outer, nested}) p->keyLog = &offered;
  app_->SetActivePanel(nested);
  win32::input::keyPress('Q');
  pump();
  EXPECT_EQ(offered, (std::vector<KyPanel*>{nested, outer, frame}));
  hook.Remove();
}

}  // namespace
