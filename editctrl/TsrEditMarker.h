// Line markers of the edit control: bookmarks and line-colour markers; the
// application adds kinds of its own from bit 16 up.
#pragma once

#include "platform/base/Base.h"

enum : DWORD {
  TSR_MARKER_BOOKMARK = 0x1,
  TSR_MARKER_LINE_COLOR = 0x4,
  TSR_MARKER_RANGE_COLOR = 0x8,
  // Bits 5 to 15 are kept back: the list refuses a marker carrying any of them.
  TSR_MARKER_REFUSED = 0xFFE0,
  TSR_MARKER_ALL = 0xFFFFFFFF,
};
using TSR_EDIT_MARKER_TYPE = DWORD;

class CTsrEditMarker : public CObject {
  DECLARE_DYNAMIC(CTsrEditMarker)
public:
  CTsrEditMarker() = default;
  ~CTsrEditMarker() override = default;

  // Line, type, priority and the data's low 32 bits, as 32-bit values.
  void Serialize(CArchive& ar) override;
  virtual CTsrEditMarker& operator=(const CTsrEditMarker& src);
  // Line, type and priority; the data goes through CopyData, which keeps this
  // marker's own.
  virtual void CopyFrom(const CTsrEditMarker& src);
  // 1 when the marker's row lies in [nFirstRow, nLastRow], else 0.
  virtual int IsInLines(int nFirstRow, int nLastRow) const;
  virtual BOOL IsInOffsets(int nFirstOffset, int nLastOffset) const;
  // The rows [nFirstRow, nLastRow] are about to go; numbers are still those
  // before the deletion.
  virtual void OnDeleteLines(int nFirstRow, int nLastRow);
  virtual void LinesHook(int nRow1, int nRow2);
  // The data's low 32 bits equal dwData.
  virtual BOOL HasData(DWORD dwData) const;
  virtual void CopyData(DWORD dwData);
  virtual void DataHook();
  virtual void SerializeData(CArchive& ar);

  int m_nLine = -1;
  DWORD m_dwMarkerType = static_cast<DWORD>(-1);
  UINT m_unPriority = 0;
  // Belongs to whoever made the marker; the control never reads or frees it.
  DWORD_PTR m_dwData = 0;
};

// Colours the rows m_nLine to m_nLine + m_nLineCount. The colours are real
// ones: the control resolves -1 when it makes the marker. Only the base's
// fields are archived.
class CTsrLineColorMarker : public CTsrEditMarker {
  DECLARE_DYNAMIC(CTsrLineColorMarker)
public:
  CTsrLineColorMarker() { m_dwMarkerType = TSR_MARKER_LINE_COLOR; }
  // Assigning copies what the base copies; CopyFrom of a line-colour marker
  // copies the colours and rows as well.
  CTsrLineColorMarker& operator=(const CTsrLineColorMarker& src) {
    CTsrEditMarker::operator=(src);
    return *this;
  }
  using CTsrEditMarker::operator=;

  // 0 when the rows miss the range, 1 when they lie wholly inside it, 2 when
  // they overlap it partly.
  int IsInLines(int nFirstRow, int nLastRow) const override;
  // Trims the rows to those that stay. A range cut out of the middle keeps
  // its ends here: the rows close up when the markers are shifted after it.
  void OnDeleteLines(int nFirstRow, int nLastRow) override;
  virtual void CopyFrom(const CTsrLineColorMarker& src);
  using CTsrEditMarker::CopyFrom;

  COLORREF m_clrText = static_cast<COLORREF>(-1);
  COLORREF m_clrBack = static_cast<COLORREF>(-1);
  int m_nLineCount = 0;
  BOOL m_bWholeRow = FALSE;
};
