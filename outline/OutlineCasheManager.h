// Answers which collapsed block hides an offset from a window of 2001 offsets
// around the last asked one, so the control's position arithmetic does not
// search the tree for every character it steps over.
#pragma once

#include "platform/base/Base.h"

class CTsrOutlineNode;
class GapBuffer;

class COutlineCasheManager : public CObject {
public:
  COutlineCasheManager();
  ~COutlineCasheManager() override;
  COutlineCasheManager(const COutlineCasheManager&) = delete;
  COutlineCasheManager& operator=(const COutlineCasheManager&) = delete;

  // The outermost collapsed node over nOffset; bFound tells whether the window
  // held the offset at all (FALSE also when the cache is invalid).
  CTsrOutlineNode* Lookup(int nOffset, BOOL& bFound);
  // Refills the window around nOffset from the tree below pRoot. The text's end
  // comes from the text source, or from nTextLength in the second form.
  void Rebuild(CTsrOutlineNode* pRoot, int nOffset);
  void Rebuild(CTsrOutlineNode* pRoot, int nOffset, int nTextLength);
  void FillFromNodes(int nFrom, int nTo, const CObList& lstNodes);
  void FillRange(int nFirst, int nLast, CTsrOutlineNode* pValue);
  void Clear();

  void Invalidate() {
    m_bInvalid = TRUE;
    ++m_nInvalidations;
  }
  // Grows with every Invalidate, that is with every change of the tree; a
  // lookup outside the window does not count. Lets a reader that keeps its own
  // summary of the tree see that it is out of date.
  unsigned GetInvalidationCount() const { return m_nInvalidations; }
  BOOL IsValid() const { return !m_bInvalid; }
  int GetWindowStart() const { return m_nWindowStart; }
  int GetWindowLength() const { return m_nWindowLength; }
  // The text whose offsets the cache answers for (the control's own text).
  void SetTextSource(const CString* pText) {
    m_pText = pText;
    m_pBuffer = nullptr;
  }
  void SetTextSource(const GapBuffer* pText) {
    m_pBuffer = pText;
    m_pText = nullptr;
  }

  BOOL m_bInvalid = TRUE;
  int m_nHalfWindow = 1000;
  int m_nWindowStart = 0;
  int m_nWindowLength = 0;
  CArray<CTsrOutlineNode*, CTsrOutlineNode*> m_arrSlots;

private:
  int TextLength() const;

  const CString* m_pText = nullptr;
  const GapBuffer* m_pBuffer = nullptr;
  unsigned m_nInvalidations = 0;
};
