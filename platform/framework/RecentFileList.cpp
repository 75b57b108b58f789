/*
 * Keeps paths in memory, most recent first, never more than the list's size. Add keeps one entry
 * per file, compared by canonical path; ReadList and WriteList move the list through the
 * application's profile, one value per position from 1 to the size.
 */
#include "platform/framework/RecentFileList.h"

#include <algorithm>

#include "platform/framework/DocManager.h"
#include "platform/framework/WinApp.h"

// A negative size becomes 0, and then Add keeps nothing.
CRecentFileList::CRecentFileList(UINT nStart, LPCTSTR lpszSection, LPCTSTR lpszEntryFormat, int nSize)
    : m_nStart(nStart), m_strSectionName(lpszSection), m_strEntryFormat(lpszEntryFormat), m_nSize(std::max(nSize, 0)) {}

CString CRecentFileList::operator[](int nIndex) const {
  return nIndex >= 0 && nIndex < GetCount() ? m_arrNames[static_cast<size_t>(nIndex)] : CString();
}

void CRecentFileList::Add(LPCTSTR lpszPathName) {
  if (!lpszPathName || !*lpszPathName || m_nSize == 0) return;
  // The full path is stored, while the canonical one only finds duplicates, so two spellings of
  // one file share a slot.
  const CString path = tsr::FullPath(lpszPathName);
  const CString key = tsr::CanonicalPath(path);
  m_arrNames.erase(std::remove_if(m_arrNames.begin(), m_arrNames.end(),
                                  [&](const CString& name) { return tsr::CanonicalPath(name) == key; }),
                   m_arrNames.end());
  m_arrNames.insert(m_arrNames.begin(), path);
  // A new file on a full list of 4 makes 5 entries, and the oldest is cut off.
  if (GetCount() > m_nSize) m_arrNames.resize(static_cast<size_t>(m_nSize));
}

void CRecentFileList::Remove(int nIndex) {
  if (nIndex >= 0 && nIndex < GetCount()) m_arrNames.erase(m_arrNames.begin() + nIndex);
}

void CRecentFileList::ReadList() {
  m_arrNames.clear();
  CWinApp* app = AfxGetApp();
  if (!app) return;
  for (int i = 1; i <= m_nSize; ++i) {
    CString entry;
    entry.Format(m_strEntryFormat, i);
    const CString name = app->GetProfileString(m_strSectionName, entry, L"");
    // Empty values are skipped, so gaps in the profile close up.
    if (!name.IsEmpty()) m_arrNames.push_back(name);
  }
}

void CRecentFileList::WriteList() {
  CWinApp* app = AfxGetApp();
  if (!app) return;
  for (int i = 1; i <= m_nSize; ++i) {
    CString entry;
    entry.Format(m_strEntryFormat, i);
    // A shorter list leaves no stale names behind it.
    if (i <= GetCount()) app->WriteProfileString(m_strSectionName, entry, m_arrNames[static_cast<size_t>(i - 1)]);
    else app->WriteProfileString(m_strSectionName, entry, nullptr);
  }
}
