// Drag and drop on the desktop's drag and drop. A drag the program started
// carries its formats to its own windows unchanged; a drag from another
// program brings text, or files for the windows that accept them.
#include "platform/backend/wx/WxInternal.h"

#include <glib.h>

#include <string>

#include "platform/base/FileName.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/DropFiles.h"
#include "platform/ui/Ole.h"

namespace tsr::wxb {
namespace {

// The program's own drag while it runs.
struct OwnDrag {
  std::shared_ptr<const TransferData> data;
  DWORD allowed = DROPEFFECT_NONE;
  bool dropped = false;
  DROPEFFECT effect = DROPEFFECT_NONE;
};
OwnDrag g_drag;

DWORD KeyStateNow() {
  const wxMouseState m = wxGetMouseState();
  DWORD keys = static_cast<DWORD>(MouseKeyFlags(m));
  if (m.AltDown()) keys |= 0x20;  // MK_ALT
  return keys;
}

wxDragResult ToWx(DROPEFFECT e) {
  if (e & DROPEFFECT_MOVE) return wxDragMove;
  if (e & DROPEFFECT_COPY) return wxDragCopy;
  if (e & DROPEFFECT_LINK) return wxDragLink;
  return wxDragNone;
}

// Files come from another program as a list of addresses
// ("file:///..."), each byte of a name that is not plain escaped as it is.
// The toolkit reads the list into text, which has no room for the bytes of
// a name that are not UTF-8: such a file came as no file at all. The list
// is kept as it came and read here.
class DroppedFiles : public wxFileDataObject {
public:
  using wxFileDataObject::SetData;
  bool SetData(size_t size, const void* data) override {
    m_list.assign(static_cast<const char*>(data), size);
    return wxFileDataObject::SetData(size, data);
  }

  std::vector<CString> Names() const {
    std::vector<CString> names;
    gchar** uris = g_uri_list_extract_uris(m_list.c_str());
    for (gchar** uri = uris; uri && *uri; ++uri) {
      // An address of no local file (another machine's) names nothing here.
      if (gchar* path = g_filename_from_uri(*uri, nullptr, nullptr)) {
        names.push_back(FileNameFromBytes(path));
        g_free(path);
      }
    }
    g_strfreev(uris);
    return names;
  }

private:
  std::string m_list;
};

wxDataObject* ForeignOffer() {
  auto* all = new wxDataObjectComposite;
  all->Add(new wxTextDataObject, true);
  all->Add(new DroppedFiles);
  all->Add(new wxCustomDataObject(TransferFormatOf(0, L"Rich Text Format")));
  return all;
}

class CanvasDropTarget : public wxDropTarget {
public:
  explicit CanvasDropTarget(Canvas* canvas) : wxDropTarget(ForeignOffer()), m_canvas(canvas) {}

  wxDragResult OnEnter(wxCoord x, wxCoord y, wxDragResult def) override {
    Begin();
    return OnDragOver(x, y, def);
  }

  wxDragResult OnDragOver(wxCoord x, wxCoord y, wxDragResult) override {
    if (m_files) return FileDropTargetOf(WindowFromScreenPoint(Screen(x, y))) ? wxDragCopy : wxDragNone;
    if (!m_session) Begin();
    if (!m_session) return wxDragNone;
    const POINT pt = Screen(x, y);
    return ToWx(m_session->Over(WindowFromScreenPoint(pt), pt, KeyStateNow()));
  }

  // The toolkit tells of a leave just before a drop too: the leave only
  // counts if no drop follows at once.
  void OnLeave() override {
    if (!m_session) return;
    m_leaving = true;
    std::weak_ptr<bool> alive = m_alive;
    wxTheApp->CallAfter([this, alive] {
      if (alive.expired() || !m_leaving) return;
      m_leaving = false;
      End();
    });
  }

  bool OnDrop(wxCoord, wxCoord) override {
    m_leaving = false;
    return m_session != nullptr || m_files;
  }

  wxDragResult OnData(wxCoord x, wxCoord y, wxDragResult) override {
    if (m_files) return DropFiles(Screen(x, y));
    if (!m_session) return wxDragNone;
    if (!m_own && !Receive()) {
      End();
      return wxDragNone;
    }
    const POINT pt = Screen(x, y);
    const bool own = m_own;
    // The drop's handlers may end the drag or the window: the session goes first.
    auto session = std::move(m_session);
    const DROPEFFECT effect = session->Drop(WindowFromScreenPoint(pt), pt, KeyStateNow());
    session.reset();
    End();
    if (own) {
      g_drag.dropped = true;
      g_drag.effect = effect;
    }
    return ToWx(effect);
  }

private:
  POINT Screen(wxCoord x, wxCoord y) const {
    const wxPoint p = m_canvas ? m_canvas->ClientToScreen(wxPoint(x, y)) : wxPoint(x, y);
    return POINT{p.x, p.y};
  }

  void Begin() {
    m_leaving = false;
    End();
    m_files = false;
    m_own = g_drag.data != nullptr;
    if (m_own) {
      // The toolkit only lets through formats the target asks for.
      SetDataObject(MakeDataObject(*g_drag.data));
      m_session = std::make_unique<DropSession>(g_drag.data, g_drag.allowed);
      return;
    }
    SetDataObject(ForeignOffer());
    // What another program offers is known by name now and read at the drop.
    m_offer = std::make_shared<TransferData>();
    const wxDataFormat fmt = GetMatchingPair();
    if (fmt.GetType() == wxDF_INVALID) return;
    // Files go to the window that accepts them, not through a drop target's session.
    if (fmt.GetType() == wxDF_FILENAME) {
      m_files = true;
      return;
    }
    if (fmt == TransferFormatOf(CF_UNICODETEXT, CString())) m_offer->push_back({CF_UNICODETEXT, CString(), {}});
    else m_offer->push_back({RegisterClipboardFormat(L"Rich Text Format"), L"Rich Text Format", {}});
    m_session = std::make_unique<DropSession>(m_offer, DROPEFFECT_COPY | DROPEFFECT_MOVE);
  }

  void End() {
    m_session.reset();
    m_offer.reset();
  }

  wxDragResult DropFiles(POINT pt) {
    m_files = false;
    if (!GetData()) return wxDragNone;
    auto* all = static_cast<wxDataObjectComposite*>(GetDataObject());
    auto* files = dynamic_cast<DroppedFiles*>(all->GetObject(wxDataFormat(wxDF_FILENAME)));
    if (!files) return wxDragNone;
    const std::vector<CString> paths = files->Names();
    if (paths.empty()) return wxDragNone;
    return tsr::DropFilesOn(WindowFromScreenPoint(pt), paths, pt) ? wxDragCopy : wxDragNone;
  }

  // Reads the other program's data into the offer the targets were shown.
  bool Receive() {
    if (!m_offer || m_offer->empty() || !GetData()) return false;
    auto* all = static_cast<wxDataObjectComposite*>(GetDataObject());
    TransferFormat& f = m_offer->front();
    if (f.id == CF_UNICODETEXT) {
      auto* text = static_cast<wxTextDataObject*>(all->GetObject(TransferFormatOf(CF_UNICODETEXT, CString())));
      if (!text) return false;
      f.data = UnicodeFromDesktop(text->GetText());
    } else {
      const wxDataFormat fmt = TransferFormatOf(f.id, f.name);
      auto* rtf = static_cast<wxCustomDataObject*>(all->GetObject(fmt));
      if (!rtf) return false;
      f.data = BytesFromDesktop(fmt, rtf->GetData(), rtf->GetSize());
    }
    return true;
  }

  wxWeakRef<Canvas> m_canvas;
  bool m_own = false;
  bool m_files = false;  // another program offers files
  std::shared_ptr<TransferData> m_offer;
  std::unique_ptr<DropSession> m_session;
  bool m_leaving = false;
  std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace

DragResult RunDrag(std::shared_ptr<const TransferData> data, DWORD allowedEffects) {
  if (!data || g_drag.data) return DragResult{};
  // The drag takes the pointer over, as Windows' does.
  if (::GetCapture()) ::ReleaseCapture();
  Canvas* source = g_hover.get();
  if (!source) {
    if (WxPeer* p = PeerOf(::GetFocus())) source = p->GetCanvas();
  }
  if (!source) return DragResult{};
  std::unique_ptr<wxDataObject> object(MakeDataObject(*data));
  wxDropSource drag(*object, source);
  g_drag = OwnDrag{data, allowedEffects, false, DROPEFFECT_NONE};
  int flags = wxDrag_CopyOnly;
  if (allowedEffects & DROPEFFECT_MOVE)
    flags = (allowedEffects & DROPEFFECT_COPY) ? wxDrag_AllowMove : wxDrag_DefaultMove;
  const wxDragResult result = drag.DoDragDrop(flags);
  const OwnDrag done = g_drag;
  g_drag = OwnDrag{};
  NoteMouseButtons(wxGetMouseState());
  if (done.dropped) return DragResult{done.effect, DRAGDROP_S_DROP};
  switch (result) {
    case wxDragCopy: return DragResult{DROPEFFECT_COPY, DRAGDROP_S_DROP};
    case wxDragMove: return DragResult{DROPEFFECT_MOVE, DRAGDROP_S_DROP};
    case wxDragLink: return DragResult{DROPEFFECT_LINK, DRAGDROP_S_DROP};
    default: return DragResult{};
  }
}

void SetDropTarget(HWND hwnd, bool registered) {
  WxPeer* p = PeerOf(hwnd);
  Canvas* canvas = p ? p->GetCanvas() : nullptr;
  if (!canvas) return;
  // A top-level canvas keeps one for the files its windows may accept.
  const bool topLevel = p->GetFrame() != nullptr;
  canvas->SetDropTarget(registered || topLevel ? new CanvasDropTarget(canvas) : nullptr);
}

void TakeFileDrops(Canvas* topLevelCanvas) { topLevelCanvas->SetDropTarget(new CanvasDropTarget(topLevelCanvas)); }

}  // namespace tsr::wxb
