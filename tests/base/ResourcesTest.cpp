#include <gtest/gtest.h>

#include "platform/base/Base.h"

namespace {

TEST(ResourcesTest, Utf16TextResourceBecomesWideText) {
  const CString text = tsr::LoadUtf16Resource(L"PowerShell.xml", RT_RCDATA);
  ASSERT_FALSE(text.IsEmpty());
  EXPECT_EQ(text[0], 0xFEFF);  // the byte-order mark stays for the reader to skip
  const DWORD bytes =
      SizeofResource(AfxGetResourceHandle(), FindResource(AfxGetResourceHandle(), L"PowerShell.xml", RT_RCDATA));
  EXPECT_EQ(static_cast<DWORD>(text.GetLength()), bytes / 2);  // the definitions hold no surrogate pairs
  EXPECT_NE(text.Find(L"OPTIONS"), -1);
}

TEST(ResourcesTest, MissingResourcesAreEmpty) {
  EXPECT_TRUE(tsr::LoadUtf16Resource(L"no-such.xml", RT_RCDATA).IsEmpty());
  EXPECT_TRUE(tsr::LoadUtf16Resource(L"PowerShell.xml", RT_HTML).IsEmpty());
  EXPECT_EQ(FindResource(AfxGetResourceHandle(), L"powershell.XML", RT_RCDATA),
            FindResource(AfxGetResourceHandle(), L"PowerShell.xml", RT_RCDATA));  // names ignore case
}

}  // namespace
