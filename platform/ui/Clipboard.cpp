/*
 * Emulates global memory handles as heap blocks and keeps a clipboard on top of them for the
 * program's windows. A handle is the address of a GlobalBlock, and it is used only after a lookup
 * in the Blocks() set finds it there. SetClipboardData copies a block's bytes into the list of
 * written formats, and the whole list then goes to the backend. GetClipboardData fetches bytes
 * from the backend into blocks the clipboard owns. Those blocks stay in the handed map until they
 * are replaced or until EmptyClipboard frees them. Each text format falls back on the other
 * through Windows-1252, and helper functions turn CR LF line ends into line feeds and back.
 */
#include "platform/ui/Clipboard.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "platform/base/LargePages.h"
#include "platform/ui/Backend.h"
#include "platform/ui/WindowData.h"

namespace {

struct GlobalBlock {
  std::vector<BYTE> bytes;
  int locks = 0;
};

// The set lets every Global* call reject handles it never made or already freed.
std::unordered_set<GlobalBlock*>& Blocks() {
  // Never destroyed: blocks may outlive static destruction.
  static auto* blocks = new std::unordered_set<GlobalBlock*>;
  return *blocks;
}

GlobalBlock* Block(HGLOBAL h) {
  auto* b = reinterpret_cast<GlobalBlock*>(h);
  return (b && Blocks().count(b)) ? b : nullptr;
}

HGLOBAL NewBlock(const BYTE* data, size_t size) {
  auto* b = new GlobalBlock;
  b->bytes.assign(data, data + size);
  Blocks().insert(b);
  return reinterpret_cast<HGLOBAL>(b);
}

struct ClipboardState {
  bool open = false;
  HWND owner = nullptr;
  std::vector<tsr::UiBackend::ClipFormat> written;  // since the last EmptyClipboard
  // Maps each format to the one block the clipboard owns for it.
  std::map<UINT, HGLOBAL> handed;                   // blocks the clipboard owns
};

ClipboardState& Clip() {
  static auto* s = new ClipboardState;
  return *s;
}

void ForgetHandedBlocks() {
  for (auto& [fmt, h] : Clip().handed) GlobalFree(h);
  Clip().handed.clear();
}

std::vector<BYTE> BytesOf(HGLOBAL h) {
  GlobalBlock* b = Block(h);
  // An unknown handle yields no bytes.
  return b ? tsr::CopyOnLargePages(b->bytes) : std::vector<BYTE>{};
}

}  // namespace

namespace {

template <class Ch>
std::basic_string<Ch> LineFeeds(std::basic_string_view<Ch> text) {
  std::basic_string<Ch> out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i)
    if (!(text[i] == Ch('\r') && i + 1 < text.size() && text[i + 1] == Ch('\n'))) out.push_back(text[i]);
  return out;
}

template <class Ch>
std::basic_string<Ch> CrLfs(std::basic_string_view<Ch> text) {
  std::basic_string<Ch> out;
  out.reserve(text.size() + text.size() / 16);
  for (size_t i = 0; i < text.size(); ++i) {
    // Adds a CR only where none precedes the LF: "a\nb\r\nc" becomes "a\r\nb\r\nc".
    if (text[i] == Ch('\n') && (i == 0 || text[i - 1] != Ch('\r'))) out.push_back(Ch('\r'));
    out.push_back(text[i]);
  }
  return out;
}

}  // namespace

namespace tsr {

std::wstring DesktopText(std::wstring_view text) { return LineFeeds(text); }

std::wstring WindowsText(std::wstring_view text) { return CrLfs(text); }

std::vector<BYTE> DesktopBytes(const BYTE* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), data ? size : 0);
  // Stops at the first zero byte; with no zero, all the bytes are kept.
  const std::string text = LineFeeds(bytes.substr(0, bytes.find('\0')));
  return std::vector<BYTE>(text.begin(), text.end());
}

std::vector<BYTE> WindowsBytes(const BYTE* data, size_t size) {
  const std::string text = CrLfs(std::string_view(reinterpret_cast<const char*>(data), data ? size : 0));
  std::vector<BYTE> out(text.begin(), text.end());
  out.push_back(0);
  return out;
}

std::optional<std::vector<BYTE>> ClipboardFetch(UINT fmt) {
  auto& be = tsr::GetBackend();
  const CString name = tsr::AtomName(fmt);
  // The format is asked for as it is first; a registered format goes by its name.
  if (auto data = be.ClipboardGet(fmt, name)) return data;
  // Text in one form is offered in the other too.
  if (fmt == CF_UNICODETEXT) {
    if (auto ansi = be.ClipboardGet(CF_TEXT, CString())) {
      // Converts only the characters before the first zero; the extra zeroed element keeps the
      // result terminated.
      const int n = static_cast<int>(strnlen(reinterpret_cast<const char*>(ansi->data()), ansi->size()));
      std::vector<wchar_t> wide(static_cast<size_t>(n) + 1, L'\0');
      MultiByteToWideChar(CP_WINDOWS_1252, 0, reinterpret_cast<const char*>(ansi->data()), n, wide.data(), n);
      const auto* p = reinterpret_cast<const BYTE*>(wide.data());
      // The result holds wchar_t units, so four bytes per character here.
      return std::vector<BYTE>(p, p + wide.size() * sizeof(wchar_t));
    }
  } else if (fmt == CF_TEXT) {
    if (auto wide = be.ClipboardGet(CF_UNICODETEXT, CString())) {
      const auto* w = reinterpret_cast<const wchar_t*>(wide->data());
      const int n = static_cast<int>(wcsnlen(w, wide->size() / sizeof(wchar_t)));
      std::vector<char> ansi(static_cast<size_t>(n) + 1, '\0');
      WideCharToMultiByte(CP_WINDOWS_1252, 0, w, n, ansi.data(), n, nullptr, nullptr);
      return std::vector<BYTE>(ansi.begin(), ansi.end());
    }
  }
  return std::nullopt;
}
}  // namespace tsr

HGLOBAL GlobalAlloc(UINT /*uFlags*/, SIZE_T dwBytes) {
  auto* b = new GlobalBlock;
  // Reserves first so that the large-page advice covers the capacity, then fills with zeros
  // whatever flags were passed.
  b->bytes.reserve(dwBytes);
  tsr::AdviseLargePages(b->bytes.data(), b->bytes.capacity());
  b->bytes.assign(dwBytes, 0);
  Blocks().insert(b);
  return reinterpret_cast<HGLOBAL>(b);
}

HGLOBAL GlobalReAlloc(HGLOBAL hMem, SIZE_T dwBytes, UINT /*uFlags*/) {
  GlobalBlock* b = Block(hMem);
  // A locked block is not resized, because resizing could move the data that the lock's holder
  // points to.
  if (!b || b->locks > 0) return nullptr;
  b->bytes.resize(dwBytes, 0);
  return hMem;
}

HGLOBAL GlobalFree(HGLOBAL hMem) {
  GlobalBlock* b = Block(hMem);
  // An unknown handle comes back unchanged; success returns null.
  if (!b) return hMem;
  Blocks().erase(b);
  delete b;
  return nullptr;
}

LPVOID GlobalLock(HGLOBAL hMem) {
  GlobalBlock* b = Block(hMem);
  if (!b) return nullptr;
  // Reserving makes data() non-null even for a zero-size block, so the lock is not mistaken for a
  // failure.
  if (b->bytes.capacity() == 0) b->bytes.reserve(1);
  ++b->locks;
  return b->bytes.data();
}

BOOL GlobalUnlock(HGLOBAL hMem) {
  GlobalBlock* b = Block(hMem);
  if (!b || b->locks == 0) return FALSE;
  // TRUE while other locks remain; FALSE at the last unlock or when the block was not locked.
  return --b->locks > 0;
}

SIZE_T GlobalSize(HGLOBAL hMem) {
  GlobalBlock* b = Block(hMem);
  return b ? b->bytes.size() : 0;
}

UINT RegisterClipboardFormat(LPCTSTR lpszFormat) { return tsr::Atom(lpszFormat); }

int GetClipboardFormatName(UINT format, LPTSTR lpszFormatName, int cchMaxCount) {
  const CString name = tsr::AtomName(format);
  if (name.IsEmpty() || !lpszFormatName || cchMaxCount <= 0) return 0;
  // Truncates to fit: a buffer of 5 takes "Rich" from "Rich Text" plus the zero, and the answer is
  // 4.
  const int n = std::min(name.GetLength(), cchMaxCount - 1);
  std::wmemcpy(lpszFormatName, name.GetString(), static_cast<size_t>(n));
  lpszFormatName[n] = L'\0';
  return n;
}

BOOL OpenClipboard(HWND hWndNewOwner) {
  auto& s = Clip();
  // Only one opener at a time; a second open fails until CloseClipboard.
  if (s.open) return FALSE;
  s.open = true;
  s.owner = hWndNewOwner;
  return TRUE;
}

BOOL CloseClipboard() {
  auto& s = Clip();
  if (!s.open) return FALSE;
  s.open = false;
  tsr::GetBackend().ClipboardClosed();
  return TRUE;
}

BOOL EmptyClipboard() {
  auto& s = Clip();
  if (!s.open) return FALSE;
  ForgetHandedBlocks();
  s.written.clear();
  // Publishing the empty list clears what the backend shows as the clipboard.
  return tsr::GetBackend().ClipboardPublish(s.written) ? TRUE : FALSE;
}

HGLOBAL SetClipboardData(UINT uFormat, HANDLE hMem) {
  auto& s = Clip();
  auto h = static_cast<HGLOBAL>(hMem);
  if (!s.open || !Block(h) || uFormat == 0) return nullptr;
  tsr::UiBackend::ClipFormat f{uFormat, tsr::AtomName(uFormat), BytesOf(h)};
  // Setting a format again replaces its earlier bytes.
  auto same = std::find_if(s.written.begin(), s.written.end(), [&](const auto& w) { return w.id == uFormat; });
  if (same != s.written.end()) *same = std::move(f);
  else s.written.push_back(std::move(f));
  if (!tsr::GetBackend().ClipboardPublish(s.written)) return nullptr;
  auto it = s.handed.find(uFormat);
  // The clipboard takes the block only after the publish succeeds; the block held before for this
  // format is freed unless it is the same handle.
  if (it != s.handed.end() && it->second != h) GlobalFree(it->second);
  s.handed[uFormat] = h;
  return h;
}

HGLOBAL GetClipboardData(UINT uFormat) {
  auto& s = Clip();
  if (!s.open) return nullptr;
  auto data = tsr::ClipboardFetch(uFormat);
  if (!data) return nullptr;
  // Each read hands out a fresh block the clipboard owns, reflecting what the
  // clipboard holds now (another program may have changed it).
  auto it = s.handed.find(uFormat);
  if (it != s.handed.end()) {
    if (GlobalBlock* b = Block(it->second)) {
      // An unlocked block from an earlier read is refilled and returned; otherwise a new block is
      // made.
      if (b->locks == 0) {
        b->bytes = *data;
        return it->second;
      }
    }
  }
  HGLOBAL h = NewBlock(data->data(), data->size());
  if (it != s.handed.end()) GlobalFree(it->second);
  s.handed[uFormat] = h;
  return h;
}

BOOL IsClipboardFormatAvailable(UINT format) {
  auto& be = tsr::GetBackend();
  if (be.ClipboardHas(format, tsr::AtomName(format))) return TRUE;
  // The same text fallbacks as ClipboardFetch, so availability matches what a fetch would return.
  if (format == CF_UNICODETEXT) return be.ClipboardHas(CF_TEXT, CString());
  if (format == CF_TEXT) return be.ClipboardHas(CF_UNICODETEXT, CString());
  return FALSE;
}
