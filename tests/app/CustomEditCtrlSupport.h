// The editor's edit control in a headless parent window, for its tests.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/CustomEditCtrl.h"
#include "platform/backend/headless/Headless.h"
#include "tests/support/EditCtrlFixture.h"

class CProbeCustomEditCtrl : public CCustomEditCtrl {
public:
  using CCustomEditCtrl::m_bReadOnly;
  using CCustomEditCtrl::m_lstMarkers;
  using CCustomEditCtrl::m_nMarkerMarginWidth;
  using CCustomEditCtrl::m_strBlankChars;
};

class CustomEditCtrlTest : public ::testing::Test {
protected:
  void SetUp() override {
    m_pParent = std::make_unique<CTestParentWnd>();
    ASSERT_TRUE(m_pParent->CreateParent(CRect(0, 0, 640, 480)));
    m_pEdit = std::make_unique<CProbeCustomEditCtrl>();
    ASSERT_TRUE(m_pEdit->Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 600, 400), m_pParent.get(), 1001));
    tsr::headless::ClearMessageBoxLog();
  }
  void TearDown() override {
    m_pEdit.reset();
    if (m_pParent && m_pParent->GetSafeHwnd() != nullptr) m_pParent->DestroyWindow();
    m_pParent.reset();
    tsr::headless::ClearMessageBoxLog();
  }
  void SetText(const wchar_t* pszText) { m_pEdit->SendMessage(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(pszText)); }
  CString Text() const { return m_pEdit->GetText(); }

  std::unique_ptr<CTestParentWnd> m_pParent;
  std::unique_ptr<CProbeCustomEditCtrl> m_pEdit;
};

// Runs f and answers whether it threw a framework exception of class E,
// which it deletes as a catcher must.
template <class E, class F>
bool ThrowsFrameworkException(F&& f) {
  try {
    f();
  } catch (CException* e) {
    const bool bOfClass = dynamic_cast<E*>(e) != nullptr;
    e->Delete();
    return bOfClass;
  }
  return false;
}

// Bytes as a memory file and back.
inline std::unique_ptr<CMemFile> MemFileOf(const std::string& bytes) {
  return std::make_unique<CMemFile>(reinterpret_cast<const BYTE*>(bytes.data()), static_cast<UINT>(bytes.size()));
}
inline std::string BytesOf(const CMemFile& file) { return std::string(file.Data().begin(), file.Data().end()); }
