// The control object: construction, creation and destruction, the text
// messages, the change notification and the values every control shares.
#include "editctrl/TsrEditCtrl.h"

#include <algorithm>

#include "outline/TsrOutlineParser.h"
#include "platform/base/LargePages.h"

IMPLEMENT_DYNAMIC(CTsrEditCtrl, CWnd)

UINT TsrGetEditChangeMessage() {
  static const UINT nMessage = ::RegisterWindowMessage(L"TSRM_ON_EDITCHANGE");
  return nMessage;
}

namespace {
// Registers the message at start-up, as the program did before its
// application object ran; TsrGetEditChangeMessage works before this too.
const UINT g_nEditChangeMessageAtStartup = TsrGetEditChangeMessage();

// The kit's message for changed tooltip settings.
UINT g_nUpdateToolTipsMessage = ::RegisterWindowMessage(L"TSRM_UPDATETOOLTIPS");

// The word delimiters a new control starts with: space, tab, line feed and 26
// punctuation and operator characters.
constexpr wchar_t kDefaultWordDelimiters[] = L" \t\n,./?<>;:\"'{[}]~`%^&*()-+=!";
}  // namespace

BEGIN_MESSAGE_MAP(CTsrEditCtrl, CWnd)
ON_WM_CREATE()
ON_WM_ERASEBKGND()
ON_WM_PAINT()
ON_WM_SETCURSOR()
ON_WM_KEYDOWN()
ON_WM_SIZE()
ON_WM_LBUTTONDOWN()
ON_WM_CHAR()
ON_WM_LBUTTONUP()
ON_WM_MOUSEMOVE()
ON_WM_VSCROLL()
ON_WM_HSCROLL()
ON_WM_MOUSEWHEEL()
ON_WM_LBUTTONDBLCLK()
ON_WM_KILLFOCUS()
ON_WM_SETFOCUS()
ON_WM_RBUTTONDOWN()
ON_WM_TIMER()
ON_WM_CAPTURECHANGED()
ON_WM_SYSCOLORCHANGE()
ON_WM_GETDLGCODE()
ON_WM_NCPAINT()
ON_WM_NCCALCSIZE()
ON_WM_DESTROY()
ON_MESSAGE(WM_SETFONT, OnSetFont)
ON_MESSAGE(WM_GETFONT, OnGetFont)
ON_NOTIFY_EX_RANGE(TTN_GETDISPINFOW, 0, 0xFFFF, OnToolTipGetDispInfo)
ON_MESSAGE(WM_SETTEXT, OnSetText)
ON_MESSAGE(WM_GETTEXT, OnGetText)
ON_WM_STYLECHANGING()
ON_MESSAGE(WM_GETTEXTLENGTH, OnGetTextLength)
ON_REGISTERED_MESSAGE(g_nUpdateToolTipsMessage, OnUpdateToolTips)
ON_MESSAGE(WM_PRINTCLIENT, OnPrintClient)
END_MESSAGE_MAP()

CTsrEditCtrl::CTsrEditCtrl()
    : m_strWordDelimiters(kDefaultWordDelimiters),
      m_strSpecialDelimiters(L";.{}\n"),
      m_strBlankChars(L" \n\t"),
      m_strIntelliSenseChars(L".>:"),
      m_strIndentChars(L" \t"),
      m_strLineContinuationChars(L"\\"),
      m_ptCaret(20, 0),
      m_DropTarget(this) {
  m_ptCaret.x = m_nMarkerMarginWidth;
  m_lstURLPrefixes.AddTail(CString(L"http://"));
  m_lstURLPrefixes.AddTail(CString(L"https://"));
  m_lstURLPrefixes.AddTail(CString(L"ftp://"));
  m_lstURLPrefixes.AddTail(CString(L"mailto:"));
  m_OutlineCache.SetTextSource(&m_strText);
  // The tree reports its changes to the cache from the start, window or not;
  // the owner follows when the window exists.
  m_OutlineRoot.SetOwner(nullptr, &m_OutlineCache);
}

CTsrEditCtrl::~CTsrEditCtrl() {
  // Destroy the window while this object is whole, so its own handlers see
  // WM_DESTROY.
  if (m_hWnd != nullptr) DestroyWindow();
  DeleteHyperlinkFont();
  DeleteAllMarkersNow();
  CTsrEditCtrl::EmptyUndoList();
  delete m_pOutlineParser;
  m_pOutlineParser = nullptr;
}

// ---- text bookkeeping ----------------------------------------------------------------

const LineStartIndex& CTsrEditCtrl::Lines() {
  if (m_lineIndex.TextLength() != m_strText.GetLength()) m_lineIndex.Reset(m_strText.View());
  return m_lineIndex;
}

std::pair<int, int> CTsrEditCtrl::RowsAround(int nFrom, int nTo) {
  const LineStartIndex& lines = Lines();
  const int nLF = lines.NextAtOrAfter(nTo);
  return {lines.PrevBefore(nFrom) + 1, nLF < 0 ? m_strText.GetLength() : nLF};
}

int CTsrEditCtrl::GetLongestRowColumns() {
  if (!m_bRowWidthsKnown) {
    m_rowWidths.Reset(m_strText.View(), m_nTabSize);
    m_bRowWidthsKnown = TRUE;
  }
  return m_rowWidths.Longest();
}

void CTsrEditCtrl::TextInsert(int nPos, const CString& strText) {
  nPos = std::clamp(nPos, 0, m_strText.GetLength());
  std::pair<int, int> rows;
  if (m_bRowWidthsKnown) {
    rows = RowsAround(nPos, nPos);
    m_rowWidths.Forget(m_strText.View(), rows.first, rows.second);
  }
  const bool bInStep = m_lineIndex.TextLength() == m_strText.GetLength();
  m_strText.Insert(nPos, strText.view());
  m_blockScanMarks.OnEdit(nPos, m_strText.Revision());
  m_rowPrefixWidths.OnEdit(nPos);
  m_rowPrefixColumns.OnEdit(nPos);
  if (m_bRowWidthsKnown) m_rowWidths.Count(m_strText.View(), rows.first, rows.second + strText.GetLength());
  if (bInStep) m_lineIndex.OnInsert(nPos, strText.view());
  else m_lineIndex.Reset(m_strText.View());
  // Text inserted above the view keeps the same row at its top.
  if (nPos < m_nTopRowOffset) {
    m_nTopRowOffset += strText.GetLength();
    m_nFirstVisibleRow += CountChar(strText, L'\n');
    if (m_hWnd != nullptr) SetScrollPos(SB_VERT, m_nFirstVisibleRow, FALSE);
  }
  CheckLineIndex();
}

void CTsrEditCtrl::TextDelete(int nPos, int nCount) {
  nPos = std::clamp(nPos, 0, m_strText.GetLength());
  nCount = std::clamp(nCount, 0, m_strText.GetLength() - nPos);
  std::pair<int, int> rows;
  if (m_bRowWidthsKnown) {
    rows = RowsAround(nPos, nPos + nCount);
    m_rowWidths.Forget(m_strText.View(), rows.first, rows.second);
  }
  const bool bInStep = m_lineIndex.TextLength() == m_strText.GetLength();
  m_strText.Delete(nPos, nCount);
  m_blockScanMarks.OnEdit(nPos, m_strText.Revision());
  m_rowPrefixWidths.OnEdit(nPos);
  m_rowPrefixColumns.OnEdit(nPos);
  if (m_bRowWidthsKnown) m_rowWidths.Count(m_strText.View(), rows.first, rows.second - nCount);
  if (bInStep) m_lineIndex.OnDelete(nPos, nCount);
  else m_lineIndex.Reset(m_strText.View());
  CheckLineIndex();
}

void CTsrEditCtrl::TextSetAt(int nPos, wchar_t ch) {
  if (nPos < 0 || nPos >= m_strText.GetLength()) return;
  std::pair<int, int> rows;
  if (m_bRowWidthsKnown) {
    rows = RowsAround(nPos, nPos + 1);
    m_rowWidths.Forget(m_strText.View(), rows.first, rows.second);
  }
  const bool bInStep = m_lineIndex.TextLength() == m_strText.GetLength();
  const wchar_t chOld = m_strText[nPos];
  m_strText.SetAt(nPos, ch);
  m_blockScanMarks.OnEdit(nPos, m_strText.Revision());
  m_rowPrefixWidths.OnEdit(nPos);
  m_rowPrefixColumns.OnEdit(nPos);
  if (m_bRowWidthsKnown) m_rowWidths.Count(m_strText.View(), rows.first, rows.second);
  if (bInStep) m_lineIndex.OnReplace(nPos, chOld, ch);
  else m_lineIndex.Reset(m_strText.View());
  // A line feed made above the view keeps the same row at its top.
  if (nPos < m_nTopRowOffset && (chOld == L'\n') != (ch == L'\n')) {
    m_nFirstVisibleRow += ch == L'\n' ? 1 : -1;
    if (m_hWnd != nullptr) SetScrollPos(SB_VERT, m_nFirstVisibleRow, FALSE);
  }
  CheckLineIndex();
}

void CTsrEditCtrl::TextAssign(const CString& strText) {
  m_strText.Assign(strText.view());
  m_blockScanMarks.Clear(m_strText.Revision());
  m_rowPrefixWidths.Clear();
  m_rowPrefixColumns.Clear();
  m_lineIndex.Reset(m_strText.View());
  // Counted again when next asked for: a new text is often replaced at once.
  m_bRowWidthsKnown = FALSE;
  CheckLineIndex();
}

void CTsrEditCtrl::CheckLineIndex() {
#ifdef TSR_CHECK_STRUCTURES
  m_lineIndex.Check(m_strText.View());
  if (m_bRowWidthsKnown) m_rowWidths.Check(m_strText.View());
#endif
}

// ---- creation and destruction --------------------------------------------------------------

BOOL CTsrEditCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  const CString strClass =
      AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW), reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
  return CWnd::CreateEx(0, strClass, L"", dwStyle, rect, pParentWnd, nID);
}

int CTsrEditCtrl::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  if (CWnd::OnCreate(lpCreateStruct) == -1) return -1;
  m_DropTarget.Register(this);
  CreateToolTip();
  InitControl();
  SetCaret(0, TRUE, TRUE);
  return 0;
}

void CTsrEditCtrl::InitControl() {
  UpdateFontMetrics(nullptr);
  ResetSideBarColors();
  g_nTsrTextFormat = static_cast<CLIPFORMAT>(::RegisterClipboardFormat(L"TSR_TEXT"));

  CString strStart;
  PrepareTextForInsert(strStart);
  InsertText(strStart, m_nCaretOffset, FALSE, TRUE, TRUE, FALSE);

  // The control draws its border itself: the bit leaves the style, and the
  // frame is laid out again around the client area without it.
  m_bOwnBorder = (GetStyle() & WS_BORDER) != 0;
  ModifyStyle(WS_BORDER, WS_VSCROLL | WS_HSCROLL, SWP_FRAMECHANGED);

  m_OutlineRoot.SetOwner(this, &m_OutlineCache);
  m_OutlineCache.SetTextSource(&m_strText);
  // A parser made here needs the built-in block types and the control's
  // delimiters just as much as one supplied beforehand does.
  if (m_pOutlineParser == nullptr) m_pOutlineParser = CreateOutlineParser();
  if (m_pOutlineParser != nullptr) {
    m_pOutlineParser->SetDefaultBlockTypes();
    m_pOutlineParser->m_strDelimiters = m_strWordDelimiters;
  }
}

CTsrOutlineParser* CTsrEditCtrl::CreateOutlineParser() const { return new CTsrOutlineParser; }

void CTsrEditCtrl::OnDestroy() {
  // The list would outlive the control and write into it when it closes.
  CloseIntelliSenseWnd(TRUE);
  DestroyToolTip();
  CWnd::OnDestroy();
}

// ---- window text and dialog messages ---------------------------------------------------------

LRESULT CTsrEditCtrl::OnSetText(WPARAM /*wParam*/, LPARAM lParam) {
  const auto* pszText = reinterpret_cast<LPCTSTR>(lParam);
  CString strText;
  if (pszText != nullptr) tsr::AssignOnLargePages(strText.str(), pszText);
  SetTakenText(std::move(strText), pszText != nullptr);
  return TRUE;
}

void CTsrEditCtrl::SetTakenText(CString strText, BOOL bInsert) {
  m_nCaretOffset = 0;
  m_nRowCount = 0;
  m_nHiddenRowCount = 0;
  m_nSelAnchor = m_nSelEnd = -1;
  // The old view position means nothing in the new text.
  m_nFirstVisibleRow = 0;
  m_nHiddenRowsAbove = 0;
  m_nTopRowOffset = 0;
  if (m_hWnd != nullptr) SetScrollPos(SB_VERT, 0, FALSE);

  TextAssign(CString(L" "));
  UpdateScrollBars();
  const BOOL bWidthChanged = UpdateLineNumbersWidth(nullptr);
  TextAssign(CString());

  if (bInsert) InsertTakenText(std::move(strText), m_nCaretOffset, FALSE, TRUE, FALSE, FALSE);
  EmptyUndoList();
  m_posUndo = nullptr;

  if (bWidthChanged) RecalcLayout();
  SetCaret(0, TRUE, TRUE);
  if (m_hWnd != nullptr) RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

LRESULT CTsrEditCtrl::OnGetText(WPARAM wParam, LPARAM lParam) {
  auto* pBuffer = reinterpret_cast<LPTSTR>(lParam);
  // No room even for the terminating null: nothing may be written.
  if (pBuffer == nullptr || wParam == 0) return 0;
  const size_t n = std::min(static_cast<size_t>(wParam), static_cast<size_t>(m_strText.GetLength()) + 1);
  m_strText.CopyTo(0, static_cast<int>(n - 1), pBuffer);
  pBuffer[n - 1] = L'\0';
  return static_cast<LRESULT>(n);
}

LRESULT CTsrEditCtrl::OnGetTextLength(WPARAM, LPARAM) { return m_strText.GetLength(); }

UINT CTsrEditCtrl::OnGetDlgCode() { return static_cast<UINT>(m_nDlgCode); }

void CTsrEditCtrl::OnSysColorChange() {
  CWnd::OnSysColorChange();
  ResetSideBarColors();
  RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

LRESULT CTsrEditCtrl::OnUpdateToolTips(WPARAM wParam, LPARAM) {
  if ((wParam & 1) != 0) CreateToolTip();
  return 0;
}

BOOL CTsrEditCtrl::PreTranslateMessage(MSG* pMsg) {
  switch (pMsg->message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_MOUSEMOVE:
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
    case WM_NCMBUTTONUP: RelayToolTipEvent(pMsg); break;
    default: break;
  }
  return CWnd::PreTranslateMessage(pMsg);
}

BOOL CTsrEditCtrl::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) {
  CPoint point;
  ::GetCursorPos(&point);
  ScreenToClient(&point);
  if (!m_rectText.PtInRect(point) || IsPointInSelection(point)) return CWnd::OnSetCursor(pWnd, nHitTest, message);

  const CPoint ptMouse = point;
  int nOffset = -1;
  if (m_bHyperlinksOn || m_bReadOnly) nOffset = HitTest(point, TRUE, TRUE);

  if (m_bHyperlinksOn && CWnd::GetCapture() != this) {
    m_nHotHyperlink = (nOffset == -1 || nOffset >= m_strText.GetLength()) ? -1 : FindHyperlinkIndex(nOffset);
    if ((::GetKeyState(VK_CONTROL) & 0x8000) != 0 && m_nHotHyperlink != -1) {
      ::SetCursor(::LoadCursor(nullptr, IDC_HAND));
      return TRUE;
    }
  }
  if (!m_bReadOnly) {
    ::SetCursor(::LoadCursor(nullptr, IDC_IBEAM));
    return TRUE;
  }
  // The point found lies in the row's own coordinates, left of the view by
  // the columns scrolled past.
  const int nFoundX = point.x - m_nFirstVisibleColumn * m_nMaxCharWidth;
  if (std::abs(nFoundX - ptMouse.x) <= m_nMaxCharWidth && std::abs(point.y - ptMouse.y) <= m_nLineHeight) {
    ::SetCursor(::LoadCursor(nullptr, IDC_IBEAM));
    return TRUE;
  }
  return CWnd::OnSetCursor(pWnd, nHitTest, message);
}

// ---- change notification and small operations ---------------------------------------------

void CTsrEditCtrl::NotifyTextChanged(int /*nOffset*/, const CString& /*strText*/, BOOL /*bInserted*/) {
  if (m_hWnd == nullptr) return;
  if (CWnd* pParent = GetParent()) pParent->SendMessage(TsrGetEditChangeMessage(), 0, 0);
}

wchar_t CTsrEditCtrl::GetCharAt(int nOffset, BOOL bCheckRange) const {
  if (bCheckRange && (nOffset < 0 || nOffset >= m_strText.GetLength())) return 0;
  return m_strText[nOffset];
}

void CTsrEditCtrl::SetOutlineMargin(BOOL bShow, int nWidth) {
  m_bOutlineMarginShown = bShow;
  m_nOutlineMarginWidth = nWidth;
  RecalcLayout();
  SetCaret(m_nCaretOffset, TRUE, FALSE);
  if (m_hWnd != nullptr) RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}
