#include "app/TextFileBase.h"

#include <algorithm>
#include <cstring>
#include <cwchar>

BOOL CTextFileBase::IsOpen() const {
  if (!m_pFile) return FALSE;
  // A memory file has no handle of its own but is always usable.
  return m_pFile->m_hFile != CFile::hFileNull || m_pFile->IsKindOf(RUNTIME_CLASS(CMemFile));
}

void CTextFileBase::Close() { m_pFile = nullptr; }

void CTextFileBase::AnsiToWide(const char* pszText, std::wstring& out, UINT nCodePage, int nLength) {
  out.clear();
  if (!pszText) return;
  const int n = nLength < 0 ? static_cast<int>(std::strlen(pszText)) : nLength;
  if (n == 0) return;
  const int need = MultiByteToWideChar(nCodePage, 0, pszText, n, nullptr, 0);
  if (need <= 0) return;
  out.resize(static_cast<size_t>(need));
  const int got = MultiByteToWideChar(nCodePage, 0, pszText, n, out.data(), need);
  out.resize(static_cast<size_t>(std::max(got, 0)));
}

void CTextFileBase::WideToAnsi(const wchar_t* pszText, std::string& out, UINT nCodePage, char cDefaultChar, int nLength,
                               int* pnLost) {
  out.clear();
  if (pnLost) *pnLost = 0;
  if (!pszText) return;
  const int n = nLength < 0 ? static_cast<int>(std::wcslen(pszText)) : nLength;
  if (n == 0) return;
  const char* pDefault = cDefaultChar ? &cDefaultChar : nullptr;
  const int need = WideCharToMultiByte(nCodePage, 0, pszText, n, nullptr, 0, pDefault, nullptr);
  if (need <= 0) return;
  out.resize(static_cast<size_t>(need));
  BOOL usedDefault = FALSE;
  const int got = WideCharToMultiByte(nCodePage, 0, pszText, n, out.data(), need, pDefault, &usedDefault);
  out.resize(static_cast<size_t>(std::max(got, 0)));
  if (pnLost && usedDefault && got == n) {
    // One byte per character in a single-byte page, so every default character
    // that was not already in the text stands for a character that was lost.
    const char def = cDefaultChar ? cDefaultChar : '?';
    const auto inText = std::count(pszText, pszText + n, static_cast<wchar_t>(static_cast<unsigned char>(def)));
    *pnLost = static_cast<int>(std::count(out.begin(), out.end(), def) - inText);
  }
}
