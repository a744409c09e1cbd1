// The codes of the events a panel triggers for its function: the event
// code of KyPanel::TriggerEvent and of the panel's event table entries.
#pragma once

namespace KyEventCode {

constexpr int kButtonClicked = 1;
constexpr int kFocusGained = 4;
constexpr int kFocusLost = 5;
constexpr int kCloseRequest = 6;
constexpr int kCommand = 7;  // a menu item, tool-bar button or accelerator
constexpr int kChanged = 9;
constexpr int kTimerTick = 10;
constexpr int kIMEChanged = 13;
constexpr int kMouseMoved = 15;
constexpr int kButtonPressed = 16;
constexpr int kMinimumReached = 25;
constexpr int kMaximumReached = 26;
constexpr int kSteppedUp = 27;
constexpr int kSteppedDown = 28;

}  // namespace KyEventCode
