// Controls of the headless window system for tests: the clock that drives
// timers, the key and pointer state, input delivery, the clipboard store and
// pictures of what windows painted.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/ui/Ui.h"

namespace tsr::headless {

// ---- time -------------------------------------------------------------------------
std::uint64_t Now();
// Moves the clock on, firing every timer that falls due on the way, in order,
// with the message queue pumped after each.
void AdvanceClock(UINT ms);

// ---- message loop ----------------------------------------------------------------------
// Delivers posted messages and paints what needs painting.
int Pump();

// ---- keyboard --------------------------------------------------------------------------------
void SetKeyDown(int vk, bool down);
void SetKeyToggled(int vk, bool on);
void ReleaseAllKeys();
// Key input for the focus window: WM_KEYDOWN (and WM_CHAR for ch != 0), WM_KEYUP.
void KeyDown(int vk, wchar_t ch = 0);
void KeyUp(int vk);
// Presses and releases a key, with Shift/Control held as asked.
void PressKey(int vk, bool shift = false, bool control = false);
// Types characters as WM_CHAR messages.
void Type(const wchar_t* text);

// ---- mouse -------------------------------------------------------------------------------------
// A mouse message at a client point of a window (the window under the
// pointer); the pointer moves there first. Capture decides who gets it.
void Mouse(HWND hWnd, UINT message, POINT clientPt, WPARAM keyFlags = 0);
void Wheel(HWND hWnd, POINT clientPt, short delta, WPARAM keyFlags = 0);
// The IDC_ value of the cursor last set, or null.
LPCWSTR Cursor();

// ---- clipboard -----------------------------------------------------------------------------------
void ClearClipboard();
// Format ids on the clipboard, in the order they were put there.
std::vector<UINT> ClipboardFormats();

// ---- pictures ------------------------------------------------------------------------------------
// Writes the window's surface (border and client) to $TSR_TEST_OUTPUT/<name>.png
// (or the current folder); returns the path, empty on failure.
std::string SaveWindowPng(HWND hWnd, const std::string& name);
// Where test pictures go.
std::string OutputDir();

int BeepCount();

}  // namespace tsr::headless
