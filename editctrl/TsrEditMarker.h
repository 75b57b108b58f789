// Line markers of the edit control: bookmarks and line-colour markers; the
// application adds kinds of its own above bit 16.
#pragma once

#include "platform/base/Base.h"

enum : DWORD {
  TSR_MARKER_BOOKMARK = 0x1,
  TSR_MARKER_LINE_COLOR = 0x4,
  TSR_MARKER_RANGE_COLOR = 0x8,
  TSR_MARKER_ALL = 0xFFFFFFFF,
};
using TSR_EDIT_MARKER_TYPE = DWORD;

class CTsrEditMarker : public CObject {
  DECLARE_DYNAMIC(CTsrEditMarker)
public:
  CTsrEditMarker() = default;
  ~CTsrEditMarker() override = default;

  void Serialize(CArchive& ar) override;
  virtual CTsrEditMarker& operator=(const CTsrEditMarker& src);
  virtual void CopyFrom(const CTsrEditMarker& src);
  virtual int IsInLines(int nFirstRow, int nLastRow) const;
  virtual BOOL IsInOffsets(int nFirstOffset, int nLastOffset) const;
  virtual void OnDeleteLines(int nFirstRow, int nLastRow);
  virtual void LinesHook(int nRow1, int nRow2);
  virtual BOOL HasData(DWORD dwData) const;
  virtual void CopyData(DWORD dwData);
  virtual void DataHook();
  virtual void SerializeData(CArchive& ar);

  int m_nLine = -1;
  DWORD m_dwMarkerType = static_cast<DWORD>(-1);
  UINT m_unPriority = 0;
  DWORD_PTR m_dwData = 0;
};

class CTsrLineColorMarker : public CTsrEditMarker {
  DECLARE_DYNAMIC(CTsrLineColorMarker)
public:
  CTsrLineColorMarker() { m_dwMarkerType = TSR_MARKER_LINE_COLOR; }

  int IsInLines(int nFirstRow, int nLastRow) const override;
  void OnDeleteLines(int nFirstRow, int nLastRow) override;
  virtual void CopyFrom(const CTsrLineColorMarker& src);
  using CTsrEditMarker::CopyFrom;

  COLORREF m_clrText = static_cast<COLORREF>(-1);
  COLORREF m_clrBack = static_cast<COLORREF>(-1);
  int m_nLineCount = 0;
  BOOL m_bWholeRow = FALSE;
};
