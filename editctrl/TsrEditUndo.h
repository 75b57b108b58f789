// Undo records of the edit control: one inserted or deleted text, or custom data.
#pragma once

#include <vector>

#include "platform/base/Base.h"

class CTsrEditMarker;

// Kind bits of a record (exactly one per record).
enum : DWORD {
  TSR_UNDO_TYPE_INSERT = 0x1,
  TSR_UNDO_TYPE_DELETE = 0x2,
  TSR_UNDO_TYPE_DATA = 0x4,
};
using TSR_EDIT_UNDO_TYPE = DWORD;

// The command that made a record, ORed into its type above the low byte.
enum : DWORD {
  TSR_UNDO_REASON_NONE = 0,
  TSR_UNDO_REASON_TYPING = 0x100,
  TSR_UNDO_REASON_CUT = 0x200,
  TSR_UNDO_REASON_PASTE = 0x400,
  TSR_UNDO_REASON_DELETE = 0x800,
  TSR_UNDO_REASON_BACKSPACE = 0x1000,
  TSR_UNDO_REASON_DRAGDROP = 0x2000,
  TSR_UNDO_REASON_ENTER = 0x4000,
  TSR_UNDO_REASON_INDENT = 0x8000,
  TSR_UNDO_REASON_UNINDENT = 0x10000,
  TSR_UNDO_REASON_TAB = 0x20000,
  TSR_UNDO_REASON_REPLACE = 0x40000,
};
using TSR_EDIT_UNDO_REASON = DWORD;

// Record flags.
enum : DWORD {
  TSR_UNDO_FLAG_INSERT_MODE = 0x1,
  TSR_UNDO_FLAG_OVERWRITE = 0x2,
  TSR_UNDO_FLAG_SAVED = 0x4,
  // The markers do not follow this record's change on their own: the
  // marker record of the same step moves them.
  TSR_UNDO_FLAG_MARKERS_KEPT = 0x8,
};

struct TSR_BASE_UNDO_DATA {
  virtual ~TSR_BASE_UNDO_DATA() = default;
};

struct TSR_EDIT_UNDO_INDENT_DATA : TSR_BASE_UNDO_DATA {
  int m_nStart = 0;
  int m_nEnd = 0;
  BOOL m_bIndent = FALSE;
  CStringArray m_arrTexts;
};

// Markers through a change that replaced many occurrences of a text as one
// deletion and one insertion: they follow as if each occurrence had been
// replaced on its own, and the change undone puts back where they were the
// markers it found, those of rows it removed included.
struct TSR_EDIT_UNDO_MARKER_DATA : TSR_BASE_UNDO_DATA {
  ~TSR_EDIT_UNDO_MARKER_DATA() override;

  struct Occurrence {
    int nRow;        // in the text before the change
    BOOL bRowStart;  // it starts a row once the occurrences before it are replaced
    BOOL bRowEnd;    // a line feed or the text end follows it
  };
  std::vector<Occurrence> m_arrOccurrences;
  int m_nFindLineFeeds = 0;
  int m_nReplaceLineFeeds = 0;

  struct Place {
    CTsrEditMarker* pMarker;
    int nLine;
    int nLineCount;
  };
  // Every marker where the change found it; empty while the change is undone.
  std::vector<Place> m_arrBefore;
  // Markers of the rows the change removed, owned here while it stands.
  std::vector<CTsrEditMarker*> m_arrRemoved;
};

struct TSR_EDIT_UNDO_ACTION {
  TSR_EDIT_UNDO_ACTION() = default;
  TSR_EDIT_UNDO_ACTION(const TSR_EDIT_UNDO_ACTION&) = delete;
  TSR_EDIT_UNDO_ACTION& operator=(const TSR_EDIT_UNDO_ACTION&) = delete;
  ~TSR_EDIT_UNDO_ACTION() {
    if (m_bOwnsData && m_pData != nullptr) delete m_pData;
  }

  int m_nActionOffset = -1;
  int m_nCursorOffset = -1;
  DWORD m_dwType = 0;
  CString m_strText;
  TSR_BASE_UNDO_DATA* m_pData = nullptr;
  DWORD m_dwFlags = TSR_UNDO_FLAG_INSERT_MODE;
  BOOL m_bLinked = FALSE;
  BOOL m_bOwnsData = FALSE;
};
