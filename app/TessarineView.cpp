/*
 * Sets up and serves one document's edit view: creation installs the editor's own control, its
 * margins, the editor font, the IntelliSense images and the caret-position format, and the initial
 * update then colours the control by the document path's extension. Each command routing copies
 * the control's modified state into the document and its title mark. The find-box helpers share
 * their text with the rest of the editor through g_strEditLastFindText. The undo helpers turn the
 * control's lists of undo and redo types into names, and replay a chosen number of steps.
 */
#include "app/TessarineView.h"

#include <cwchar>

#include "app/CustomEditCtrl.h"
#include "app/MainFrm.h"
#include "app/TessarineDoc.h"
#include "app/Resource.h"
#include "app/SettingsDlg.h"
#include "app/TessarineApp.h"
#include "app/UndoButton.h"
#include "platform/base/Resources.h"
#include "platform/framework/Framework.h"
#include "platform/ui/DC.h"

IMPLEMENT_DYNCREATE(CTessarineView, CTsrEditView)

namespace {

// Null when the running application is not a CTessarineApp; callers then keep their defaults.
CTessarineApp* TheApp() { return dynamic_cast<CTessarineApp*>(AfxGetApp()); }

// The text starts empty, so an ID that fails to load gives an empty string.
CString LoadResourceString(UINT nID) {
  CString text;
  text.LoadString(nID);
  return text;
}

}  // namespace

// Frees the GDI objects the control was handed: the image list and the editor font.
CTessarineView::~CTessarineView() {
  m_ilIntelliSense.DeleteImageList();
  m_fontEdit.DeleteObject();
}

CCustomEditCtrl* CTessarineView::GetCustomEdit() const { return dynamic_cast<CCustomEditCtrl*>(GetEditCtrl()); }

// GetCustomEdit's cast succeeds for a control created here, because the control is the editor's
// own class.
CTsrEditCtrl* CTessarineView::CreateEdit() {
  m_pEdit = new CCustomEditCtrl;
  return m_pEdit;
}

BOOL CTessarineView::PreCreateWindow(CREATESTRUCT& cs) { return CTsrEditView::PreCreateWindow(cs); }

void CTessarineView::OnDraw(CDC* /*pDC*/) {}

// The position format is loaded here so that OnUpdatePositionIndicator has it before the first
// idle update.
int CTessarineView::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  if (CTsrEditView::OnCreate(lpCreateStruct) == -1) return -1;
  m_strPositionFormat = LoadResourceString(ID_INDICATOR_POSITION);
  ApplyFontSettings();
  LoadIntelliSenseImages();
  if (CTsrEditCtrl* pEdit = GetEditCtrl()) {
    pEdit->EnableOutlining(TRUE);
    pEdit->SetAutoOutlining(TRUE);
    pEdit->SetOutlineMargin(TRUE, 20);
    pEdit->SetLineNumbersMargin(TRUE, 30);
    pEdit->SetOutlineOnTheFly(FALSE);
  }
  InitFindTextFromCombo();
  // The document's flag starts from the control's state rather than from whatever the base
  // creation left.
  if (CDocument* pDoc = GetDocument(); pDoc && GetEditCtrl()) pDoc->SetModifiedFlag(GetEditCtrl()->IsModified());
  ModifyStyle(0, WS_VISIBLE);
  return 0;
}

void CTessarineView::OnInitialUpdate() {
  // The control is fetched before the base update runs and is used after it.
  CTsrEditCtrl* pEdit = GetEditCtrl();
  CTsrEditView::OnInitialUpdate();
  LoadLanguage();
  // Only an untitled document (empty path) is synced here.
  if (CDocument* pDoc = GetDocument(); pDoc && pEdit && pDoc->GetPathName().IsEmpty()) {
    pDoc->SetModifiedFlag(pEdit->IsModified());
    if (auto* pTsrDoc = DYNAMIC_DOWNCAST(CTessarineDoc, pDoc)) pTsrDoc->UpdateModifiedMark();
  }
  if (pEdit) {
    pEdit->EnableHyperlinks(TRUE);
    pEdit->SetHyperlinkColor(TRUE, RGB(0, 0, 255));
  }
}

BOOL CTessarineView::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  // Every routing, the idle updates included, keeps the document's flag (and
  // so the title's mark) in step with the control.
  CDocument* pDoc = GetDocument();
  CTsrEditCtrl* pEdit = GetEditCtrl();
  // Until the control's window exists, the control is not asked whether it is modified.
  if (pDoc && pEdit && pEdit->GetSafeHwnd()) {
    pDoc->SetModifiedFlag(pEdit->IsModified());
    if (auto* pTsrDoc = DYNAMIC_DOWNCAST(CTessarineDoc, pDoc)) pTsrDoc->UpdateModifiedMark();
  }
  return CTsrEditView::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

void CTessarineView::OnTextNotFound(LPCTSTR lpszFind) {
  CString text;
  // A null find text is formatted as an empty string.
  text.Format(LoadResourceString(IDS_TEXT_NOT_FOUND), lpszFind ? lpszFind : L"");
  MessageBox(text, nullptr, MB_OK);
}

// ---- language ---------------------------------------------------------------------------------------

void CTessarineView::LoadLanguage() {
  CTsrEditCtrl* pEdit = GetEditCtrl();
  CTessarineApp* pApp = TheApp();
  CDocument* pDoc = GetDocument();
  // Without a live control window nothing changes, and m_nLanguageId keeps its old value.
  if (!pEdit || !pEdit->GetSafeHwnd()) return;

  // The text after the path's last dot, folders and all: a dotted folder
  // above a file without one names no extension the table knows.
  CString strResource;
  // For "C:\Work\Page.HTML" the lowercased path's last dot gives "html", which is looked up. A
  // path with no dot leaves strResource empty, and an extension not in the table empties it.
  if (pDoc && pApp) {
    CString strPath = pDoc->GetPathName();
    strPath.MakeLower();
    const int nDot = strPath.ReverseFind(L'.');
    if (nDot >= 0 && !pApp->m_LanguageManager.m_mapExtensions.Lookup(strPath.Mid(nDot + 1), strResource))
      strResource.Empty();
  }
  if (!strResource.IsEmpty()) {
    const CString strDefinition = tsr::LoadUtf16Resource(strResource, RT_RCDATA);
    // A definition that loads empty counts as no language, so the id below becomes LANGUAGE_NONE.
    if (strDefinition.IsEmpty()) strResource.Empty();
    else pEdit->LoadXMLSettingsFromBuffer(strDefinition);
  }
  // Without the application there is no manager to ask, so the id is LANGUAGE_NONE.
  m_nLanguageId = strResource.IsEmpty() || !pApp ? LANGUAGE_NONE : pApp->m_LanguageManager.GetLanguageId(strResource);

  // A language applied again starts from a new control's switches: a view
  // that was HTML or XML and now holds a script colours no tags, and one
  // that was HTML gets its outlining back.
  auto* pCustom = dynamic_cast<CCustomEditCtrl*>(pEdit);
  if (pCustom) {
    pCustom->m_bMarkupColoring = FALSE;
    pCustom->m_bScriptElements = FALSE;
    pCustom->SetXmlOutlineMode(FALSE);
  }
  if (!pEdit->IsOutliningEnabled()) pEdit->EnableOutlining(TRUE);
  switch (m_nLanguageId) {
    case LANGUAGE_HTML:
      if (pCustom) {
        pCustom->m_bMarkupColoring = TRUE;
        pCustom->m_bScriptElements = TRUE;
        pCustom->SetXmlOutlineMode(TRUE);
      }
      // HTML turns outlining off altogether, after the three markup switches are on.
      pEdit->EnableOutlining(FALSE);
      pEdit->SetOutlineOnTheFly(FALSE);
      pEdit->SetAutoOutlining(FALSE);
      break;

    case LANGUAGE_XML:
      if (pCustom) {
        pCustom->m_bMarkupColoring = TRUE;
        pCustom->SetXmlOutlineMode(TRUE);
      }
      pEdit->SetOutlineOnTheFly(TRUE);
      pEdit->SetAutoOutlining(TRUE);
      pEdit->UpdateOutliningRange(-1, -1);
      break;
    // Every language other than HTML and XML, LANGUAGE_NONE included, comes here: IntelliSense
    // goes off, and the breakpoints and their margin are removed.
    default:

      pEdit->SetIntelliSenseEnabled(FALSE);
      if (pCustom) {
        pCustom->EnableMarginBreakpoints(FALSE);
        pCustom->RemoveAllBreakpoints();
      }
      pEdit->SetOutlineOnTheFly(TRUE);
      pEdit->SetAutoOutlining(TRUE);
      pEdit->UpdateOutliningRange(-1, -1);
      break;
  }
}

void CTessarineView::ClearLanguage() {
  if (CTsrEditCtrl* pEdit = GetEditCtrl()) pEdit->RemoveXMLSettings();
  if (CCustomEditCtrl* pCustom = GetCustomEdit()) pCustom->EnableMarginBreakpoints(FALSE);
}

// ---- font and images --------------------------------------------------------------------------------

void CTessarineView::ApplyFontSettings() {
  CTessarineApp* pApp = TheApp();
  // These defaults stand when there is no application to read settings from.
  CString strName = TSR_DEFAULT_FONT_NAME;
  CString strSize = TSR_DEFAULT_FONT_SIZE;
  if (pApp) {
    strName = pApp->GetSettingString(L"Font", L"Name", TSR_DEFAULT_FONT_NAME);
    strSize = pApp->GetSettingString(L"Font", L"Size", TSR_DEFAULT_FONT_SIZE);
  }
  // A size no font can have (left by hand in the settings) reads as the default.
  int nPoints = 0;
  if (!CSettingsDlg::ParseFontSize(strSize, nPoints)) CSettingsDlg::ParseFontSize(TSR_DEFAULT_FONT_SIZE, nPoints);

  // Everything but the face and the size comes from the window's default font.
  LOGFONT lf{};
  // 96 pixels per inch is used while the view has no window to measure.
  int nPixelsPerInch = 96;
  if (GetSafeHwnd()) {
    CClientDC dc(this);
    // Selecting the stock font returns the font that was in the DC. That font is put back at once,
    // and its description is read.
    HGDIOBJ hDefault = dc.SelectObject(::GetStockObject(DEFAULT_GUI_FONT));
    dc.SelectObject(hDefault);
    if (CFont* pDefault = CFont::FromHandle(static_cast<HFONT>(hDefault))) pDefault->GetLogFont(&lf);
    nPixelsPerInch = dc.GetDeviceCaps(LOGPIXELSY);
  }
  // A face name longer than the description holds is cut to fit.
  std::wcsncpy(lf.lfFaceName, strName, LF_FACESIZE - 1);
  // wcsncpy writes no terminator when the name fills the count, so the last slot is set here.
  lf.lfFaceName[LF_FACESIZE - 1] = L'\0';
  // Ten points at 96 pixels per inch gives -(10*96/72) = -13 after integer division. The negative
  // height asks GDI for that character height.
  lf.lfHeight = FontHeight(nPoints, nPixelsPerInch);
  lf.lfWidth = 0;
  lf.lfEscapement = 0;
  lf.lfOrientation = 0;
  lf.lfWeight = FW_NORMAL;
  lf.lfItalic = FALSE;
  lf.lfUnderline = FALSE;
  lf.lfStrikeOut = FALSE;

  // The control keeps the handle: the old font goes only once it has the new one.
  CFont font;
  if (!font.CreateFontIndirect(&lf)) return;
  if (CTsrEditCtrl* pEdit = GetEditCtrl(); pEdit && pEdit->GetSafeHwnd()) pEdit->SetFont(&font, TRUE);
  m_fontEdit.DeleteObject();
  // The handle moves into m_fontEdit, which lives as long as the view. Otherwise the local CFont
  // would delete it while the control still draws with it.
  m_fontEdit.Attach(font.Detach());
}

void CTessarineView::LoadIntelliSenseImages() {
  // A second call replaces the list rather than adding to it.
  if (m_ilIntelliSense.GetSafeHandle()) m_ilIntelliSense.DeleteImageList();
  CBitmap bitmap;
  if (!bitmap.LoadBitmap(IDB_INTELLISENSE)) return;
  BITMAP bm{};
  bitmap.GetBitmap(&bm);
  // Depths not listed below fall back to 4 bits per pixel.
  UINT nDepth = ILC_COLOR4;
  switch (bm.bmBitsPixel) {
    case 8: nDepth = ILC_COLOR8; break;
    case 16: nDepth = ILC_COLOR16; break;
    case 24: nDepth = ILC_COLOR24; break;
    case 32: nDepth = ILC_COLOR32; break;
    default: break;
  }
  // Each image is 16 pixels wide and as tall as the strip, so a strip 160 pixels wide yields 10
  // images. White pixels become transparent through the mask.
  if (!m_ilIntelliSense.Create(16, bm.bmHeight, ILC_MASK | nDepth, 0, 0)) return;
  m_ilIntelliSense.Add(&bitmap, RGB(255, 255, 255));
  if (CTsrEditCtrl* pEdit = GetEditCtrl()) pEdit->SetIntelliSenseImageList(&m_ilIntelliSense);
}

// ---- find box ---------------------------------------------------------------------------------------

void CTessarineView::InitFindTextFromCombo() {
  auto* pFrame = DYNAMIC_DOWNCAST(CMainFrame, AfxGetMainWnd());
  CTsrRibbonComboBox* pCombo = pFrame ? pFrame->GetFindCombo() : nullptr;
  // An empty or missing find box leaves the shared find text as it was.
  if (!pCombo || pCombo->GetCount() == 0) return;
  pCombo->SelectItem(0);
  const CString strText = pCombo->GetEditText();
  // An empty first item does not overwrite the last find text.
  if (!strText.IsEmpty()) g_strEditLastFindText = strText;
}

// The text is removed from the list before it is inserted at index 0, so it appears once. For a
// list "b", "a" and the text "a", the list becomes "a", "b".
void CTessarineView::TakeFindComboText(CTsrRibbonComboBox* pCombo, CString& strFindText) {
  if (!pCombo) return;
  strFindText = pCombo->GetEditText();
  if (strFindText.IsEmpty()) return;
  const CString strText = strFindText;
  const int nOld = pCombo->FindItem(strText);
  if (nOld >= 0) pCombo->DeleteItem(nOld);
  pCombo->InsertItem(0, strText);
  pCombo->SelectItem(0);
  pCombo->SelectItemByText(strText);
}

// ---- position pane ----------------------------------------------------------------------------------

void CTessarineView::OnUpdatePositionIndicator(CCmdUI* pCmdUI) {
  CTsrEditCtrl* pEdit = GetEditCtrl();
  if (!pEdit || !pEdit->GetSafeHwnd()) return;
  CString text;
  // The control counts rows and columns from 0 and the pane counts from 1, so row 0, column 4
  // shows as 1 and 5. The format takes the row first.
  text.Format(m_strPositionFormat, pEdit->GetCurRow() + 1, pEdit->GetCurColumn() + 1);
  pCmdUI->SetText(text);
  pCmdUI->Enable(TRUE);
}

// ---- undo names -------------------------------------------------------------------------------------

BOOL CTessarineView::GetUndoActionName(DWORD dwUndoType, CString& strName) {
  UINT nID = 0;
  // The low byte is masked off, so 0x102 names typing. A type of 0 with any low byte names
  // IDS_UNDO_CUTIN, and combined bits such as 0x300 return FALSE.
  switch (dwUndoType & ~0xFFu) {
    case 0: nID = IDS_UNDO_CUTIN; break;
    case 0x100: nID = IDS_UNDO_TYPING; break;
    case 0x200: nID = IDS_UNDO_CUT; break;
    case 0x400: nID = IDS_UNDO_PASTE; break;
    case 0x800: nID = IDS_UNDO_DELETE; break;
    case 0x1000: nID = IDS_UNDO_BACKSPACE; break;
    case 0x2000: nID = IDS_UNDO_DRAGDROP; break;
    case 0x4000: nID = IDS_UNDO_ENTER; break;
    case 0x8000: nID = IDS_UNDO_INDENT; break;
    case 0x10000: nID = IDS_UNDO_UNINDENT; break;
    case 0x20000: nID = IDS_UNDO_TAB; break;
    case 0x40000: nID = IDS_UNDO_REPLACE; break;
    default: return FALSE;
  }
  strName = LoadResourceString(nID);
  return TRUE;
}

void CTessarineView::FillUndoActionList(CStringList& lstActions, BOOL bUndo) {
  CDWordArray arrTypes;
  if (CTsrEditCtrl* pEdit = GetEditCtrl()) {
    if (bUndo) pEdit->GetUndoActionTypes(arrTypes);
    else pEdit->GetRedoActionTypes(arrTypes);
  }
  lstActions.RemoveAll();
  // Walking from the end and adding each name at the head keeps the array's order, so [A, B, C]
  // yields A, B, C.
  for (INT_PTR i = arrTypes.GetSize() - 1; i >= 0; --i) {
    CString strName;
    if (!GetUndoActionName(arrTypes[i], strName)) strName = LoadResourceString(IDS_UNDO_UNKNOWN);
    // A missing "unknown" string still leaves a visible entry rather than an empty one.
    if (strName.IsEmpty()) strName = L"<?>";
    lstActions.AddHead(strName);
  }
}

void CTessarineView::GetUndoActions(CStringList& lstActions) { FillUndoActionList(lstActions, TRUE); }

void CTessarineView::GetRedoActions(CStringList& lstActions) { FillUndoActionList(lstActions, FALSE); }

void CTessarineView::UndoRedoSteps(CUndoButton* pButton) {
  if (pButton) UndoRedoSteps(pButton->m_nID, pButton->GetSelectedCount());
}

void CTessarineView::UndoRedoSteps(UINT nCommandID, int nSteps) {
  CTsrEditCtrl* pEdit = GetEditCtrl();
  if (!pEdit) return;
  for (int i = 0; i < nSteps; ++i) {
    // Any command other than undo or redo performs no step. A step that fails ends the loop, and
    // an nSteps of zero or less does nothing.
    const BOOL bDone = nCommandID == ID_EDIT_UNDO ? pEdit->Undo() : nCommandID == ID_EDIT_REDO ? pEdit->Redo() : FALSE;
    if (!bDone) break;
  }
}
