// Hosting the second control of ours, the picture box: pictures set from
// files (and the messages of files that are none), property-change
// notifications counted by the wrapper, state kept in a property bag.
#include <internal/user/testinput.h>
#include <internal/user/userscript.h>

#include <fstream>
#include <functional>
#include <string>

#include "KyActiveXControl.h"
#include "axhostfixture.h"
#include "imagefixture.h"

namespace {

// Fixture for the picture box: image files go into the scratch directory, and DLLs are also
// searched in KY_BIN_DIR while a test runs.
class PictureBox : public AxHostFixture {
 protected:
  void SetUp() override {
    AxHostFixture::SetUp();
    SetDllDirectoryA(KY_BIN_DIR);  // where the image library lies
    win32::script::clearMessageBoxLog();
  }
  void TearDown() override {
    // Puts the DLL search back to the default, so later tests no longer load from KY_BIN_DIR.
    SetDllDirectoryA(nullptr);
    AxHostFixture::TearDown();
  }
  // Creates a visible 120×90 picture box with id 201. props holds the property string, events the
  // event mappings, and persisted a saved state file to start from (nullptr for none).
  BOOL create(KyActiveXControl& control, const char* props = "", const char* events = "",
              const char* persisted = nullptr) {
    return control.Create(KYPICT_PROGID, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 120, 90), &host_, 201, props, events,
                          persisted, &host_);
  }
  // Returns "<refused>" when the control does not give the property, which keeps a refusal apart
  // from a real empty value such as the picture's text.
  std::string read(KyActiveXControl& control, const char* name) {
    CString text;
    return control.GetProperty(name, text) ? std::string(text) : "<refused>";
  }
  // Writes a 16×12 fixture image to picture.<format> in the scratch directory and returns its
  // path; calling again with the same format overwrites that file.
  std::string image(const char* format) {
    const std::string path = dir_ / (std::string("picture.") + format);
    EXPECT_TRUE(WriteFixtureImage(path, format, 16, 12)) << format;
    return path;
  }
};

}  // namespace

TEST_F(PictureBox, PicturesAreSetFromFilesOfEachFormat) {
  KyActiveXControl control;
  ASSERT_TRUE(create(control));
  // Reads "0" before any picture is set; after each successful set it reads "1", whatever the
  // file's format.
  EXPECT_EQ(read(control, "PictureType"), "0");
  for (const char* format : {"BMP3", "PNG", "GIF"}) {
    ASSERT_TRUE(control.SetProperty("Picture", image(format).c_str())) << format;
    EXPECT_EQ(read(control, "PictureType"), "1") << format;  // a bitmap
    EXPECT_EQ(read(control, "Picture"), "") << format;       // pictures read as no text
  }
  // None of the three formats showed an error box.
  EXPECT_TRUE(win32::script::messageBoxLog().empty());
  KyActiveXControl fromString;
  // The path is quoted in the property string so it stays one value; Title=Shown shows that
  // unquoted values are read too.
  const std::string props = "Picture=\"" + image("PNG") + "\" Title=Shown";
  ASSERT_TRUE(fromString.Create(KYPICT_PROGID, "", WS_CHILD, CRect(0, 0, 50, 50), &host_, 202, props.c_str(), "",
                                nullptr, &host_));
  EXPECT_EQ(read(fromString, "PictureType"), "1");
  EXPECT_EQ(read(fromString, "Title"), "Shown");
}

TEST_F(PictureBox, FilesThatGiveNoPictureAreToldAndChangeNothing) {
  KyActiveXControl control;
  ASSERT_TRUE(create(control));
  // A picture is set first, so each failed set below can be shown to keep it.
  ASSERT_TRUE(control.SetProperty("Picture", image("PNG").c_str()));
  // missing.bmp is never created, notes.txt gets plain text, and empty.bmp is created with zero
  // bytes.
  const std::string missing = dir_ / "missing.bmp", text = dir_ / "notes.txt", empty = dir_ / "empty.bmp";
  std::ofstream(text) << "not a picture at all";
  std::ofstream(empty).flush();
  struct Case {
    std::string file;
    std::string message;
  } cases[] = {{missing, "The picture file " + missing + " could not be opened."},
               {text, "The file " + text + " does not hold a picture."},
               {empty, "The file " + empty + " does not hold a picture."}};
  // A file that cannot be opened gets a message of its own. A file that opens but holds no
  // picture, the empty one included, gets the other message.
  for (const Case& c : cases) {
    win32::script::clearMessageBoxLog();
    // Each failure returns FALSE and shows exactly one box.
    EXPECT_FALSE(control.SetProperty("Picture", c.file.c_str())) << c.file;
    const auto boxes = win32::script::messageBoxLog();
    ASSERT_EQ(boxes.size(), 1u) << c.file;
    EXPECT_EQ(boxes[0].text, c.message);
    EXPECT_EQ(read(control, "PictureType"), "1") << c.file;  // the picture it had stays
  }
}

TEST_F(PictureBox, PropertyChangesTheControlTellsAreCounted) {
  KyActiveXControl control;
  // Maps the physical PictureChanged event to the logical Picture_Changed, which is what the host
  // records in m_heard.
  ASSERT_TRUE(create(control, "", "PictureChanged=Picture_Changed"));
  // Creation may already have counted notifications, so every expectation is taken relative to
  // this starting count.
  const int first = control.GetPropertyChangeCount();
  struct Case {
    const char* name;
    std::string value;
    BOOL accepted;
    int told;  // notifications the set makes
  } cases[] = {{"Title", "Holiday", TRUE, 1},         {"BorderColor", "0x000000FF", TRUE, 1},
               {"Stretch", "1", TRUE, 1},             {"Stretch", "yes", TRUE, 1},
               {"Picture", image("BMP3"), TRUE, 1},   {"PictureType", "3", FALSE, 0},
               {"Picture", dir_ / "none.bmp", FALSE, 0}};
  int expected = first;
  for (const Case& c : cases) {
    // Each accepted set adds one notification, even "yes" for Stretch. Refused sets add none: the
    // PictureType set and the picture from a file that does not exist.
    EXPECT_EQ(control.SetProperty(c.name, c.value.c_str()), c.accepted) << c.name << "=" << c.value;
    expected += c.told;
    EXPECT_EQ(control.GetPropertyChangeCount(), expected) << c.name << "=" << c.value;
  }
  // Notifications are not events: only the picture's own event ran.
  ASSERT_EQ(host_.m_heard.size(), 1u);
  // Several properties changed, yet only one mapped event reached the host.
  EXPECT_EQ(host_.m_heard[0].logical, "Picture_Changed");
  // The gauge tells its changes the same way.
  KyActiveXControl gauge;
  ASSERT_TRUE(gauge.Create(KYGAUGE_PROGID, "", WS_CHILD, CRect(0, 0, 40, 40), &host_, 203, "Value=3 Caption=x", "",
                           nullptr, &host_));
  // Creating the gauge with "Value=3 Caption=x" yields exactly two notifications, one for each
  // property in the string.
  EXPECT_EQ(gauge.GetPropertyChangeCount(), 2);
}

TEST_F(PictureBox, StateIsKeptInAPropertyBag) {
  const std::string file = dir_ / "picture.state";
  {
    // The control is destroyed at the end of this block, so the restored control below shares
    // nothing with it but the file.
    KyActiveXControl control;
    ASSERT_TRUE(create(control, "Title=\"Kept title\" BorderColor=0x0000FF00 Stretch=1"));
    ASSERT_TRUE(control.Save(file.c_str()));
  }
  KyActiveXControl restored;
  // The last argument makes the new control start from the saved file instead of from a property
  // string.
  ASSERT_TRUE(create(restored, "", "", file.c_str()));
  struct Case {
    const char* name;
    const char* text;
  } cases[] = {{"Title", "Kept title"}, {"BorderColor", "0x0000FF00"}, {"Stretch", "1"}};
  // BorderColor reads back in the same eight-digit hex form it was written in.
  for (const Case& c : cases) EXPECT_EQ(read(restored, c.name), c.text) << c.name;
  ASSERT_TRUE(restored.SetProperty("Title", "Changed"));
  // Load on a live control puts the saved title back over the changed one.
  ASSERT_TRUE(restored.Load(file.c_str()));
  EXPECT_EQ(read(restored, "Title"), "Kept title");
  // A gauge's state is no bag: loading it fails and the title stays.
  const std::string gaugeState = dir_ / "gauge.state";
  KyActiveXControl gauge;
  ASSERT_TRUE(gauge.Create(KYGAUGE_PROGID, "", WS_CHILD, CRect(0, 0, 40, 40), &host_, 204, "", "", nullptr, &host_));
  // Saving the gauge's state succeeds; only loading that file into the picture box fails.
  ASSERT_TRUE(gauge.Save(gaugeState.c_str()));
  EXPECT_FALSE(restored.Load(gaugeState.c_str()));
  EXPECT_EQ(read(restored, "Title"), "Kept title");
}

TEST_F(PictureBox, TypeInformationDescribesTheSecondControl) {
  KyActiveXControl control;
  ASSERT_TRUE(create(control));
  // GetName gives the control's type name and GetDoc its documentation string.
  EXPECT_STREQ(control.GetName(), "KyPicture");
  EXPECT_STREQ(control.GetDoc(), "Ky Picture Box");
  EXPECT_TRUE(control.HasHelp());
  EXPECT_FALSE(control.HasAbout());
  // Without an About box, About returns FALSE and shows the one box checked below.
  EXPECT_FALSE(control.About());
  const auto boxes = win32::script::messageBoxLog();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "This control does not have an 'About Box'");
  // Member names resolve to the DISPID constants of the picture box.
  EXPECT_EQ(control.GetDISPIDFromName("Picture"), KYPICT_PICTURE);
  EXPECT_EQ(control.GetDISPIDFromName("Clear"), KYPICT_CLEAR);
}

namespace {

// What the person does in the property frame once it is up.
std::function<void(HWND)> g_inFrame;

// Timer callback: it returns and waits for the next tick until the frame titled "KyPicture
// Properties" is visible. It kills its timer before acting, because the action pumps messages and
// a live timer would call the action again from inside itself. Clearing g_inFrame afterwards lets
// the test check that the action ran.
void CALLBACK actInFrame(HWND, UINT, UINT_PTR id, DWORD) {
  HWND frame = FindWindowA(nullptr, "KyPicture Properties");
  if (!frame || !IsWindowVisible(frame)) return;
  KillTimer(nullptr, id);
  g_inFrame(frame);
  g_inFrame = nullptr;
}

// Clicks the centre of the button's client area, then pumps messages so the click is handled
// before returning.
void clickButton(HWND frame, int id) {
  HWND button = GetDlgItem(frame, id);
  RECT r{};
  GetClientRect(button, &r);
  win32::input::click(button, r.right / 2, r.bottom / 2);
  win32::input::pumpMessages();
}

// Types the title into the page (its edit is the frame's descendant).
void typeTitle(HWND frame, const char* title) {
  HWND edit = pictureTitleEdit(frame);
  // A failed ASSERT here leaves only this helper, not the test that called it.
  ASSERT_NE(edit, nullptr);
  SetFocus(edit);
  // Selects all of the edit's text, so the typed title replaces it instead of adding to it.
  SendMessageA(edit, EM_SETSEL, 0, -1);
  win32::input::typeText(title);
  win32::input::pumpMessages();
}

}  // namespace

TEST_F(PictureBox, TheControlsOwnPagesEditItInAPropertyFrame) {
  KyActiveXControl control;
  ASSERT_TRUE(create(control, "Title=Before"));
  // The picture box has pages of its own, so a property frame can be opened for it.
  ASSERT_TRUE(control.HasCustomPropSheet());
  struct Case {
    const char* what;
    std::function<void(HWND)> act;
    BOOL confirmed;
    const char* title;
  } cases[] = {
      {"typed and OK", [](HWND f) { typeTitle(f, "Typed"), clickButton(f, IDOK); }, TRUE, "Typed"},
      {"typed and Cancel", [](HWND f) { typeTitle(f, "Dropped"), clickButton(f, IDCANCEL); }, FALSE, "Typed"},
      {"typed, Apply, then Cancel", [](HWND f) { typeTitle(f, "Applied"), clickButton(f, 12321), clickButton(f, IDCANCEL); },
       TRUE, "Applied"},
      {"closed", [](HWND f) { SendMessageA(f, WM_CLOSE, 0, 0); }, FALSE, "Applied"},
  };
  // All cases use the same control, so each expected title carries over from the case before.
  // Cancel keeps "Typed". After Apply, Cancel still leaves "Applied", and the frame reports TRUE.
  // Closing the window reports FALSE.
  for (const Case& c : cases) {
    g_inFrame = c.act;
    // Armed before the modal frame opens; the callback fires inside the frame's message loop and
    // then kills itself.
    SetTimer(nullptr, 0, 10, actInFrame);
    EXPECT_EQ(control.CustomPropSheet(&host_), c.confirmed) << c.what;
    // An empty g_inFrame proves the frame appeared and the action ran before CustomPropSheet
    // returned.
    EXPECT_FALSE(g_inFrame) << c.what;  // the frame was up and acted on
    EXPECT_EQ(read(control, "Title"), c.title) << c.what;
  }
  KyActiveXControl gauge;
  ASSERT_TRUE(gauge.Create(KYGAUGE_PROGID, "", WS_CHILD, CRect(0, 0, 40, 40), &host_, 205, "", "", nullptr, &host_));
  // The gauge has no pages of its own, so it reports none and opening them returns FALSE.
  EXPECT_FALSE(gauge.HasCustomPropSheet());  // no pages of its own
  EXPECT_FALSE(gauge.CustomPropSheet(&host_));
}
