/*
 * Keeps a registry from each window to its drop target and plays one drag across the program's
 * windows through DropSession. The session finds a target by walking up from the window under the
 * pointer and sends it enter, over, leave and drop in turn. COleDataSource holds its formats in a
 * shared TransferData that it replaces on every change, so a drag that already took the data keeps
 * the formats it started with. COleDataObject reads either the live clipboard or such an attached
 * set.
 */
#include "platform/ui/Ole.h"

#include <cstring>
#include <map>
#include <optional>

#include "platform/ui/Clipboard.h"
#include "platform/ui/WindowData.h"

namespace tsr {

std::optional<std::vector<BYTE>> ClipboardFetch(UINT fmt);

namespace {
std::map<HWND, COleDropTarget*>& Targets() {
  // Allocated once and never deleted, so the map is still there for targets whose destructors run
  // late at exit.
  static auto* targets = new std::map<HWND, COleDropTarget*>;
  return *targets;
}
}  // namespace

COleDropTarget* DropTargetOf(HWND hWnd) {
  // The nearest registered window wins, so a child with its own target hides the target of its
  // parent.
  for (HWND h = hWnd; h; h = ::GetParent(h)) {
    auto it = Targets().find(h);
    if (it != Targets().end()) return it->second;
  }
  return nullptr;
}

DropSession::DropSession(std::shared_ptr<const TransferData> data, DWORD allowedEffects)
    : m_data(std::move(data)), m_allowed(allowedEffects) {
  m_object.Attach(m_data);
}

DropSession::~DropSession() { Leave(); }

// Null means nothing more to do this step: either OnDragEnter has just answered through pEffect,
// or there is no target. The same target as before comes back so that Over sends OnDragOver; e.g.
// the first call over a registered window enters and returns null, and the next call over it
// returns the target.
COleDropTarget* DropSession::Enter(HWND hWndUnder, POINT screenPt, DWORD keyState, DROPEFFECT* pEffect) {
  COleDropTarget* target = DropTargetOf(hWndUnder);
  HWND targetWnd = target ? target->m_hWnd : nullptr;
  // Moving to another target, or to none, first sends OnDragLeave to the old one.
  if (targetWnd != m_targetWnd || target != m_target) {
    Leave();
    m_target = target;
    m_targetWnd = targetWnd;
    if (target) {
      POINT pt = screenPt;
      ::ScreenToClient(targetWnd, &pt);
      *pEffect = target->OnDragEnter(CWnd::FromHandle(targetWnd), &m_object, keyState, CPoint(pt)) & m_allowed;
      return nullptr;  // entered: this step answered already
    }
  }
  return target;
}

DROPEFFECT DropSession::Over(HWND hWndUnder, POINT screenPt, DWORD keyState) {
  DROPEFFECT effect = DROPEFFECT_NONE;
  COleDropTarget* target = Enter(hWndUnder, screenPt, keyState, &effect);
  // OnDragOver is skipped when Data finds nothing for the target's window.
  if (target && Data(m_targetWnd)) {
    POINT pt = screenPt;
    ::ScreenToClient(m_targetWnd, &pt);
    effect = target->OnDragOver(CWnd::FromHandle(m_targetWnd), &m_object, keyState, CPoint(pt)) & m_allowed;
  }
  // Without a target the effect is always none, whatever was computed.
  m_lastEffect = m_target ? effect : DROPEFFECT_NONE;
  return m_lastEffect;
}

void DropSession::Leave() {
  COleDropTarget* target = m_target;
  HWND wnd = m_targetWnd;
  // The fields are cleared before the callback, so a second Leave, including the destructor's,
  // sends nothing again.
  m_target = nullptr;
  m_targetWnd = nullptr;
  if (target && Data(wnd)) target->OnDragLeave(CWnd::FromHandle(wnd));
}

DROPEFFECT DropSession::Drop(HWND hWndUnder, POINT screenPt, DWORD keyState) {
  // Over runs first so the target sees the final position and the effect is current for it.
  const DROPEFFECT effect = Over(hWndUnder, screenPt, keyState);
  COleDropTarget* target = m_target;
  HWND wnd = m_targetWnd;
  if (!target || effect == DROPEFFECT_NONE) {
    Leave();
    return DROPEFFECT_NONE;
  }
  // Cleared so that the destructor's Leave sends no OnDragLeave after the drop.
  m_target = nullptr;
  m_targetWnd = nullptr;
  POINT pt = screenPt;
  ::ScreenToClient(wnd, &pt);
  CWnd* pWnd = CWnd::FromHandle(wnd);
  DROPEFFECT done = target->OnDropEx(pWnd, &m_object, effect, m_allowed, CPoint(pt));
  // The base OnDropEx answers -1, so the base path ends in OnDrop: TRUE gives the offered effect,
  // FALSE gives none.
  if (done == static_cast<DROPEFFECT>(-1))
    done = target->OnDrop(pWnd, &m_object, effect, CPoint(pt)) ? effect : DROPEFFECT_NONE;
  return done & m_allowed;
}

}  // namespace tsr

using namespace tsr;

IMPLEMENT_DYNAMIC(COleDropSource, CCmdTarget)
IMPLEMENT_DYNAMIC(COleDataSource, CCmdTarget)
IMPLEMENT_DYNAMIC(COleDropTarget, CCmdTarget)

// ---- COleDataSource ---------------------------------------------------------------------------------
COleDataSource::~COleDataSource() = default;

void COleDataSource::CacheGlobalData(CLIPFORMAT cfFormat, HGLOBAL hGlobal, LPFORMATETC) {
  // A null block is ignored; a non-null one is freed below even when it cannot be locked.
  if (!hGlobal) return;
  TransferFormat f;
  f.id = cfFormat;
  f.name = AtomName(cfFormat);
  const SIZE_T size = ::GlobalSize(hGlobal);
  if (const auto* p = static_cast<const BYTE*>(::GlobalLock(hGlobal))) {
    f.data.assign(p, p + size);
    ::GlobalUnlock(hGlobal);
  }
  ::GlobalFree(hGlobal);
  // A new copy of the data: a drag in progress keeps what it was given.
  auto data = std::make_shared<TransferData>(*m_data);
  bool replaced = false;
  // An entry with the same format is overwritten instead of added again.
  for (auto& existing : *data)
    if (existing.id == f.id) {
      existing = f;
      replaced = true;
    }
  if (!replaced) data->push_back(std::move(f));
  m_data = std::move(data);
}

void COleDataSource::Empty() { m_data = std::make_shared<TransferData>(); }

DROPEFFECT COleDataSource::DoDragDrop(DWORD dwEffects, LPCRECT, COleDropSource*) {
  const DragResult r = GetBackend().DoDragDrop(m_data, dwEffects);
  // Only a finished drop counts; a cancel or a failure gives DROPEFFECT_NONE.
  return r.hr == DRAGDROP_S_DROP ? (r.effect & dwEffects) : DROPEFFECT_NONE;
}

void COleDataSource::SetClipboard() {
  if (!::OpenClipboard(nullptr)) return;
  ::EmptyClipboard();
  for (const auto& f : *m_data) {
    HGLOBAL h = ::GlobalAlloc(GMEM_MOVEABLE, f.data.size());
    // An empty format still gets a zero-size block, but it is never locked.
    if (!f.data.empty()) {
      std::memcpy(::GlobalLock(h), f.data.data(), f.data.size());
      ::GlobalUnlock(h);
    }
    // When the clipboard refuses the block it is freed here; otherwise the clipboard keeps it.
    if (!::SetClipboardData(f.id, h)) ::GlobalFree(h);
  }
  ::CloseClipboard();
}

// ---- COleDataObject ------------------------------------------------------------------------------------
BOOL COleDataObject::AttachClipboard() {
  Release();
  // Nothing is copied: each later query goes to the clipboard as it is at that moment.
  m_clipboard = true;
  return TRUE;
}

void COleDataObject::Attach(std::shared_ptr<const TransferData> data) {
  Release();
  m_data = std::move(data);
}

void COleDataObject::Release() {
  m_clipboard = false;
  m_data.reset();
}

BOOL COleDataObject::IsDataAvailable(CLIPFORMAT cfFormat, LPFORMATETC) {
  if (m_clipboard) return ::IsClipboardFormatAvailable(cfFormat);
  if (!m_data) return FALSE;
  for (const auto& f : *m_data)
    if (f.id == cfFormat) return TRUE;
  return FALSE;
}

HGLOBAL COleDataObject::GetGlobalData(CLIPFORMAT cfFormat, LPFORMATETC) {
  std::optional<std::vector<BYTE>> bytes;
  if (m_clipboard) {
    bytes = ClipboardFetch(cfFormat);
  } else if (m_data) {
    for (const auto& f : *m_data)
      if (f.id == cfFormat) bytes = f.data;
  }
  if (!bytes) return nullptr;
  HGLOBAL h = ::GlobalAlloc(GMEM_MOVEABLE, bytes->size());
  if (!bytes->empty()) {
    std::memcpy(::GlobalLock(h), bytes->data(), bytes->size());
    ::GlobalUnlock(h);
  }
  return h;
}

// ---- COleDropTarget --------------------------------------------------------------------------------------
COleDropTarget::~COleDropTarget() { Revoke(); }

BOOL COleDropTarget::Register(CWnd* pWnd) {
  // Fails for a missing window, for a target that is already registered, and for a window that
  // already has a target.
  if (!pWnd || !pWnd->m_hWnd || m_hWnd) return FALSE;
  auto& targets = Targets();
  if (targets.count(pWnd->m_hWnd)) return FALSE;
  m_hWnd = pWnd->m_hWnd;
  targets[m_hWnd] = this;
  GetBackend().DropTargetRegistered(m_hWnd, true);
  return TRUE;
}

void COleDropTarget::Revoke() {
  if (!m_hWnd) return;
  auto& targets = Targets();
  auto it = targets.find(m_hWnd);
  // The entry is erased only if it still points to this target, so another target on the window is
  // left alone.
  if (it != targets.end() && it->second == this) targets.erase(it);
  GetBackend().DropTargetRegistered(m_hWnd, false);
  m_hWnd = nullptr;
}

DROPEFFECT COleDropTarget::OnDragEnter(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) {
  // By default entering answers just as moving over does.
  return OnDragOver(pWnd, pDataObject, dwKeyState, point);
}

DROPEFFECT COleDropTarget::OnDragOver(CWnd*, COleDataObject*, DWORD, CPoint) { return DROPEFFECT_NONE; }
BOOL COleDropTarget::OnDrop(CWnd*, COleDataObject*, DROPEFFECT, CPoint) { return FALSE; }
DROPEFFECT COleDropTarget::OnDropEx(CWnd*, COleDataObject*, DROPEFFECT, DROPEFFECT, CPoint) {
  return static_cast<DROPEFFECT>(-1);
}
void COleDropTarget::OnDragLeave(CWnd*) {}
DROPEFFECT COleDropTarget::OnDragScroll(CWnd*, DWORD, CPoint) { return DROPEFFECT_NONE; }
