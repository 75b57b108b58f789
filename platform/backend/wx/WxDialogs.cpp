// Modal loops on the desktop: the toolkit's own dialogs (message boxes, file
// choosers), and dialogs of the program's made from its templates, run in
// nested event loops that keep the program's messages flowing.
#include "platform/backend/wx/WxInternal.h"

#include <dlfcn.h>
#include <glib.h>

#include <string>
#include <vector>

#include "platform/base/CodePage.h"
#include "platform/base/FileName.h"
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

// The program's filter ("text|patterns|...|" with an extra bar at the end),
// one entry a choice. The desktop matches patterns as globs, where "*.*"
// would want a dot in every name: it means every file.
struct FilterChoice {
  CString text;
  CString patterns;  // "*.a;*.b"
};

std::vector<FilterChoice> FilterChoices(const CString& filter) {
  std::vector<CString> parts;
  int start = 0;
  for (int bar; (bar = filter.Find(L'|', start)) >= 0; start = bar + 1) parts.push_back(filter.Mid(start, bar - start));
  if (start < filter.GetLength()) parts.push_back(filter.Mid(start));
  std::vector<FilterChoice> choices;
  for (size_t i = 0; i + 1 < parts.size(); i += 2) {
    if (parts[i].IsEmpty()) break;
    CString patterns = parts[i + 1];
    patterns.Replace(L"*.*", L"*");
    if (patterns.IsEmpty()) patterns = L"*";
    choices.push_back({parts[i], patterns});
  }
  return choices;
}

// The choices as the toolkit takes them.
wxString Wildcard(const std::vector<FilterChoice>& choices) {
  wxString out;
  for (const FilterChoice& c : choices) {
    if (!out.empty()) out += L"|";
    out += wxString(c.text.GetString()) + L"|" + wxString(c.patterns.GetString());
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

namespace {

// The desktop's file chooser under the toolkit's dialog. The toolkit hands
// names over as text, which has no room for the bytes of a name that are
// not UTF-8: such a name came back empty, and a folder so named made the
// name chosen in it another. GTK is in the process already (the toolkit
// runs on it); its functions are looked up there.
struct GtkChooser {
  // GTK's description of a file that a filter is asked about.
  struct FileInfo {
    int contains;
    const char* filename;
    const char* uri;
    const char* displayName;
    const char* mimeType;
  };
  using Match = int (*)(const FileInfo* info, void* data);
  static constexpr int kNeedsFilename = 1;

  GSList* (*filenames)(void* chooser) = nullptr;
  int (*setFolder)(void* chooser, const char* folder) = nullptr;
  int (*setFilename)(void* chooser, const char* filename) = nullptr;
  void (*setName)(void* chooser, const char* name) = nullptr;
  GSList* (*listFilters)(void* chooser) = nullptr;
  void (*addCustom)(void* filter, int needed, Match match, void* data, void (*destroy)(void*)) = nullptr;

  GtkChooser() {
    Find(filenames, "gtk_file_chooser_get_filenames");
    Find(setFolder, "gtk_file_chooser_set_current_folder");
    Find(setFilename, "gtk_file_chooser_set_filename");
    Find(setName, "gtk_file_chooser_set_current_name");
    Find(listFilters, "gtk_file_chooser_list_filters");
    Find(addCustom, "gtk_file_filter_add_custom");
  }
  bool Usable() const { return filenames && setFolder && setFilename && setName && listFilters && addCustom; }

  template <typename F>
  static void Find(F& f, const char* name) {
    f = reinterpret_cast<F>(dlsym(RTLD_DEFAULT, name));
  }
};

const GtkChooser& Chooser() {
  static const GtkChooser gtk;
  return gtk;
}

// A filter's patterns, case folded, as the toolkit matches them.
using Patterns = std::vector<std::string>;

std::string Folded(const char* text) {
  gchar* folded = g_utf8_casefold(text, -1);
  std::string out = folded;
  g_free(folded);
  return out;
}

// The desktop matches a filter's patterns against the name it shows, which
// for a name that is not UTF-8 has a note of its bad encoding after the
// extension: "*.ps1" missed "caf\xE9.ps1". The name's own letters, each
// byte that is not UTF-8 a replacement glyph, are matched too.
int MatchesPatterns(const GtkChooser::FileInfo* info, void* data) {
  if (!info->filename) return 0;
  gchar* shown = g_filename_display_basename(info->filename);
  const std::string name = Folded(shown);
  g_free(shown);
  for (const std::string& pattern : *static_cast<const Patterns*>(data))
    if (g_pattern_match_simple(pattern.c_str(), name.c_str())) return 1;
  return 0;
}

void MatchNamesAsBytes(wxFileDialog& dlg, const std::vector<FilterChoice>& choices) {
  GSList* filters = Chooser().listFilters(dlg.GetHandle());
  size_t i = 0;
  for (GSList* f = filters; f && i < choices.size(); f = f->next, ++i) {
    auto* patterns = new Patterns;
    const std::string all = WideToUtf8(choices[i].patterns.view());
    for (size_t at = 0; at <= all.size();) {
      const size_t semi = std::min(all.find(';', at), all.size());
      if (semi > at) patterns->push_back(Folded(all.substr(at, semi - at).c_str()));
      at = semi + 1;
    }
    Chooser().addCustom(f->data, GtkChooser::kNeedsFilename, MatchesPatterns, patterns,
                        [](void* p) { delete static_cast<Patterns*>(p); });
  }
  g_slist_free(filters);
}

// A folder and name proposed to the chooser that are not UTF-8 pass it as
// their bytes. A name typed in its field is text, so a proposed name is
// shown there as text, each byte that is not UTF-8 a replacement glyph; a
// save to that text in the proposed folder is a save to the proposed name.
struct Proposal {
  std::string path;    // the bytes of the proposed name
  std::string shown;   // the path the chooser answers when it is kept
  std::string listed;  // the same once the chooser chose the file in its list
};

bool HasKeptBytes(const CString& name) { return FileNameForDisplay(name) != name; }

Proposal Propose(wxFileDialog& dlg, const FileDialogRequest& r) {
  std::string folder = FileNameToBytes(r.initialDir);
  std::string name = FileNameToBytes(r.fileName);
  const size_t slash = name.rfind('/');
  if (slash != std::string::npos) {
    if (name[0] == '/' || folder.empty()) folder = name.substr(0, slash);
    else folder += "/" + name.substr(0, slash);
    name.erase(0, slash + 1);
  }
  if (folder.empty() || folder[0] != '/') {
    gchar* current = g_get_current_dir();
    folder = folder.empty() ? std::string(current) : std::string(current) + "/" + folder;
    g_free(current);
  }
  if (folder.empty()) folder = "/";
  Proposal p;
  Chooser().setFolder(dlg.GetHandle(), folder.c_str());
  if (name.empty()) return p;
  p.path = (folder == "/" ? folder : folder + "/") + name;
  if (r.open) {
    Chooser().setFilename(dlg.GetHandle(), p.path.c_str());
    return p;
  }
  gchar* shown = g_filename_display_name(name.c_str());
  Chooser().setName(dlg.GetHandle(), shown);
  p.shown = (folder == "/" ? folder : folder + "/") + shown;
  // The list shows such a name with a note of its bad encoding, and when
  // the proposed file is there, the chooser chooses it and takes that text.
  p.listed = p.shown + g_dgettext("glib20", " (invalid encoding)");
  g_free(shown);
  return p;
}

// The names chosen, as the bytes the chooser holds.
std::vector<CString> ChosenNames(wxFileDialog& dlg) {
  std::vector<CString> names;
  GSList* list = Chooser().filenames(dlg.GetHandle());
  for (GSList* i = list; i; i = i->next) {
    names.push_back(FileNameFromBytes(static_cast<const char*>(i->data)));
    g_free(i->data);
  }
  g_slist_free(list);
  return names;
}

}  // namespace

std::optional<FileDialogAnswer> ShowFileDialog(const FileDialogRequest& r) {
  long style = r.open ? wxFD_OPEN : wxFD_SAVE;
  if (r.open && (r.flags & OFN_ALLOWMULTISELECT)) style |= wxFD_MULTIPLE;
  if (r.open && (r.flags & OFN_FILEMUSTEXIST)) style |= wxFD_FILE_MUST_EXIST;
  if (!r.open && (r.flags & OFN_OVERWRITEPROMPT)) style |= wxFD_OVERWRITE_PROMPT;
  const wxString title = r.title.IsEmpty() ? wxString(r.open ? L"Open" : L"Save As") : wxString(r.title.GetString());
  const std::vector<FilterChoice> choices = FilterChoices(r.filter);
  // A folder or name that is not UTF-8 would reach the chooser mangled
  // through the toolkit: it is given the bytes itself.
  const bool kept = Chooser().Usable() && (HasKeptBytes(r.initialDir) || HasKeptBytes(r.fileName));
  wxFileDialog dlg(FrameOf(r.owner), title, kept ? wxString() : wxString(r.initialDir.GetString()),
                   kept ? wxString() : wxString(r.fileName.GetString()), Wildcard(choices), style);
  const bool native = Chooser().Usable() && dlg.GetHandle();
  if (native) MatchNamesAsBytes(dlg, choices);
  const Proposal proposal = native && kept ? Propose(dlg, r) : Proposal{};
  dlg.SetFilterIndex(std::max(0, r.filterIndex - 1));
  SchedulePump();
  if (dlg.ShowModal() != wxID_OK) return std::nullopt;
  FileDialogAnswer answer;
  if (native) {
    answer.paths = ChosenNames(dlg);
    for (CString& path : answer.paths)
      if (!proposal.shown.empty() &&
          (FileNameToBytes(path) == proposal.shown || FileNameToBytes(path) == proposal.listed))
        path = FileNameFromBytes(proposal.path);
  } else {
    wxArrayString paths;
    if (style & wxFD_MULTIPLE) dlg.GetPaths(paths);
    else paths.Add(dlg.GetPath());
    for (const wxString& p : paths) answer.paths.push_back(CString(p.wc_str()));
  }
  answer.filterIndex = dlg.GetFilterIndex() + 1;
  if (answer.paths.empty()) return std::nullopt;
  return answer;
}

}  // namespace tsr::wxb
