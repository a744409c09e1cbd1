// The framework's services around windows: message boxes with the
// framework's prompts, the resource chain with extension libraries, menus
// and their command user interface, help requests.
#include <afxwin.h>

#include <internal/user/testinput.h>
#include <internal/user/userscript.h>

#include <gtest/gtest.h>

#include "data/dialogs.h"

#include <vector>

namespace {

// The application's name becomes the caption of the framework's message boxes.
class App : public CWinApp {
 public:
  App() : CWinApp("Framework test") {}
};

class MainWnd : public CWnd {
 public:
  // Commands the window receives, in order, so the popup test can see what arrived.
  std::vector<UINT> m_commands;
  BOOL Make() { return CreateEx(0, nullptr, "main", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr); }

 protected:
  afx_msg void OnSave() { m_commands.push_back(ID_CHAIN_SAVE); }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(MainWnd, CWnd)
  ON_COMMAND(ID_CHAIN_SAVE, OnSave)
END_MESSAGE_MAP()

class Framework : public ::testing::Test {
 protected:
  void SetUp() override {
    win32::script::clearMessageBoxAnswers();
    win32::script::clearMessageBoxLog();
    ASSERT_TRUE(main.Make());
    app.m_pMainWnd = &main;
  }
  // Clears the pointer, so the application never refers to main once it is destroyed.
  void TearDown() override { app.m_pMainWnd = nullptr; }

  // Puts AFXCHAIN.DLL on the resource chain for the test's duration.
  struct Chain {
    Chain() : library(::LoadLibraryA(KY_BIN_DIR "/AFXCHAIN.DLL")) {
      // The loaded module serves as both the library's instance and its resource handle.
      if (library) onChain = new CDynLinkLibrary(library, library);
    }
    ~Chain() {
      // The chain entry goes before the module is freed, so the chain never refers to an unloaded
      // module.
      delete onChain;
      if (library) ::FreeLibrary(library);
    }
    HMODULE library;
    CDynLinkLibrary* onChain = nullptr;
  };

  App app;
  MainWnd main;
};

TEST_F(Framework, MessageBoxesShowTheFrameworksPromptsOwnedByTheMainWindow) {
  struct Case {
    UINT type;
    UINT expectedStyle;
  } cases[] = {
      {MB_OK, MB_OK | MB_ICONEXCLAMATION},
      {MB_YESNO, MB_YESNO | MB_ICONEXCLAMATION},  // no question mark: the framework's choice
      {MB_RETRYCANCEL, MB_RETRYCANCEL},           // rare kinds get no icon
      {MB_OKCANCEL | MB_ICONSTOP, MB_OKCANCEL | MB_ICONSTOP},
  };
  for (const Case& c : cases) {
    win32::script::clearMessageBoxLog();
    // The id form loads the prompt string from the resources.
    AfxMessageBox(AFX_IDP_PARSE_INT, c.type);
    auto boxes = win32::script::messageBoxLog();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Please enter an integer.");
    EXPECT_EQ(boxes[0].caption, "Framework test");
    // Boxes with no icon asked for get the exclamation mark, except retry/cancel; an explicit icon
    // is kept.
    EXPECT_EQ(boxes[0].style, c.expectedStyle);
    EXPECT_EQ(boxes[0].owner, main.m_hWnd);
  }
  EXPECT_TRUE(main.IsWindowEnabled());
  // The prompt's help context is set only while the box is up and is reset afterwards.
  EXPECT_EQ(app.m_dwPromptContext, 0u);  // the box's help context is gone again
}

TEST_F(Framework, TheAnswerComesBack) {
  win32::script::pushMessageBoxAnswer(IDNO);
  // The queued answer is what AfxMessageBox returns.
  EXPECT_EQ(AfxMessageBox("Go on?", MB_YESNO), IDNO);
  EXPECT_EQ(win32::script::messageBoxLog().at(0).text, "Go on?");
}

TEST_F(Framework, ExtensionLibrariesComeBeforeTheFrameworksOwnStrings) {
  CString text;
  ASSERT_TRUE(text.LoadString(AFX_IDP_PARSE_REAL));
  EXPECT_EQ(text, "Please enter a number.");
  {
    Chain chain;
    ASSERT_NE(chain.library, nullptr);
    ASSERT_TRUE(text.LoadString(AFX_IDP_PARSE_REAL));
    EXPECT_EQ(text, "The library's own number prompt");
    // String 200 exists only in the extension library, so it cannot load once the chain entry is
    // gone.
    ASSERT_TRUE(text.LoadString(200));
    EXPECT_EQ(text, "From the extension library");
    // The menu is found in the module that has it, the extension library.
    EXPECT_EQ(AfxFindResourceHandle(MAKEINTRESOURCE(IDM_CHAIN), RT_MENU), chain.library);
  }
  ASSERT_TRUE(text.LoadString(AFX_IDP_PARSE_REAL));
  EXPECT_EQ(text, "Please enter a number.");
  EXPECT_FALSE(text.LoadString(200));
}

TEST_F(Framework, ExtensionModuleStart) {
  AFX_EXTENSION_MODULE module{};
  // A null module handle cannot initialise a module.
  EXPECT_FALSE(AfxInitExtensionModule(module, nullptr));
  // The address of a function in this binary identifies the module that holds it.
  HMODULE self = AfxGetModuleOf(reinterpret_cast<const void*>(&AfxGetModuleOf));
  ASSERT_NE(self, nullptr);
  ASSERT_TRUE(AfxInitExtensionModule(module, self));
  EXPECT_TRUE(module.bInitialized);
  EXPECT_EQ(module.hResource, self);
  // Terminating clears the initialised flag again.
  AfxTermExtensionModule(module);
  EXPECT_FALSE(module.bInitialized);
}

TEST_F(Framework, MenusLoadFromTheChainAndTakeCommandUserInterface) {
  Chain chain;
  CMenu menu;
  // IDM_CHAIN is found through the chain, in the extension library.
  ASSERT_TRUE(menu.LoadMenu(IDM_CHAIN));
  CMenu* pFile = menu.GetSubMenu(0);
  ASSERT_NE(pFile, nullptr);
  EXPECT_EQ(CMenu::FromHandle(pFile->m_hMenu), pFile);  // a temporary object, kept until idle
  EXPECT_EQ(pFile->GetMenuItemCount(), 2u);
  EXPECT_EQ(pFile->GetMenuItemID(1), (UINT)ID_CHAIN_SAVE);

  // The command UI is aimed by hand at item position 1, the path a menu update would take, so each
  // call changes that menu item.
  CCmdUI state;
  state.m_pMenu = pFile;
  state.m_nIndex = 1;
  state.m_nID = ID_CHAIN_SAVE;
  state.Enable(FALSE);
  state.SetCheck(1);
  state.SetText("&Save all");
  UINT nState = pFile->GetMenuState(1, MF_BYPOSITION);
  EXPECT_TRUE(nState & MF_GRAYED);
  EXPECT_TRUE(nState & MF_CHECKED);
  CString text;
  pFile->GetMenuString(1, text, MF_BYPOSITION);
  EXPECT_EQ(text, "&Save all");
  EXPECT_EQ(pFile->GetMenuItemID(1), (UINT)ID_CHAIN_SAVE);  // the id stays

  state.Enable(TRUE);
  EXPECT_FALSE(pFile->GetMenuState(1, MF_BYPOSITION) & MF_GRAYED);
  // Item 0 then gets a radio-style check: MFT_RADIOCHECK in its type and checked in its state.
  state.m_nIndex = 0;
  state.SetRadio(TRUE);
  MENUITEMINFOA info{};
  info.cbSize = sizeof info;
  info.fMask = MIIM_FTYPE | MIIM_STATE;
  ASSERT_TRUE(pFile->GetMenuItemInfo(0, &info, TRUE));
  EXPECT_TRUE(info.fType & MFT_RADIOCHECK);
  EXPECT_TRUE(info.fState & MFS_CHECKED);
  AfxLockTempMaps();
  AfxUnlockTempMaps();
}

TEST_F(Framework, APopupMenusChoiceArrivesAsACommand) {
  Chain chain;
  CMenu menu;
  ASSERT_TRUE(menu.LoadMenu(IDM_CHAIN));
  // The scripted choice is delivered as a command to main, so the queue is pumped before the
  // check.
  win32::input::pushMenuChoice(ID_CHAIN_SAVE);
  EXPECT_TRUE(menu.GetSubMenu(0)->TrackPopupMenu(TPM_LEFTALIGN, 10, 10, &main));
  win32::input::pumpMessages();
  EXPECT_EQ(main.m_commands, std::vector<UINT>{ID_CHAIN_SAVE});
  win32::input::pushMenuChoice(ID_CHAIN_OPEN);
  // With TPM_RETURNCMD the chosen id is returned instead of being sent.
  EXPECT_EQ((UINT)menu.GetSubMenu(0)->TrackPopupMenu(TPM_RETURNCMD, 10, 10, &main), (UINT)ID_CHAIN_OPEN);
}

TEST_F(Framework, AMenuGoesWithItsObjectUnlessDetached) {
  HMENU handle;
  {
    CMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    ASSERT_TRUE(menu.AppendMenu(MF_STRING, 7, "Seven"));
    handle = menu.m_hMenu;
    EXPECT_EQ(CMenu::FromHandle(handle), &menu);
  }
  // The menu's destructor destroyed the handle when the object went out of scope.
  EXPECT_FALSE(::IsMenu(handle));
  CMenu kept;
  ASSERT_TRUE(kept.CreateMenu());
  // Detach hands the handle back without destroying it, so the caller must destroy it.
  handle = kept.Detach();
  EXPECT_TRUE(::IsMenu(handle));
  ::DestroyMenu(handle);
}

TEST_F(Framework, HelpRequestsAreRecorded) {
  CWinApp::ClearHelpRequests();
  // Help asked of the application is made for the main window.
  app.WinHelp(42, HELP_CONTEXT);
  main.WinHelp(0, HELP_CONTENTS);
  auto requests = CWinApp::GetHelpRequests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].hWnd, main.m_hWnd);
  EXPECT_EQ(requests[0].nCmd, (UINT)HELP_CONTEXT);
  EXPECT_EQ(requests[0].dwData, 42u);
  EXPECT_EQ(requests[1].nCmd, (UINT)HELP_CONTENTS);
}

TEST_F(Framework, TheThreadAndMainWindowAreTheApplications) {
  EXPECT_EQ(AfxGetApp(), &app);
  EXPECT_EQ(AfxGetThread(), &app);
  EXPECT_EQ(AfxGetMainWnd(), &main);
  EXPECT_EQ(app.m_hDevMode, nullptr);  // no printer chosen yet
  EXPECT_EQ(app.m_hDevNames, nullptr);
}

}  // namespace
