/*
 * A tooltip window that keeps its own list of tools and handles the tooltip messages itself in
 * DefWindowProc. Most wrappers fill a TOOLINFO and send a TTM_ message to this window, where
 * entries of m_tools are copied, found, updated or removed. Relayed mouse and key messages drive
 * OnRelay, which tracks the tool under the pointer in m_hasCurrent, m_curHwnd and m_curId and
 * starts the show timer; WM_TIMER then calls ShowTip or HideTip. ShowTip fetches the text, breaks
 * it into lines, sizes and places the window, and WM_PAINT draws the same lines.
 */
#include "platform/ui/ToolTipCtrl.h"

#include <algorithm>

#include "platform/ui/DC.h"

IMPLEMENT_DYNCREATE(CToolTipCtrl, CWnd)

namespace {

// One more pixel on each side holds the frame, so text starts 5 pixels in and a tip is 10 pixels
// wider and taller than its text.
constexpr int kMargin = 4;  // between the frame and the text

// Presses, releases and key-downs close a tip, and OnRelay keeps it closed while the pointer stays
// on that tool.
bool IsButton(UINT message) {
  switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONUP:
    case WM_NCRBUTTONDOWN:
    case WM_NCRBUTTONUP:
    case WM_NCMBUTTONDOWN:
    case WM_NCMBUTTONUP:
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: return true;
    default: return false;
  }
}

}  // namespace

// The border takes the info text color; only background and text color can be changed later.
CToolTipCtrl::CToolTipCtrl()
    : m_clrBack(::GetSysColor(COLOR_INFOBK)),
      m_clrText(::GetSysColor(COLOR_INFOTEXT)),
      m_clrBorder(::GetSysColor(COLOR_INFOTEXT)) {}

CToolTipCtrl::~CToolTipCtrl() = default;

// A zero-size popup that ShowTip later sizes and shows; the tool-window and topmost styles keep it
// off the taskbar and above other windows.
BOOL CToolTipCtrl::Create(CWnd* pParentWnd, DWORD dwStyle) {
  LPCTSTR cls = AfxRegisterWndClass(0, ::LoadCursor(nullptr, IDC_ARROW));
  return CreateEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, cls, nullptr, WS_POPUP | dwStyle, 0, 0, 0, 0,
                  pParentWnd ? pParentWnd->GetSafeHwnd() : nullptr, nullptr);
}

BOOL CToolTipCtrl::AddTool(CWnd* pWnd, LPCTSTR lpszText, LPCRECT lpRectTool, UINT_PTR nIDTool) {
  if (!pWnd) return FALSE;
  TOOLINFO ti{};
  ti.cbSize = sizeof ti;
  ti.hwnd = pWnd->GetSafeHwnd();
  ti.lpszText = const_cast<LPWSTR>(lpszText);
  // With a rectangle the tool is that area of pWnd, known by nIDTool; without one it is the whole
  // window and its id is the window handle, which DelTool, SetToolRect and UpdateTipText then need
  // as nIDTool.
  if (lpRectTool) {
    ti.rect = *lpRectTool;
    ti.uId = nIDTool;
  } else {
    ti.uFlags = TTF_IDISHWND;
    ti.uId = reinterpret_cast<UINT_PTR>(ti.hwnd);
  }
  return static_cast<BOOL>(SendMessage(TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti)));
}

BOOL CToolTipCtrl::AddTool(CWnd* pWnd, UINT nIDText, LPCRECT lpRectTool, UINT_PTR nIDTool) {
  CString text;
  // A string that loads empty gives a tool that never shows, as ShowTip skips empty text.
  text.LoadString(nIDText);
  return AddTool(pWnd, text, lpRectTool, nIDTool);
}

void CToolTipCtrl::DelTool(CWnd* pWnd, UINT_PTR nIDTool) {
  TOOLINFO ti{};
  ti.hwnd = pWnd ? pWnd->GetSafeHwnd() : nullptr;
  ti.uId = nIDTool;
  // Every tool with this window and id is removed.
  SendMessage(TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
}

void CToolTipCtrl::SetToolRect(CWnd* pWnd, UINT_PTR nIDTool, LPCRECT lpRect) {
  // A null rectangle or an unknown tool changes nothing.
  if (!lpRect) return;
  TOOLINFO ti{};
  ti.hwnd = pWnd ? pWnd->GetSafeHwnd() : nullptr;
  ti.uId = nIDTool;
  ti.rect = *lpRect;
  SendMessage(TTM_NEWTOOLRECTW, 0, reinterpret_cast<LPARAM>(&ti));
}

void CToolTipCtrl::UpdateTipText(LPCTSTR lpszText, CWnd* pWnd, UINT_PTR nIDTool) {
  TOOLINFO ti{};
  ti.hwnd = pWnd ? pWnd->GetSafeHwnd() : nullptr;
  ti.uId = nIDTool;
  ti.lpszText = const_cast<LPWSTR>(lpszText);
  // A tip showing for this tool is sized and drawn again with the new text.
  SendMessage(TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&ti));
}

int CToolTipCtrl::GetToolCount() const {
  return static_cast<int>(const_cast<CToolTipCtrl*>(this)->SendMessage(TTM_GETTOOLCOUNT));
}

void CToolTipCtrl::RelayEvent(LPMSG lpMsg) { SendMessage(TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(lpMsg)); }
void CToolTipCtrl::Pop() { SendMessage(TTM_POP); }
void CToolTipCtrl::Activate(BOOL bActivate) { SendMessage(TTM_ACTIVATE, static_cast<WPARAM>(bActivate)); }

int CToolTipCtrl::SetMaxTipWidth(int iWidth) {
  return static_cast<int>(SendMessage(TTM_SETMAXTIPWIDTH, 0, static_cast<LPARAM>(iWidth)));
}

int CToolTipCtrl::GetMaxTipWidth() const {
  return static_cast<int>(const_cast<CToolTipCtrl*>(this)->SendMessage(TTM_GETMAXTIPWIDTH));
}

// One value sets all three delays: reshow a fifth of it and auto-pop ten times it.
void CToolTipCtrl::SetDelayTime(UINT nDelay) { SetDelayTime(TTDT_AUTOMATIC, static_cast<int>(nDelay)); }

void CToolTipCtrl::SetDelayTime(DWORD dwDuration, int iTime) {
  // Only the low word is kept, read back as signed, so a negative time such as -1 restores that
  // delay's default.
  SendMessage(TTM_SETDELAYTIME, dwDuration, MAKELPARAM(static_cast<WORD>(iTime), 0));
}

int CToolTipCtrl::GetDelayTime(DWORD dwDuration) const {
  return static_cast<int>(const_cast<CToolTipCtrl*>(this)->SendMessage(TTM_GETDELAYTIME, dwDuration));
}

void CToolTipCtrl::SetTipBkColor(COLORREF clr) { m_clrBack = clr; }
void CToolTipCtrl::SetTipTextColor(COLORREF clr) { m_clrText = clr; }

CToolTipCtrl::Tool* CToolTipCtrl::FindTool(HWND hwnd, UINT_PTR id) {
  for (Tool& t : m_tools)
    if (t.info.hwnd == hwnd && t.info.uId == id) return &t;
  return nullptr;
}

CToolTipCtrl::Tool* CToolTipCtrl::ToolAt(const MSG& msg) {
  // The point is the WM_MOUSEMOVE lParam, in client coordinates of msg.hwnd; whole-window tools
  // match anywhere, others only inside their rectangle, the first added winning.
  const CPoint pt(GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam));
  for (Tool& t : m_tools) {
    if (t.info.uFlags & TTF_IDISHWND) {
      if (reinterpret_cast<HWND>(t.info.uId) == msg.hwnd) return &t;
    } else if (t.info.hwnd == msg.hwnd && ::PtInRect(&t.info.rect, pt)) {
      return &t;
    }
  }
  return nullptr;
}

bool CToolTipCtrl::SameTool(const Tool* t) const {
  return t && m_hasCurrent && t->info.hwnd == m_curHwnd && t->info.uId == m_curId;
}

void CToolTipCtrl::OnRelay(const MSG& msg) {
  if (!m_active) return;
  if (msg.message == WM_MOUSEMOVE) {
    Tool* t = ToolAt(msg);
    // Leaving every tool ends the wait or the tip and clears the dismissal, so the next tool
    // starts fresh.
    if (!t) {
      HideTip();
      m_hasCurrent = false;
      m_dismissed = false;
      return;
    }
    if (SameTool(t)) {
      // Still on the same tool: the wait goes on, unless it showed or was closed.
      if (m_shown.IsEmpty() && !m_dismissed && !m_waiting) Wait(m_delay[TTDT_INITIAL]);
      return;
    }
    // Moving straight from a shown tip to another tool waits the reshow delay: with delays set
    // from 500 ms, 100 ms instead of 500.
    const bool wasShown = !m_shown.IsEmpty();
    HideTip();
    m_hasCurrent = true;
    m_curHwnd = t->info.hwnd;
    m_curId = t->info.uId;
    m_dismissed = false;
    Wait(wasShown ? m_delay[TTDT_RESHOW] : m_delay[TTDT_INITIAL]);
  } else if (IsButton(msg.message)) {
    HideTip();
    // A dismissed tip stays closed while the pointer stays on the tool; leaving it, reaching
    // another tool or TTM_POP clears this.
    m_dismissed = true;
  }
}

CString CToolTipCtrl::TextOf(Tool& tool) {
  // Tools with fixed text keep it in Tool::text; only callback tools ask their owner.
  if (tool.info.lpszText != LPSTR_TEXTCALLBACK) return tool.text;
  NMTTDISPINFOW di{};
  di.hdr.hwndFrom = m_hWnd;
  di.hdr.idFrom = tool.info.uId;
  di.hdr.code = TTN_GETDISPINFOW;
  di.uFlags = tool.info.uFlags;
  di.lParam = tool.info.lParam;
  const HWND owner = tool.info.hwnd;
  ::SendMessage(owner, WM_NOTIFY, static_cast<WPARAM>(tool.info.uId), reinterpret_cast<LPARAM>(&di));
  if (di.hinst && di.lpszText && IS_INTRESOURCE(di.lpszText)) {
    CString s;
    s.LoadString(static_cast<UINT>(reinterpret_cast<UINT_PTR>(di.lpszText)));
    return s;
  }
  if (di.lpszText && di.lpszText != LPSTR_TEXTCALLBACK && !IS_INTRESOURCE(di.lpszText)) return CString(di.lpszText);
  // The buffer's last character is forced to zero so an owner that filled it whole cannot make the
  // read run past it.
  di.szText[std::size(di.szText) - 1] = 0;
  return CString(di.szText);
}

std::vector<CString> CToolTipCtrl::Lines(CDC& dc) const {
  std::vector<CString> paragraphs;
  CString text = m_shown;
  text.Remove(L'\r');
  if (m_maxWidth < 0) {
    // Without a maximum width the tip is one line, as line feeds only count
    // in tips that may wrap.
    text.Replace(L"\n", L" ");
    return {text};
  }
  int start = 0;
  for (;;) {
    const int nl = text.Find(L'\n', start);
    paragraphs.push_back(text.Mid(start, (nl < 0 ? text.GetLength() : nl) - start));
    if (nl < 0) break;
    start = nl + 1;
  }
  // Room is the maximum width less the 10 pixels of frame and margins, at least 1: 300 gives 290.
  const int room = std::max(1, m_maxWidth - 2 * (kMargin + 1));
  std::vector<CString> lines;
  for (const CString& para : paragraphs) {
    // A line's own indentation stays in front of its first word, as the
    // lines of a block of code need it; only the blanks where a line is
    // broken go.
    int pos = 0;
    while (pos < para.GetLength() && (para[pos] == L' ' || para[pos] == L'\t')) ++pos;
    CString line = para.Left(pos);
    bool atStart = true;  // nothing but indentation on the line yet
    // The loop also runs when pos equals the length, so the last word is taken and an empty
    // paragraph yields one empty line, keeping a blank line in the tip.
    while (pos <= para.GetLength()) {
      int end = para.Find(L' ', pos);
      if (end < 0) end = para.GetLength();
      const CString word = para.Mid(pos, end - pos);
      const CString candidate = atStart ? line + word : line + L" " + word;
      // A word opening a line is never wrapped, so one wider than the room overflows it.
      if (!atStart && TextWidth(dc, candidate) > room) {
        lines.push_back(line);
        line = word;
      } else {
        line = candidate;
      }
      atStart = line.IsEmpty();
      pos = end + 1;
    }
    lines.push_back(line);
  }
  return lines;
}

int CToolTipCtrl::TextWidth(CDC& dc, const CString& line) {
  // With no tab stops given, this and TabbedTextOut in DrawTip use the same default stops, so
  // measured widths match drawn ones.
  return static_cast<int>(dc.GetTabbedTextExtent(line, 0, nullptr).cx);
}

void CToolTipCtrl::Wait(UINT ms) {
  // Setting the same timer id again replaces a pending wait instead of adding one.
  m_waiting = true;
  SetTimer(kShowTimer, ms, nullptr);
}

void CToolTipCtrl::ShowTip() {
  // The show timer is killed at once, so each wait leads to at most one show.
  KillTimer(kShowTimer);
  m_waiting = false;
  Tool* tool = m_hasCurrent ? FindTool(m_curHwnd, m_curId) : nullptr;
  if (!tool || m_dismissed) return;
  ++m_showCount;
  const CString text = TextOf(*tool);
  if (text.IsEmpty() || !::IsWindow(m_hWnd)) return;
  m_shown = text;
  SetWindowText(text);
  CClientDC dc(this);
  CFont* font = GetFont();
  // The font DrawTip will select is selected here too, so the size fits the drawn text; the old
  // object is restored before dc ends.
  CGdiObject* old = font ? dc.SelectObject(font) : dc.SelectStockObject(DEFAULT_GUI_FONT);
  int width = 0;
  const std::vector<CString> lines = Lines(dc);
  for (const CString& line : lines) width = std::max(width, TextWidth(dc, line));
  TEXTMETRIC tm{};
  dc.GetTextMetrics(&tm);
  dc.SelectObject(old);
  // Two lines of 16-pixel text at most 120 wide give a 130 by 42 tip.
  const CSize size(width + 2 * (kMargin + 1), static_cast<int>(lines.size()) * tm.tmHeight + 2 * (kMargin + 1));
  // Below the pointer, kept on the work area.
  POINT at{};
  ::GetCursorPos(&at);
  // With a 32-pixel cursor the tip starts 21 pixels below the hot spot.
  at.y += ::GetSystemMetrics(SM_CYCURSOR) * 2 / 3;
  RECT work{};
  ::SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
  // The tip is pulled back inside the work area; if it is wider or taller than the area, the max
  // taken last puts its left or top edge on the area's edge.
  at.x = std::max<LONG>(work.left, std::min<LONG>(at.x, work.right - size.cx));
  at.y = std::max<LONG>(work.top, std::min<LONG>(at.y, work.bottom - size.cy));
  SetWindowPos(nullptr, at.x, at.y, size.cx, size.cy, SWP_NOACTIVATE | SWP_SHOWWINDOW | SWP_NOZORDER);
  Invalidate();
  SetTimer(kHideTimer, m_delay[TTDT_AUTOPOP], nullptr);
}

void CToolTipCtrl::HideTip() {
  if (!::IsWindow(m_hWnd)) return;
  KillTimer(kShowTimer);
  KillTimer(kHideTimer);
  m_waiting = false;
  m_shown.Empty();
  if (IsWindowVisible()) ShowWindow(SW_HIDE);
}

void CToolTipCtrl::DrawTip(CDC* pDC, const CRect& rect) {
  pDC->FillSolidRect(&rect, m_clrBack);
  // Equal colors for both sides make a flat one-pixel frame, the +1 in every margin.
  pDC->Draw3dRect(&rect, m_clrBorder, m_clrBorder);
  CFont* font = GetFont();
  CGdiObject* old = font ? pDC->SelectObject(font) : pDC->SelectStockObject(DEFAULT_GUI_FONT);
  pDC->SetBkMode(TRANSPARENT);
  pDC->SetTextColor(m_clrText);
  TEXTMETRIC tm{};
  pDC->GetTextMetrics(&tm);
  int y = rect.top + kMargin + 1;
  for (const CString& line : Lines(*pDC)) {
    const int x = rect.left + kMargin + 1;
    // The tab origin is the text's left edge, so tabs line up within the tip.
    pDC->TabbedTextOut(x, y, line, 0, nullptr, x);
    y += tm.tmHeight;
  }
  pDC->SelectObject(old);
}

LRESULT CToolTipCtrl::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case TTM_ADDTOOLW: {
      const auto* ti = reinterpret_cast<const TOOLINFO*>(lParam);
      if (!ti) return FALSE;
      Tool t;
      t.info = *ti;
      if (ti->lpszText != LPSTR_TEXTCALLBACK) {
        if (ti->hinst && IS_INTRESOURCE(ti->lpszText))
          t.text.LoadString(static_cast<UINT>(reinterpret_cast<UINT_PTR>(ti->lpszText)));
        else t.text = ti->lpszText;
        // The stored info drops the caller's pointer, as the text now lives in t.text; callback
        // tools keep LPSTR_TEXTCALLBACK for TextOf.
        t.info.lpszText = nullptr;
      }
      // No check for an existing window and id: duplicates are kept side by side.
      m_tools.push_back(t);
      return TRUE;
    }
    case TTM_DELTOOLW: {
      const auto* ti = reinterpret_cast<const TOOLINFO*>(lParam);
      if (!ti) return 0;
      // Deleting the current tool hides its tip and forgets it, so no pending timer shows a tool
      // that is gone.
      if (m_hasCurrent && m_curHwnd == ti->hwnd && m_curId == ti->uId) {
        HideTip();
        m_hasCurrent = false;
      }
      std::erase_if(m_tools, [&](const Tool& t) { return t.info.hwnd == ti->hwnd && t.info.uId == ti->uId; });
      return 0;
    }
    case TTM_NEWTOOLRECTW: {
      const auto* ti = reinterpret_cast<const TOOLINFO*>(lParam);
      if (Tool* t = ti ? FindTool(ti->hwnd, ti->uId) : nullptr) t->info.rect = ti->rect;
      return 0;
    }
    case TTM_UPDATETIPTEXTW: {
      const auto* ti = reinterpret_cast<const TOOLINFO*>(lParam);
      Tool* t = ti ? FindTool(ti->hwnd, ti->uId) : nullptr;
      if (!t) return 0;
      t->info.lpszText = ti->lpszText == LPSTR_TEXTCALLBACK ? LPSTR_TEXTCALLBACK : nullptr;
      t->text = ti->lpszText == LPSTR_TEXTCALLBACK ? CString() : CString(ti->lpszText);
      if (!m_shown.IsEmpty() && SameTool(t)) ShowTip();
      return 0;
    }
    case TTM_RELAYEVENT:
      if (lParam) OnRelay(*reinterpret_cast<const MSG*>(lParam));
      return 0;
    case TTM_POP: {
      // An owner with one tool over many places (words, links) pops the tip
      // when the pointer moves to another place: the pointer may rest there
      // without moving again, so the wait for the next tip starts anew.
      const bool resume = m_hasCurrent && (!m_shown.IsEmpty() || m_waiting);
      HideTip();
      m_dismissed = false;
      if (resume) Wait(m_delay[TTDT_INITIAL]);
      else m_hasCurrent = false;
      return 0;
    }
    case TTM_ACTIVATE:
      m_active = wParam != 0;
      if (!m_active) HideTip();
      return 0;
    case TTM_GETTOOLCOUNT: return static_cast<LRESULT>(m_tools.size());
    // Returns the old width; a negative one means the tip never wraps and line feeds become
    // blanks.
    case TTM_SETMAXTIPWIDTH: return std::exchange(m_maxWidth, static_cast<int>(lParam));
    case TTM_GETMAXTIPWIDTH: return m_maxWidth;
    case TTM_SETDELAYTIME: {
      const int t = static_cast<SHORT>(LOWORD(static_cast<DWORD_PTR>(lParam)));
      const UINT initial = t < 0 ? 500u : static_cast<UINT>(t);
      switch (wParam) {
        case TTDT_AUTOMATIC:
          m_delay[TTDT_INITIAL] = initial;
          // From 500 ms: reshow 100 ms, auto-pop 5000 ms.
          m_delay[TTDT_RESHOW] = initial / 5;
          m_delay[TTDT_AUTOPOP] = initial * 10;
          break;
        // Negative values give defaults: 100 ms to reshow, 5000 ms to auto-pop.
        case TTDT_RESHOW: m_delay[TTDT_RESHOW] = t < 0 ? 100u : static_cast<UINT>(t); break;
        case TTDT_AUTOPOP: m_delay[TTDT_AUTOPOP] = t < 0 ? 5000u : static_cast<UINT>(t); break;
        case TTDT_INITIAL: m_delay[TTDT_INITIAL] = initial; break;
        default: break;
      }
      return 0;
    }
    case TTM_GETDELAYTIME: return wParam <= TTDT_INITIAL ? static_cast<LRESULT>(m_delay[wParam]) : 0;
    case WM_TIMER:
      if (wParam == kShowTimer) ShowTip();
      else if (wParam == kHideTimer) HideTip();
      return 0;
    case WM_PAINT: {
      CPaintDC dc(this);
      CRect rect;
      GetClientRect(&rect);
      DrawTip(&dc, rect);
      return 0;
    }
    // No separate erase: DrawTip fills the whole client area itself.
    case WM_ERASEBKGND: return TRUE;
    default: return CWnd::DefWindowProc(message, wParam, lParam);
  }
}
