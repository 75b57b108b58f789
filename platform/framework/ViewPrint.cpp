// A view's print command and its print preview, and the application's
// print set-up. The view draws its pages
// through its printing operations onto drawn pages; those then go to the
// printer (or a PDF file) or into the preview window, so that what the
// preview shows is what prints.
#include <algorithm>
#include <memory>

#include "platform/framework/AfxRes.h"
#include "platform/framework/CommonDialogs.h"
#include "platform/framework/Document.h"
#include "platform/framework/PrintInfo.h"
#include "platform/framework/View.h"
#include "platform/framework/WinApp.h"

namespace {

// What the view's print dialog offers: all pages or a range, copies; there
// is no selection to print.
constexpr DWORD kPrintFlags = PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOSELECTION;

CString JobTitle(const CView* view) {
  if (CDocument* doc = view->GetDocument(); doc && !doc->GetTitle().IsEmpty()) return doc->GetTitle();
  CString text;
  view->GetWindowText(text);
  return text;
}

// Asks the view for its pages, from the first one asked for, until the view
// says the last one is done or the range ends. Page counts beyond what the
// dialog can name are not asked for.
std::shared_ptr<tsr::PrintedPages> DrawPages(CView* view, CPrintInfo& info, const tsr::PrintTarget& target) {
  auto pages = std::make_shared<tsr::PrintedPages>(target.paperPoints, target.dpi);
  CDC* attributes = pages->AttributeDC();
  if (!attributes) return nullptr;
  info.m_rectDraw = pages->PageRect();
  info.m_bContinuePrinting = TRUE;
  pages->SetFirstPage(info.GetFromPage());
  view->OnBeginPrinting(attributes, &info);
  const UINT last = std::min<UINT>(info.GetToPage(), 0xFFFF);
  for (info.m_nCurPage = info.GetFromPage(); info.m_nCurPage <= last; ++info.m_nCurPage) {
    CDC* dc = pages->StartPage();
    if (!dc) break;
    view->OnPrepareDC(dc, &info);
    if (!info.m_bContinuePrinting) {
      pages->AbandonPage();
      break;
    }
    info.m_rectDraw = pages->PageRect();
    view->OnPrint(dc, &info);
    // A view that finds the page past its end says so by ending before it:
    // the page is none of the document's.
    if (info.m_nCurPage > info.GetMaxPage()) {
      pages->AbandonPage();
      break;
    }
    pages->EndPage();
    if (!info.m_bContinuePrinting) break;
  }
  view->OnEndPrinting(attributes, &info);
  return pages;
}

}  // namespace

BOOL CView::DoPreparePrinting(CPrintInfo* pInfo) {
  CPrintDialog* dlg = pInfo ? pInfo->m_pPD : nullptr;
  if (!dlg) return FALSE;
  dlg->m_pd.nMinPage = static_cast<WORD>(std::min<UINT>(pInfo->GetMinPage(), 0xFFFF));
  dlg->m_pd.nMaxPage = static_cast<WORD>(std::min<UINT>(pInfo->GetMaxPage(), 0xFFFF));
  // The preview shows the pages on the paper chosen last, asking nobody; a
  // direct print goes to the default printer, and asks only when there is
  // none.
  if (!pInfo->m_bPreview) {
    bool chosen = pInfo->m_bDirect && dlg->GetDefaults();
    if (!chosen) chosen = dlg->DoModal() == IDOK;
    if (!chosen) return FALSE;
  }
  if (dlg->PrintRange()) {
    pInfo->m_nFromPage = static_cast<UINT>(std::max(1, dlg->GetFromPage()));
    pInfo->m_nToPage = static_cast<UINT>(std::max(dlg->GetFromPage(), dlg->GetToPage()));
  }
  return TRUE;
}

void CView::OnFilePrint() {
  CPrintDialog dlg(FALSE, kPrintFlags, this);
  CPrintInfo info;
  info.m_pPD = &dlg;
  const MSG* msg = GetCurrentMessage();
  info.m_bDirect = msg && msg->message == WM_COMMAND && LOWORD(msg->wParam) == ID_FILE_PRINT_DIRECT;
  if (!OnPreparePrinting(&info)) return;
  const std::shared_ptr<tsr::PrintedPages> pages = DrawPages(this, info, dlg.Target());
  if (pages && pages->PageCount() == 0) {
    // A range that starts past the document's end.
    CString strText;
    if (info.GetMaxPage() < info.GetFromPage())
      strText.Format(L"There is nothing to print from page %u on: the document has %u page%s.", info.GetFromPage(),
                     info.GetMaxPage(), info.GetMaxPage() == 1 ? L"" : L"s");
    else strText = L"There is nothing to print in the pages chosen.";
    AfxMessageBox(strText, MB_OK | MB_ICONINFORMATION);
    return;
  }
  if (!pages || !tsr::GetBackend().PrintPages(dlg.Target(), *pages, JobTitle(this)))
    AfxMessageBox(AFX_IDP_FAILED_TO_PRINT);
}

void CView::OnFilePrintPreview() {
  CPrintDialog dlg(FALSE, kPrintFlags, this);
  CPrintInfo info;
  info.m_pPD = &dlg;
  info.m_bPreview = TRUE;
  if (!OnPreparePrinting(&info)) return;
  std::shared_ptr<tsr::PrintedPages> pages = DrawPages(this, info, dlg.Target());
  if (!pages) return;
  // The preview's Print button is the view's print command, while the view
  // is still there.
  const HWND view = m_hWnd;
  tsr::GetBackend().ShowPrintPreview(tsr::TopLevelOf(m_hWnd), std::move(pages), JobTitle(this), [view] {
    if (::IsWindow(view) && DYNAMIC_DOWNCAST(CView, CWnd::FromHandlePermanent(view)))
      ::SendMessage(view, WM_COMMAND, ID_FILE_PRINT, 0);
  });
}

void CWinApp::OnFilePrintSetup() {
  CPrintDialog dlg(TRUE, PD_ALLPAGES, m_pMainWnd);
  dlg.DoModal();
}
