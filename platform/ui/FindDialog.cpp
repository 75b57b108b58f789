/*
 * Drives the modeless find and replace dialog for a caller's FINDREPLACE record. CreateFindDialog
 * checks the record, makes the window and remembers the record's pointer under the window handle.
 * It also fills the window's control model from the record. Each button press reaches
 * FindDialogPressed, which copies the typed texts into the caller's buffers and merges the flags.
 * It then sends the registered FINDMSGSTRING message with the record to the owner. Destroying the
 * window reports FR_DIALOGTERM and drops the record, so the caller's record must outlive the
 * window.
 */
#include "platform/ui/FindDialog.h"

#include <algorithm>
#include <map>

#include "platform/ui/ControlsInternal.h"
#include "platform/ui/Modal.h"
#include "platform/ui/WindowData.h"

namespace tsr {
namespace {

// Only these bits of the caller's Flags are rewritten on a report; all other bits the caller set
// are kept.
constexpr DWORD kReportBits =
    FR_FINDNEXT | FR_REPLACE | FR_REPLACEALL | FR_DIALOGTERM | FR_DOWN | FR_MATCHCASE | FR_WHOLEWORD;

// Allocated once and never destroyed; an entry lives from CreateFindDialog until the window's
// WM_DESTROY.
std::map<HWND, LPFINDREPLACE>& Records() {
  static auto* records = new std::map<HWND, LPFINDREPLACE>;
  return *records;
}

// Truncates to size - 1 characters plus the end mark: size 5 with "abcdefg" stores "abcd".
void CopyInto(LPWSTR buffer, WORD size, const CString& text) {
  if (!buffer || size == 0) return;
  const int n = std::min(static_cast<int>(size) - 1, text.GetLength());
  std::wmemcpy(buffer, text.GetString(), static_cast<size_t>(n));
  buffer[n] = 0;
}

void Report(HWND hWnd, DWORD flags) {
  auto it = Records().find(hWnd);
  if (it == Records().end()) return;
  LPFINDREPLACE fr = it->second;
  // With Flags holding FR_MATCHCASE and FR_DOWN plus a caller bit, a press of FR_FINDNEXT |
  // FR_DOWN leaves FR_FINDNEXT, FR_DOWN and the caller bit, and clears FR_MATCHCASE.
  fr->Flags = (fr->Flags & ~kReportBits) | (flags & kReportBits);
  // Registered on the first report; the send is synchronous, so the owner reads the buffers before
  // the dialog goes on.
  static const UINT message = ::RegisterWindowMessage(FINDMSGSTRING);
  ::SendMessage(fr->hwndOwner, message, 0, reinterpret_cast<LPARAM>(fr));
}

}  // namespace

HWND CreateFindDialog(LPFINDREPLACE lpfr, bool replace, CWnd* pObject) {
  // Zero-length buffers are refused because they leave no room even for the end mark; replace mode
  // also needs the replacement buffer.
  if (!lpfr || !pObject || !::IsWindow(lpfr->hwndOwner) || !lpfr->lpstrFindWhat || lpfr->wFindWhatLen == 0 ||
      (replace && (!lpfr->lpstrReplaceWith || lpfr->wReplaceWithLen == 0)))
    return nullptr;
  const CString title = replace ? L"Replace" : L"Find";
  if (!pObject->CreateEx(0, WC_FINDREPLACE, title, WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 0, 360, 120,
                         TopLevelOf(lpfr->hwndOwner), nullptr))
    return nullptr;
  const HWND h = pObject->m_hWnd;
  Records()[h] = lpfr;
  if (ControlModel* m = ControlOf(h)) {
    m->replace = replace;
    m->findWhat = lpfr->lpstrFindWhat;
    m->replaceWith = replace ? CString(lpfr->lpstrReplaceWith) : CString();
    m->flags = lpfr->Flags;
    // What the buffers cannot take is not offered for typing: a search or a
    // replacement is never made with less than the dialog shows.
    m->findLimit = lpfr->wFindWhatLen - 1;
    m->replaceLimit = replace ? lpfr->wReplaceWithLen - 1 : 0;
  }
  ControlModelChanged(h);
  ::ShowWindow(h, SW_SHOW);
  return h;
}

LRESULT FindReplaceProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    // Reporting before the erase lets Report still find the record.
    case WM_DESTROY:
      // The owner hears that the dialog goes; its record is the caller's.
      Report(hWnd, FR_DIALOGTERM);
      Records().erase(hWnd);
      return 0;
    default: return ::DefWindowProc(hWnd, message, wParam, lParam);
  }
}

void FindDialogPressed(HWND hWnd, DWORD flags, const CString& findWhat, const CString& replaceWith) {
  auto it = Records().find(hWnd);
  if (it == Records().end()) return;
  // The window's WM_DESTROY sends the FR_DIALOGTERM report, so the owner hears it once.
  if (flags & FR_DIALOGTERM) {
    ::DestroyWindow(hWnd);
    return;
  }
  LPFINDREPLACE fr = it->second;
  CopyInto(fr->lpstrFindWhat, fr->wFindWhatLen, findWhat);
  if (ControlModel* m = ControlOf(hWnd); m && m->replace)
    CopyInto(fr->lpstrReplaceWith, fr->wReplaceWithLen, replaceWith);
  if (ControlModel* m = ControlOf(hWnd)) {
    m->findWhat = findWhat;
    m->replaceWith = replaceWith;
    m->flags = (m->flags & ~kReportBits) | (flags & kReportBits);
  }
  Report(hWnd, flags);
}

}  // namespace tsr

namespace {
// Records of dialogs made without an object of the caller's.
HWND CreateWithTempObject(LPFINDREPLACE lpfr, bool replace) {
  auto* object = new tsr::TempWnd<CWnd>;
  const HWND h = tsr::CreateFindDialog(lpfr, replace, object);
  if (!h) delete object;
  return h;
}
}  // namespace

HWND FindText(LPFINDREPLACE lpfr) { return CreateWithTempObject(lpfr, false); }
HWND ReplaceText(LPFINDREPLACE lpfr) { return CreateWithTempObject(lpfr, true); }
