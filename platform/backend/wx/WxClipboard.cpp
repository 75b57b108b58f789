// The clipboard on the desktop's clipboard, and the formats of a transfer as
// the desktop names them: Unicode text as the desktop's text, "Rich Text
// Format" under the name other programs know it by, registered formats under
// their own names.
#include "platform/backend/wx/WxInternal.h"

#include <cstring>
#include <cwchar>
#include <map>
#include <utility>

#include "platform/backend/wx/WxBackend.h"
#include "platform/ui/Clipboard.h"

namespace tsr::wxb {
namespace {

bool IsText(UINT id) { return id == CF_UNICODETEXT || id == CF_TEXT; }

wxDataFormat FormatOf(UINT id, const CString& name) {
  if (IsText(id)) return wxDataFormat(wxDF_UNICODETEXT);
  if (name.IsEmpty()) return wxDataFormat(wxDF_INVALID);  // standard formats the desktop has no name for
  if (name.CompareNoCase(L"Rich Text Format") == 0) return wxDataFormat(wxString("text/rtf"));
  return wxDataFormat(wxString(name.GetString()));
}

// Formats the desktop names text/something hold 8-bit text (RTF among
// them), which other programs read with their own line ends and no zero.
bool IsEightBitText(const wxDataFormat& fmt) {
  return fmt.GetType() != wxDF_UNICODETEXT && fmt.GetType() != wxDF_TEXT && fmt.GetId().StartsWith("text/");
}

// The text as other programs take it: line feeds, no zero.
wxString UnicodeText(const std::vector<BYTE>& data) {
  const auto* w = reinterpret_cast<const wchar_t*>(data.data());
  return wxString(DesktopText(std::wstring_view(w, wcsnlen(w, data.size() / sizeof(wchar_t)))));
}

wxString AnsiText(const std::vector<BYTE>& data) {
  const auto* a = reinterpret_cast<const char*>(data.data());
  const int n = static_cast<int>(strnlen(a, data.size()));
  std::wstring wide(static_cast<size_t>(n), L'\0');
  const int got = MultiByteToWideChar(CP_ACP, 0, a, n, wide.data(), n);
  return wxString(DesktopText(std::wstring_view(wide.data(), static_cast<size_t>(std::max(got, 0)))));
}

}  // namespace

wxDataFormat TransferFormatOf(UINT id, const CString& name) { return FormatOf(id, name); }

std::vector<BYTE> UnicodeFromDesktop(const wxString& text) {
  std::wstring w = WindowsText(text.ToStdWstring());
  w.push_back(L'\0');
  const auto* p = reinterpret_cast<const BYTE*>(w.data());
  return std::vector<BYTE>(p, p + w.size() * sizeof(wchar_t));
}

std::vector<BYTE> BytesFromDesktop(const wxDataFormat& fmt, const void* data, size_t size) {
  const auto* p = static_cast<const BYTE*>(data);
  if (IsEightBitText(fmt)) return WindowsBytes(p, size);
  return p ? std::vector<BYTE>(p, p + size) : std::vector<BYTE>{};
}

wxDataObjectComposite* MakeDataObject(const TransferData& formats) {
  auto* all = new wxDataObjectComposite;
  const TransferFormat* text = nullptr;
  for (const auto& f : formats) {
    if (f.id == CF_UNICODETEXT || (f.id == CF_TEXT && !text)) text = &f;
  }
  if (text) all->Add(new wxTextDataObject(text->id == CF_TEXT ? AnsiText(text->data) : UnicodeText(text->data)), true);
  for (const auto& f : formats) {
    if (IsText(f.id)) continue;
    const wxDataFormat fmt = FormatOf(f.id, f.name);
    if (fmt.GetType() == wxDF_INVALID) continue;
    auto* o = new wxCustomDataObject(fmt);
    if (IsEightBitText(fmt)) {
      const std::vector<BYTE> text = DesktopBytes(f.data.data(), f.data.size());
      o->SetData(text.size(), text.data());
    } else {
      o->SetData(f.data.size(), f.data.data());
    }
    all->Add(o);
  }
  return all;
}

namespace {

// A copy is one EmptyClipboard and a SetClipboardData per format; the
// desktop hears of it once, when the clipboard is closed, since every change
// of the desktop's clipboard owner travels through the X server and stale
// news of earlier ones must not meet a later copy.
struct Pending {
  bool waiting = false;
  std::vector<UiBackend::ClipFormat> formats;
};

Pending& Unpublished() {
  static Pending p;
  return p;
}

const UiBackend::ClipFormat* PendingFormat(UINT id) {
  for (const auto& f : Unpublished().formats)
    if (f.id == id) return &f;
  return nullptr;
}

}  // namespace

bool ClipboardPublish(const std::vector<UiBackend::ClipFormat>& formats) {
  Unpublished() = Pending{true, formats};
  return true;
}

void ClipboardClosed() {
  Pending p = std::exchange(Unpublished(), Pending{});
  if (!p.waiting) return;
  wxClipboardLocker lock;
  if (!lock) return;
  if (p.formats.empty()) wxTheClipboard->Clear();
  else wxTheClipboard->SetData(MakeDataObject(p.formats));
}

std::optional<std::vector<BYTE>> ClipboardGet(UINT id, const CString& name) {
  // ANSI text is made from the Unicode text by the window system.
  if (id == CF_TEXT) return std::nullopt;
  if (Unpublished().waiting) {
    const auto* f = PendingFormat(id);
    return f ? std::optional<std::vector<BYTE>>(f->data) : std::nullopt;
  }
  const wxDataFormat fmt = FormatOf(id, name);
  if (fmt.GetType() == wxDF_INVALID) return std::nullopt;
  wxClipboardLocker lock;
  if (!lock || !wxTheClipboard->IsSupported(fmt)) return std::nullopt;
  // The toolkit can deliver an answer after it gave up waiting for it, into
  // the object it was reading into: those objects live for good.
  if (id == CF_UNICODETEXT) {
    static auto* text = new wxTextDataObject;
    text->SetText(wxString());
    if (!wxTheClipboard->GetData(*text)) return std::nullopt;
    return UnicodeFromDesktop(text->GetText());
  }
  static auto* sinks = new std::map<wxString, wxCustomDataObject*>;
  wxCustomDataObject*& o = (*sinks)[fmt.GetId()];
  if (!o) o = new wxCustomDataObject(fmt);
  o->SetData(0, nullptr);
  if (!wxTheClipboard->GetData(*o)) return std::nullopt;
  return BytesFromDesktop(fmt, o->GetData(), o->GetSize());
}

bool ClipboardHas(UINT id, const CString& name) {
  if (id == CF_TEXT) return false;
  if (Unpublished().waiting) return PendingFormat(id) != nullptr;
  const wxDataFormat fmt = FormatOf(id, name);
  if (fmt.GetType() == wxDF_INVALID) return false;
  wxClipboardLocker lock;
  return !!lock && wxTheClipboard->IsSupported(fmt);
}

}  // namespace tsr::wxb

void tsr::wx::FlushClipboard() {
  if (Started() && wxTheClipboard) wxTheClipboard->Flush();
}
