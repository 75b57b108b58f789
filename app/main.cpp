// Entry point of the program. Until the application's frame is built, it
// shows one edit control on the file named on the command line, coloured by
// the language its extension chooses.
#include <clocale>
#include <cstdio>
#include <cwchar>

#include "app/LanguageManager.h"
#include "app/TessarineApp.h"
#include "app/TextFileRead.h"
#include "editctrl/TsrEditCtrl.h"
#include "platform/backend/wx/WxBackend.h"
#include "platform/base/Resources.h"
#include "platform/ui/Ui.h"

namespace {

// A top-level window whose client area is the edit control.
class CEditorWnd : public CWnd {
public:
  CTsrEditCtrl m_edit;
  CFont m_font;

protected:
  afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CWnd::OnCreate(lpCreateStruct) == -1) return -1;
    CRect rect;
    GetClientRect(&rect);
    if (!m_edit.Create(WS_CHILD | WS_VISIBLE, rect, this, 1)) return -1;
    const int nPoints = static_cast<int>(std::wcstol(TSR_DEFAULT_FONT_SIZE, nullptr, 10));
    if (m_font.CreatePointFont(nPoints * 10, TSR_DEFAULT_FONT_NAME))
      m_edit.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(m_font.GetSafeHandle()), FALSE);
    m_edit.SetLineNumbersMargin(TRUE, 30);
    return 0;
  }
  afx_msg void OnSize(UINT nType, int cx, int cy) {
    CWnd::OnSize(nType, cx, cy);
    if (m_edit.GetSafeHwnd() != nullptr) m_edit.MoveWindow(0, 0, cx, cy, TRUE);
  }
  afx_msg void OnSetFocus(CWnd* pOldWnd) {
    CWnd::OnSetFocus(pOldWnd);
    if (m_edit.GetSafeHwnd() != nullptr) m_edit.SetFocus();
  }
  // The program ends with its window.
  afx_msg void OnDestroy() {
    CWnd::OnDestroy();
    PostQuitMessage(0);
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CEditorWnd, CWnd)
ON_WM_CREATE()
ON_WM_SIZE()
ON_WM_SETFOCUS()
ON_WM_DESTROY()
END_MESSAGE_MAP()

BOOL ReadTextFile(const CString& strPath, CString& strText) {
  CFile file;
  if (!file.Open(strPath, CFile::modeRead | CFile::shareDenyNone)) return FALSE;
  CTextFileRead reader(&file);
  return reader.ReadAll(strText, CString(L"\n"));
}

// The built-in definition that the file's extension names, or none.
CString DefinitionFor(const CString& strPath) {
  CLanguageManager languages;
  languages.LoadLanguages();
  const int nDot = strPath.ReverseFind(L'.');
  const int nSlash = strPath.ReverseFind(L'/');
  if (nDot < 0 || nDot < nSlash) return CString();
  CString strExtension = strPath.Mid(nDot + 1);
  strExtension.MakeLower();
  CString strResource;
  if (!languages.m_mapExtensions.Lookup(strExtension, strResource)) return CString();
  return tsr::LoadUtf16Resource(strResource, RT_RCDATA);
}

}  // namespace

int main(int argc, char** argv) {
  if (!std::setlocale(LC_ALL, "")) std::setlocale(LC_ALL, "C.UTF-8");
  CString strPath;
  CString strText;
  if (argc > 1) {
    strPath = CString::FromUtf8(argv[1]);
    if (!ReadTextFile(strPath, strText)) {
      std::fprintf(stderr, "tessarine: cannot read %s\n", argv[1]);
      return 1;
    }
  }
  if (!tsr::wx::Start(argc, argv)) {
    std::fputs("tessarine: no display to show windows on\n", stderr);
    return 1;
  }
  CEditorWnd wnd;
  const CString strTitle = strPath.IsEmpty() ? CString(L"Tessarine") : strPath + L" - Tessarine";
  if (!wnd.CreateEx(0, nullptr, strTitle, WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(80, 60, 880, 660), nullptr, 0))
    return 1;
  if (!strPath.IsEmpty()) {
    const CString strDefinition = DefinitionFor(strPath);
    if (!strDefinition.IsEmpty()) wnd.m_edit.LoadXMLSettingsFromBuffer(strDefinition);
    wnd.m_edit.SendMessage(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(strText.GetString()));
  }
  wnd.m_edit.SetFocus();
  const int code = tsr::wx::RunMessageLoop();
  tsr::wx::FlushClipboard();
  return code;
}
