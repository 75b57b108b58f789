// The recent-file list: the last files opened or saved under a new name, most
// recent first, kept in the application's profile.
#pragma once

#include <vector>

#include "platform/base/Base.h"

class CRecentFileList {
public:
  // Entries are read from and written to section lpszSection, values named
  // lpszEntryFormat with the 1-based position ("File%d").
  CRecentFileList(UINT nStart, LPCTSTR lpszSection, LPCTSTR lpszEntryFormat, int nSize);
  virtual ~CRecentFileList() = default;

  int GetSize() const { return m_nSize; }
  int GetCount() const { return static_cast<int>(m_arrNames.size()); }
  // An empty text past the last entry.
  CString operator[](int nIndex) const;

  // Puts the path first; the same file further down (by its canonical path)
  // leaves its place, and the last entry falls off a full list.
  virtual void Add(LPCTSTR lpszPathName);
  virtual void Remove(int nIndex);
  virtual void ReadList();
  virtual void WriteList();

  UINT m_nStart;
  CString m_strSectionName;
  CString m_strEntryFormat;

private:
  int m_nSize;
  std::vector<CString> m_arrNames;
};
