// KyActXTester: the test bench of the ActiveX library, a frame in which a
// developer loads one registered control, looks at its type information
// (a tree), edits and saves its properties, watches its events in the
// event tracer and runs scripts against it. It is the control's container:
// the control's events come back to it through the control view.
//
// Layout: a tool bar and a status bar; the tree on the left; on the right,
// top to bottom, a line of information on the selected member, the control
// and the script. Commands act on the control only while one is loaded.
// Every open bench is listed (Benches); a bench deletes itself with its
// window.
#pragma once

#include <afxcmn.h>
#include <afxext.h>

#include <memory>
#include <vector>

#include "KyActiveXContainer.h"
#include "KyActiveXInfo.h"
#include "KyActiveXScripter.h"

class KyActiveXControl;
class KyActiveXEventLog;
class KyActiveXControlView;
class KyCoClassTreeView;
class KyComInfo;
class KyInfoView;
class KyScriptDoc;
class KyScriptView;

class AFX_EXT_CLASS KyBmpButton : public CBitmapButton {};

class AFX_EXT_CLASS KyActXTester : public CFrameWnd, public KyActiveXContainer {
 public:
  static constexpr UINT kControlId = 1;

  // Opens a bench for the control the row describes (its class text and
  // display name); the control is named to scripts as `scriptName`, or,
  // when that is null or empty, as its own name followed by "1". The
  // bench, or null when its window could not be made (the object is gone
  // then).
  static KyActXTester* Open(const KyActiveXInfoImpl& row, const char* scriptName);
  // The benches open now, in the order they were opened.
  static const std::vector<KyActXTester*>& Benches();

  // Loads the control again (a first load passes empty strings): the
  // scripter stops, the tree is emptied, the new control replaces the old
  // one and, when made, the tree is filled from its type information.
  // FALSE, after a message, when the control cannot be made.
  BOOL LoadControl(const char* properties, const char* eventMappings);

  KyActiveXControl* GetControl() const { return m_pControl.get(); }
  KyCoClassTreeView* GetTreeView() const { return m_pTreeView; }
  KyInfoView* GetInfoView() const { return m_pInfoView; }
  KyActiveXControlView* GetControlView() const { return m_pControlView; }
  KyScriptView* GetScriptView() const { return m_pScriptView; }
  KyActiveXEventLog* GetEventTracer() const { return m_pTracer.get(); }
  KyActiveXScripter& GetScripter() { return *m_pScripter; }
  const CString& GetScriptName() const { return m_scriptName; }
  const CString& GetLanguage() const { return m_language; }
  const CString& GetStateFile() const { return m_stateFile; }
  const CString& GetLogicalEvents() const { return m_logicalEvents; }
  BOOL IsDesignMode() const { return m_bDesignMode; }
  CToolBar& GetToolBar() { return m_wndToolBar; }
  CStatusBar& GetStatusBar() { return m_wndStatusBar; }

  // The selected tree item's member, or null.
  KyComInfo* GetSelectedMember() const;
  // Called by the tree when its selection changed: the information line
  // shows the member, the tool bar's buttons their states.
  void OnMemberSelected();

  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
  BOOL OnAmbientProperty(COleControlSite* pSite, DISPID dispid, VARIANT* pvar) override;
  void OnUpdateFrameTitle(BOOL bAddToTitle) override;

  // --- commands (also reached through the menus) ---
  void OnCopyToScript();
  void OnExecute();
  void OnRun();
  void OnRestart();

 protected:
  KyActXTester(const KyActiveXInfoImpl& row, const char* scriptName);
  ~KyActXTester() override;

  BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) override;
  void PostNcDestroy() override;

  afx_msg int OnCreate(LPCREATESTRUCT lpcs);
  afx_msg void OnDestroy();
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnLoadScript();
  afx_msg void OnSaveScript();
  afx_msg void OnLoadProperties();
  afx_msg void OnSaveProperties();
  afx_msg void OnFileClose();
  afx_msg void OnCustom();
  afx_msg void OnProperties();
  afx_msg void OnUserMode();
  afx_msg void OnLanguage(UINT nID);
  afx_msg void OnEventMappings();
  afx_msg void OnEventTracer();
  afx_msg void OnVendorHelpFile();
  afx_msg void OnAboutBox();
  afx_msg void OnMemberHelp();
  afx_msg void OnUpdateNeedControl(CCmdUI* pCmdUI);
  afx_msg void OnUpdateUserMode(CCmdUI* pCmdUI);
  afx_msg void OnUpdateLanguage(CCmdUI* pCmdUI);
  afx_msg void OnUpdateVendorHelpFile(CCmdUI* pCmdUI);
  afx_msg void OnUpdateAboutBox(CCmdUI* pCmdUI);
  afx_msg void OnUpdateNeedMember(CCmdUI* pCmdUI);
  afx_msg void OnUpdateExecute(CCmdUI* pCmdUI);
  afx_msg void OnUpdateMemberHelp(CCmdUI* pCmdUI);
  DECLARE_MESSAGE_MAP()

 private:
  BOOL createBars();
  void fillTree();
  void restorePlacement();
  void savePlacement();
  void closeControl();
  // The control's row two thirds of the client's height as the frame is
  // shown (its placement restored).
  void sizeRows();
  // Keeps the script's row at least its minimum high (the control's row
  // gives way) when the frame gets smaller.
  void keepScriptRow();
  // The script view's text, "" without the view.
  CString scriptText() const;

  std::unique_ptr<KyActiveXControl> m_pControl;
  CString m_classText;
  CString m_displayName;
  CString m_stateFile;      // the control's state saved after "Custom..." ("" until then)
  CString m_logicalEvents;  // tab-separated names known to the Event Mappings page
  CString m_scriptName;
  BOOL m_bDesignMode = FALSE;
  CString m_language;
  KyScriptDoc* m_pScriptDoc = nullptr;  // the bench's own
  std::unique_ptr<KyActiveXScripter> m_pScripter;
  std::unique_ptr<KyActiveXEventLog> m_pTracer;
  CToolBar m_wndToolBar;
  CStatusBar m_wndStatusBar;
  CSplitterWnd m_wndSplitter;     // the tree | the right column
  CSplitterWnd m_wndRightColumn;  // information, control, script
  KyBmpButton m_button;
  CImageList m_images;
  KyCoClassTreeView* m_pTreeView = nullptr;
  KyInfoView* m_pInfoView = nullptr;
  KyActiveXControlView* m_pControlView = nullptr;
  KyScriptView* m_pScriptView = nullptr;
  int m_nShowCmd = SW_SHOWNORMAL;  // from the saved placement
};
