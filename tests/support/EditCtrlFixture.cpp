/*
 * SetUp creates a visible top-level parent first and then the control as its child, so
 * CreateControl always has a parent window. TearDown clears the process-wide overwrite mode and
 * destroys the control before the parent. The keyboard fixture builds on this with a fixed-width
 * font and the focus. Reset brings the control back to a known text, caret and failure list
 * between steps of one test.
 */
#include "tests/support/EditCtrlFixture.h"

#include "platform/backend/headless/Headless.h"

namespace {
// The message map entry reads this variable. It stays 0 until CreateParent stores the control's
// registered change message in it, before any control is created.
UINT g_nEditChangeForTests = 0;
}  // namespace

BEGIN_MESSAGE_MAP(CTestParentWnd, CWnd)
ON_REGISTERED_MESSAGE(g_nEditChangeForTests, OnEditChange)
END_MESSAGE_MAP()

BOOL CTestParentWnd::CreateParent(const CRect& rect) {
  g_nEditChangeForTests = TsrGetEditChangeMessage();
  return CreateEx(0, AfxRegisterWndClass(0), L"edit test", WS_OVERLAPPEDWINDOW | WS_VISIBLE, rect, nullptr, 0);
}

LRESULT CTestParentWnd::OnEditChange(WPARAM, LPARAM) {
  ++m_nEditChanges;
  return 0;
}

void EditCtrlTest::SetUp() {
  m_pParent = std::make_unique<CTestParentWnd>();
  ASSERT_TRUE(m_pParent->CreateParent(CRect(0, 0, 640, 480)));
  m_pEdit = CreateControl();
  ASSERT_NE(m_pEdit, nullptr);
}

void EditCtrlTest::TearDown() {
  // The typing mode is shared by every control of the process.
  g_bEditOverwriteMode = FALSE;
  // The child control is released while its parent window still exists. The parent is then
  // destroyed only if its window was actually made.
  m_pEdit.reset();
  if (m_pParent && m_pParent->GetSafeHwnd() != nullptr) m_pParent->DestroyWindow();
  m_pParent.reset();
}

std::unique_ptr<CTestEditCtrl> EditCtrlTest::CreateControl(const CRect& rect, UINT nID) {
  auto pEdit = std::make_unique<CTestEditCtrl>();
  // A failed Create yields nullptr, which SetUp asserts against.
  if (!pEdit->Create(WS_CHILD | WS_VISIBLE, rect, m_pParent.get(), nID)) return nullptr;
  return pEdit;
}

void EditCtrlTest::SetTextRows(int nRows) {
  CRect rectWindow;
  m_pEdit->GetWindowRect(&rectWindow);
  CRect rectClient;
  m_pEdit->GetClientRect(&rectClient);
  // nExtra is the non-client part (borders) of the height. For example, a window 304 high with a
  // 300-high client area gives 4, so 5 rows of 16 make a height of 84. The window is moved to (0,
  // 0) and keeps its width.
  const int nExtra = rectWindow.Height() - rectClient.Height();
  m_pEdit->MoveWindow(0, 0, rectWindow.Width(), nRows * LineHeight() + nExtra, TRUE);
}

void EditCtrlTest::SetText(const wchar_t* pszText) {
  m_pEdit->SendMessage(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(pszText));
}

void EditCtrlKeyboardTest::SetUp() {
  EditCtrlTest::SetUp();
  // Stops if the base SetUp failed an assertion, because m_pEdit may then be null.
  if (HasFatalFailure()) return;
  // A point size of 100 means 10 points, given in tenths of a point.
  ASSERT_TRUE(m_font.CreatePointFont(100, L"DejaVu Sans Mono"));
  m_pEdit->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(m_font.GetSafeHandle()), FALSE);
  m_pEdit->SetFocus();
}

void EditCtrlKeyboardTest::TearDown() {
  // A key a failed test left down would change what the next one types.
  tsr::headless::ReleaseAllKeys();
  EditCtrlTest::TearDown();
}

void EditCtrlKeyboardTest::Reset(const wchar_t* pszText, int nCaret) {
  SetText(pszText);
  m_pEdit->RemoveSelection(FALSE, TRUE, FALSE);
  // The undo list is emptied after the text is set, so undo in a test starts from this text.
  m_pEdit->EmptyUndoList();
  m_pEdit->SetCaret(nCaret, TRUE, FALSE);
  m_pEdit->m_failures.clear();
}
