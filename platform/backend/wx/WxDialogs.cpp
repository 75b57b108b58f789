// Modal loops on the desktop: the toolkit's own dialogs, run in a nested
// event loop that keeps the program's messages flowing.
#include "platform/backend/wx/WxInternal.h"

namespace tsr::wxb {
namespace {

wxWindow* FrameOf(HWND owner) {
  WxPeer* p = PeerOf(owner);
  return p ? static_cast<wxWindow*>(p->GetFrame()) : nullptr;
}

long IconStyle(UINT type) {
  switch (type & MB_ICONMASK) {
    case MB_ICONERROR: return wxICON_ERROR;
    case MB_ICONQUESTION: return wxICON_QUESTION;
    case MB_ICONWARNING: return wxICON_WARNING;
    case MB_ICONINFORMATION: return wxICON_INFORMATION;
    default: return wxICON_NONE;
  }
}

}  // namespace

int ShowMessageBox(const MessageBoxRequest& r) {
  const UINT buttons = r.type & MB_TYPEMASK;
  const bool second = (r.type & MB_DEFMASK) == MB_DEFBUTTON2;
  long style = IconStyle(r.type) | wxCENTRE;
  switch (buttons) {
    case MB_OKCANCEL:
    case MB_RETRYCANCEL: style |= wxOK | wxCANCEL | (second ? wxCANCEL_DEFAULT : 0); break;
    case MB_YESNO: style |= wxYES_NO | (second ? wxNO_DEFAULT : 0); break;
    case MB_YESNOCANCEL:
    case MB_ABORTRETRYIGNORE: style |= wxYES_NO | wxCANCEL | (second ? wxNO_DEFAULT : 0); break;
    default: style |= wxOK; break;
  }
  wxMessageDialog dlg(FrameOf(r.owner), wxString(r.text.GetString()), wxString(r.caption.GetString()), style);
  if (buttons == MB_RETRYCANCEL) dlg.SetOKCancelLabels(wxString(L"&Retry"), wxString(L"Cancel"));
  if (buttons == MB_ABORTRETRYIGNORE)
    dlg.SetYesNoCancelLabels(wxString(L"&Abort"), wxString(L"&Retry"), wxString(L"&Ignore"));
  SchedulePump();
  const int id = dlg.ShowModal();
  switch (buttons) {
    case MB_RETRYCANCEL: return id == wxID_OK ? IDRETRY : IDCANCEL;
    case MB_ABORTRETRYIGNORE: return id == wxID_YES ? IDABORT : (id == wxID_NO ? IDRETRY : IDIGNORE);
    default: break;
  }
  switch (id) {
    case wxID_OK: return IDOK;
    case wxID_YES: return IDYES;
    case wxID_NO: return IDNO;
    default: return buttons == MB_OK ? IDOK : (buttons == MB_YESNO ? IDNO : IDCANCEL);
  }
}

}  // namespace tsr::wxb
