// The communications monitor: its text and count on the status bar of the
// application's main panel (panes 3 and 4), made with the user interface.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../../app/tests/testapp.h"
#include "KyCommsMonitor.h"
#include "KyFunctionData.h"
#include "KyPanel.h"
#include "KyVariable.h"

namespace {

class CommsMonitor : public ::testing::Test {
 protected:
  void SetUp() override {
    kytest::writeFile(ini_, "[Settings]\n");
    app_ = std::make_unique<kytest::TestClientApp>("Monitor", ini_);
    app_->CreateContext();
    function_ = std::make_unique<KyFunctionData>(new KyLocalVariable, "", "MONITORED", "MONITORED", 721, 0);
    panel_ = std::make_unique<KyPanel>(function_.get());
  }
  void TearDown() override {
    app_->m_pMainPanel = nullptr;
    panel_.reset();
    function_.reset();
    app_->EndContext();
    app_.reset();
  }
  std::string pane(int i) { return static_cast<const char*>(panel_->GetStatusBarText(i)); }

  kytest::ScratchDir dir_;
  std::filesystem::path ini_ = dir_.path() / "APP.INI";
  std::unique_ptr<kytest::TestClientApp> app_;
  std::unique_ptr<KyFunctionData> function_;
  std::unique_ptr<KyPanel> panel_;
};

TEST_F(CommsMonitor, TheTextAndTheCountGoToPanesThreeAndFour) {
  KyCommsMonitor monitor;  // no main panel yet: nothing to show on
  monitor.m_Text = "AS400 busy";
  monitor.m_lCount = 42;
  monitor.Update();
  EXPECT_EQ(pane(3), "");

  app_->m_pMainPanel = panel_.get();
  struct Case {
    const char* text;
    LONG count;
    const char* textPane;
    const char* countPane;
  } cases[] = {
      {"AS400 busy", 42, "AS400 busy", "00000042"},
      {"", 123456789, "", "123456789"},
      {"idle", 0, "idle", ""},  // a count of 0 empties its pane
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.countPane);
    monitor.m_Text = c.text;
    monitor.m_lCount = c.count;
    monitor.Update();
    EXPECT_EQ(pane(KyCommsMonitor::kTextPane), c.textPane);
    EXPECT_EQ(pane(KyCommsMonitor::kCountPane), c.countPane);
    EXPECT_EQ(pane(1), "");  // other panes are left alone
  }

  // A new monitor starts empty and shows so at once.
  monitor.m_lCount = 7;
  monitor.Update();
  KyCommsMonitor fresh;
  EXPECT_EQ(fresh.m_lCount, 0);
  EXPECT_EQ(pane(3), "");
  EXPECT_EQ(pane(4), "");
}

TEST_F(CommsMonitor, TheApplicationMakesOneAtStartUp) {
  EXPECT_EQ(app_->m_pCommsMonitor, nullptr);
  ASSERT_TRUE(app_->InitUserInterface());
  ASSERT_NE(app_->m_pCommsMonitor, nullptr);
  KyCommsMonitor* first = app_->m_pCommsMonitor.get();
  ASSERT_TRUE(app_->InitUserInterface());
  EXPECT_EQ(app_->m_pCommsMonitor.get(), first);
  app_->ExitUserInterface();
}

}  // namespace
