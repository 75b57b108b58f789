// Hyperlinks and tooltips: links found in the painted words, opened with
// Ctrl and a click through the desktop's opener; the tooltip control of the
// window and the text it asks for.
#include <utility>

#include "editctrl/TsrEditCtrl.h"
#include "platform/base/Launch.h"
#include "platform/framework/WinApp.h"
#include "platform/kit/ToolTipManager.h"
#include "platform/ui/LaunchWatch.h"

namespace {

// The tooltip keeps a pointer to the text it is handed and reads it after the
// notification has returned, so the text lives here, shared by every control
// of the one user-interface thread.
CString& SharedTipText() {
  static CString text;
  return text;
}

// Wide enough that only the text's own line feeds break a link's or a
// block's tip.
constexpr int kUnlimitedTipWidth = 32767;

bool IsLinkEnd(wchar_t ch) { return ch == L'"' || ch == L'<' || ch == L'>'; }

}  // namespace

// ---- links ------------------------------------------------------------------------------

BOOL CTsrEditCtrl::FindHyperlinks(int nStart, int nEnd, CString& strLink, int& nLinkOffset) {
  if (nStart < 0 || nEnd > m_strText.GetLength() || nStart >= nEnd) return FALSE;
  const CString strWord = m_strText.Mid(nStart, nEnd - nStart);
  const int nWordLength = strWord.GetLength();
  auto isDelimiter = [this](wchar_t ch) { return m_strWordDelimiters.Find(ch) >= 0; };

  int nBest = -1;
  int nBestPrefixLength = 0;
  for (POSITION pos = m_lstURLPrefixes.GetHeadPosition(); pos != nullptr;) {
    const CString& strPrefix = m_lstURLPrefixes.GetNext(pos);
    // An empty prefix would make every word a link of no characters.
    if (strPrefix.IsEmpty()) continue;
    for (int nAt = strWord.Find(strPrefix); nAt >= 0; nAt = strWord.Find(strPrefix, nAt + 1)) {
      // "xhttp://" is a word that merely contains the prefix.
      if (nAt > 0 && !isDelimiter(strWord[nAt - 1])) continue;
      // Strictly earlier only: at the same place the earlier prefix of the list stays.
      if (nBest < 0 || nAt < nBest) {
        nBest = nAt;
        nBestPrefixLength = strPrefix.GetLength();
      }
      break;
    }
  }
  if (nBest < 0 || nBest >= nWordLength) return FALSE;

  // No address holds a double quote or an angle bracket unescaped: one ends
  // the link, as in <a href="http://x/">, "http://x/"|more or <http://x/>.
  const int nPrefixEnd = nBest + nBestPrefixLength;
  int nLinkEnd = nPrefixEnd;
  while (nLinkEnd < nWordLength && !IsLinkEnd(strWord[nLinkEnd])) ++nLinkEnd;
  // Punctuation that closes a sentence or a bracket around the link is not
  // part of it; delimiters inside it are.
  while (nLinkEnd > nPrefixEnd && isDelimiter(strWord[nLinkEnd - 1])) --nLinkEnd;
  strLink = strWord.Mid(nBest, nLinkEnd - nBest);
  nLinkOffset = nStart + nBest;
  return TRUE;
}

void CTsrEditCtrl::AddVisibleHyperlink(const CString& strLink, int nOffset) {
  TSR_EDIT_HYPERLINK_DEF link;
  link.m_strLink = strLink;
  link.m_nOffset = nOffset;
  m_arrVisibleHyperlinks.Add(link);
}

void CTsrEditCtrl::ClearVisibleHyperlinks() { m_arrVisibleHyperlinks.RemoveAll(); }

int CTsrEditCtrl::FindHyperlinkIndex(int nOffset) const {
  for (INT_PTR i = 0; i < m_arrVisibleHyperlinks.GetSize(); ++i) {
    const TSR_EDIT_HYPERLINK_DEF& link = m_arrVisibleHyperlinks[i];
    if (link.m_nOffset <= nOffset && nOffset <= link.m_nOffset + link.m_strLink.GetLength()) return static_cast<int>(i);
  }
  return -1;
}

void CTsrEditCtrl::OpenHyperlink(int nOffset, const CString& strLink) {
  ::ReleaseCapture();
  tsr::LaunchResult result;
  {
    CWaitCursor wait;
    // The opener gets the link as its one argument, never a command line, so
    // quotes, semicolons or "$(...)" in a link run nothing. Whether the
    // desktop has a program for the link is known only once it has ended;
    // the control may be gone by then.
    result = tsr::LaunchWatched(tsr::ShellOpenRequest(strLink), [strLink](int nExitCode) {
      CString strProblem;
      strProblem.Format(L"The link %s could not be opened: %s.", strLink.GetString(),
                        tsr::ShellOpenProblem(nExitCode).GetString());
      AfxMessageBox(strProblem, MB_ICONERROR);
    });
  }
  m_nHotHyperlink = -1;
  RedrawRow(nOffset);
  if (result.status == tsr::LaunchResult::NotFound)
    AfxMessageBox(L"The link could not be opened: the program xdg-open is not installed.", MB_ICONERROR);
}

void CTsrEditCtrl::SetHyperlinkColor(BOOL bHighlight, COLORREF clrLink) {
  m_bHyperlinkHighlight = bHighlight;
  m_clrHyperlink = clrLink;
  m_clrHyperlinkLight = LightenColor(clrLink);
}

BOOL CTsrEditCtrl::GetHyperlinkToolTip(CString& strTip) {
  if (!m_bHyperlinksOn || m_nHotHyperlink < 0 || m_nHotHyperlink >= m_arrVisibleHyperlinks.GetSize()) {
    strTip.Empty();
    return FALSE;
  }
  const TSR_EDIT_HYPERLINK_DEF& link = m_arrVisibleHyperlinks[m_nHotHyperlink];
  strTip.Format(L"%s\nCTRL + click to follow link", link.m_strLink.GetString());
  return OnGetHyperlinkTooltip(link.m_nOffset, strTip);
}

// ---- the tooltip --------------------------------------------------------------------------

void CTsrEditCtrl::CreateToolTip() {
  if (!CTsrTooltipManager::CreateToolTip(m_pToolTip, this, TSR_TOOLTIP_TYPE_EDIT) || m_pToolTip == nullptr) return;
  if (m_pToolTip->GetSafeHwnd() == nullptr) return;
  CRect rectClient;
  GetClientRect(&rectClient);
  m_pToolTip->AddTool(this, LPSTR_TEXTCALLBACK, &rectClient, static_cast<UINT_PTR>(GetDlgCtrlID()));
}

void CTsrEditCtrl::DestroyToolTip() { CTsrTooltipManager::DeleteToolTip(m_pToolTip); }

void CTsrEditCtrl::RelayToolTipEvent(MSG* pMsg) {
  if (m_pToolTip != nullptr && m_pToolTip->GetSafeHwnd() != nullptr) m_pToolTip->RelayEvent(pMsg);
}

void CTsrEditCtrl::SetToolTipRect(int cx, int cy) {
  if (m_pToolTip == nullptr || m_pToolTip->GetSafeHwnd() == nullptr) return;
  const CRect rect(0, 0, cx, cy);
  m_pToolTip->SetToolRect(this, static_cast<UINT_PTR>(GetDlgCtrlID()), &rect);
}

void CTsrEditCtrl::PopToolTip() {
  if (m_pToolTip != nullptr && m_pToolTip->GetSafeHwnd() != nullptr) m_pToolTip->SendMessage(TTM_POP);
  SharedTipText().Empty();
  m_bTipDismissed = TRUE;
}

void CTsrEditCtrl::HideToolTip() {
  if (m_bToolTipsOn) PopToolTip();
}

BOOL CTsrEditCtrl::OnToolTipGetDispInfo(UINT /*id*/, NMHDR* pNMHDR, LRESULT* pResult) {
  if (!m_bToolTipsOn) return FALSE;

  CPoint point;
  ::GetCursorPos(&point);
  ScreenToClient(&point);

  CString strTip;
  BOOL bLinkOrBlock = FALSE;
  if (m_bHyperlinksOn && GetHyperlinkToolTip(strTip) && !strTip.IsEmpty()) {
    bLinkOrBlock = TRUE;
  } else if (m_bOutlining && GetCollapsedTextAtPoint(point, strTip, TRUE) && !strTip.IsEmpty()) {
    bLinkOrBlock = TRUE;
  } else if (!GetWordAtPoint(point, strTip)) {
    strTip.Empty();
  }

  if (m_pToolTip != nullptr && m_pToolTip->GetSafeHwnd() != nullptr) {
    if (bLinkOrBlock) m_pToolTip->SetMaxTipWidth(kUnlimitedTipWidth);
    else if (m_nMaxTipWidth != -1) m_pToolTip->SetMaxTipWidth(m_nMaxTipWidth);
  }

  if (strTip.IsEmpty()) {
    PopToolTip();
    return FALSE;
  }
  if (!OnGetTipText(strTip)) return FALSE;
  // A tip closed by a key or a scroll stays closed while the mouse rests on
  // the same place.
  if (m_bTipDismissed && strTip == m_strTipText) return FALSE;

  CString& strShared = SharedTipText();
  strShared = strTip;
  auto* pDispInfo = reinterpret_cast<NMTTDISPINFOW*>(pNMHDR);
  pDispInfo->lpszText = const_cast<LPWSTR>(strShared.GetString());
  m_bTipDismissed = FALSE;
  m_strTipText = std::move(strTip);
  if (pResult != nullptr) *pResult = 0;
  return TRUE;
}
