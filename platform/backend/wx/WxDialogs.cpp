// Modal loops on the desktop: the toolkit's own dialogs (message boxes, file
// choosers), and dialogs of the program's made from its templates, run in
// nested event loops that keep the program's messages flowing.
#include "platform/backend/wx/WxInternal.h"

#include <vector>

#include "platform/ui/CommonDialogDefs.h"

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

struct ModalLoop {
  wxGUIEventLoop* loop;
  std::function<bool()> ended;
};

std::vector<ModalLoop>& ModalLoops() {
  static std::vector<ModalLoop> loops;
  return loops;
}

// The program's filter ("text|patterns|...|" with an extra bar at the end)
// as the toolkit takes it. The desktop matches patterns as globs, where
// "*.*" would want a dot in every name: it means every file.
wxString Wildcard(const CString& filter) {
  std::vector<CString> parts;
  int start = 0;
  for (int bar; (bar = filter.Find(L'|', start)) >= 0; start = bar + 1) parts.push_back(filter.Mid(start, bar - start));
  if (start < filter.GetLength()) parts.push_back(filter.Mid(start));
  wxString out;
  for (size_t i = 0; i + 1 < parts.size(); i += 2) {
    if (parts[i].IsEmpty()) break;
    CString patterns = parts[i + 1];
    patterns.Replace(L"*.*", L"*");
    if (patterns.IsEmpty()) patterns = L"*";
    if (!out.empty()) out += L"|";
    out += wxString(parts[i].GetString()) + L"|" + wxString(patterns.GetString());
  }
  return out.empty() ? wxString(L"*") : out;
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
  wxMessageDialog dlg(FrameOf(r.owner), Wx(r.text), Wx(r.caption), style);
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

void RunModalDialog(HWND hDlg, const std::function<bool()>& ended) {
  // The keyboard goes where the dialog put the focus, now that it shows.
  for (HWND f = ::GetFocus(); f; f = (::GetWindowLong(f, GWL_STYLE) & WS_CHILD) ? ::GetParent(f) : nullptr) {
    if (f != hDlg) continue;
    if (NativePeer* p = NativeOf(::GetFocus())) p->Focus();
    break;
  }
  if (ended()) return;
  wxGUIEventLoop loop;
  ModalLoops().push_back(ModalLoop{&loop, ended});
  SchedulePump();
  loop.Run();
  ModalLoops().pop_back();
}

void CheckModalLoops() {
  if (ModalLoops().empty()) return;
  const ModalLoop& inner = ModalLoops().back();
  if (inner.ended() && inner.loop->IsRunning()) inner.loop->Exit(0);
}

std::optional<FileDialogAnswer> ShowFileDialog(const FileDialogRequest& r) {
  long style = r.open ? wxFD_OPEN : wxFD_SAVE;
  if (r.open && (r.flags & OFN_ALLOWMULTISELECT)) style |= wxFD_MULTIPLE;
  if (r.open && (r.flags & OFN_FILEMUSTEXIST)) style |= wxFD_FILE_MUST_EXIST;
  if (!r.open && (r.flags & OFN_OVERWRITEPROMPT)) style |= wxFD_OVERWRITE_PROMPT;
  const wxString title = r.title.IsEmpty() ? wxString(r.open ? L"Open" : L"Save As") : wxString(r.title.GetString());
  wxFileDialog dlg(FrameOf(r.owner), title, wxString(r.initialDir.GetString()), wxString(r.fileName.GetString()),
                   Wildcard(r.filter), style);
  dlg.SetFilterIndex(std::max(0, r.filterIndex - 1));
  SchedulePump();
  if (dlg.ShowModal() != wxID_OK) return std::nullopt;
  FileDialogAnswer answer;
  wxArrayString paths;
  if (style & wxFD_MULTIPLE) dlg.GetPaths(paths);
  else paths.Add(dlg.GetPath());
  for (const wxString& p : paths) answer.paths.push_back(CString(p.wc_str()));
  answer.filterIndex = dlg.GetFilterIndex() + 1;
  if (answer.paths.empty()) return std::nullopt;
  return answer;
}

}  // namespace tsr::wxb
