/*
 * Turns accelerator tables into key text a person reads. EntriesOf copies a table's entries out,
 * and TableOf picks a frame's table, falling back to its top-level frame's. FindDefaultAccelerator
 * and KeysOf then filter those entries by command. BuildKeyMap merges the entries into one row per
 * command, named from the ribbon or the command's string. PrintKeyMap lays the rows out in three
 * columns over as many pages as needed, on a PDF job or on printer pages alike.
 */
#include "platform/kit/KeyboardManager.h"

#include <algorithm>

#include "platform/framework/Accel.h"
#include "platform/framework/WinApp.h"
#include "platform/kit/RibbonBar.h"

IMPLEMENT_DYNAMIC(CTsrKeyboardManager, CObject)

namespace {

std::vector<ACCEL> EntriesOf(HACCEL hAccel) {
  // A first call with no buffer returns the entry count; a null table counts as zero.
  const int n = hAccel ? ::CopyAcceleratorTable(hAccel, nullptr, 0) : 0;
  std::vector<ACCEL> entries(static_cast<size_t>(std::max(n, 0)));
  if (n > 0) ::CopyAcceleratorTable(hAccel, entries.data(), n);
  return entries;
}

HACCEL TableOf(CFrameWnd* pFrame, BOOL bIsDefaultFrame) {
  if (!pFrame) pFrame = DYNAMIC_DOWNCAST(CFrameWnd, AfxGetMainWnd());
  if (!pFrame) return nullptr;
  HACCEL table = pFrame->GetDefaultAccelerator();
  // A document frame without keys of its own uses its main frame's.
  if (!table && !bIsDefaultFrame)
    if (CFrameWnd* top = tsr::TopLevelFrameOf(pFrame); top && top != pFrame) table = top->GetDefaultAccelerator();
  return table;
}

CString WithoutAccessKeys(const CString& text) {
  CString plain;
  for (int i = 0; i < text.GetLength(); ++i) {
    // An '&' is dropped and the character after it kept, so "&&" gives "&" and "Sa&ve" gives
    // "Save"; a trailing '&' is dropped.
    if (text[i] == L'&' && i + 1 < text.GetLength()) ++i;
    else if (text[i] == L'&') continue;
    plain.AppendChar(text[i]);
  }
  return plain;
}

}  // namespace

BOOL CTsrKeyboardManager::FindDefaultAccelerator(UINT uiCmd, CString& str, CFrameWnd* pWndFrame, BOOL bIsDefaultFrame) {
  const std::vector<CString> keys = KeysOf(TableOf(pWndFrame, bIsDefaultFrame), uiCmd);
  str = keys.empty() ? CString() : keys.front();
  return !keys.empty();
}

std::vector<CString> CTsrKeyboardManager::KeysOf(HACCEL hAccel, UINT uiCmd) {
  std::vector<CString> keys;
  for (const ACCEL& a : EntriesOf(hAccel))
    if (a.cmd == uiCmd) keys.push_back(tsr::AcceleratorKeyText(a));
  return keys;
}

CTsrKeyboardManager* TsrGetKeyboardManager() {
  static CTsrKeyboardManager manager;
  return &manager;
}

namespace tsr {

std::vector<KeyMapRow> BuildKeyMap(CFrameWnd* pFrame) {
  if (!pFrame) pFrame = DYNAMIC_DOWNCAST(CFrameWnd, AfxGetMainWnd());
  std::vector<KeyMapRow> rows;
  if (!pFrame) return rows;
  // TRUE takes the frame's own table only, without falling back to a top-level frame.
  const HACCEL table = TableOf(pFrame, TRUE);
  auto* ribbon = DYNAMIC_DOWNCAST(CTsrRibbonBar, pFrame->GetDlgItem(AFX_IDW_RIBBON_BAR));
  for (const ACCEL& a : EntriesOf(table)) {
    // Rows keep the order of each command's first entry; later entries append to its keys, giving
    // "Ctrl+C, Ctrl+Insert".
    auto row = std::find_if(rows.begin(), rows.end(), [&a](const KeyMapRow& r) { return r.command == a.cmd; });
    if (row != rows.end()) {
      row->keys += L", " + AcceleratorKeyText(a);
      continue;
    }
    KeyMapRow r;
    r.command = a.cmd;
    r.keys = AcceleratorKeyText(a);
    // A command's string holds its description, then after a line feed its
    // short name.
    CString strings;
    strings.LoadString(a.cmd);
    const int nl = strings.Find(L'\n');
    r.description = nl < 0 ? strings : strings.Left(nl);
    if (const CTsrRibbonBaseElement* e = ribbon ? ribbon->FindByID(a.cmd, FALSE) : nullptr) {
      r.name = WithoutAccessKeys(e->GetText());
      if (r.description.IsEmpty()) r.description = e->GetDescription();
    }
    // The ribbon's text wins over the string's short name; a command with neither becomes "Command
    // 57603" for ID 57603.
    if (r.name.IsEmpty() && nl >= 0) r.name = strings.Mid(nl + 1);
    if (r.name.IsEmpty()) r.name.Format(L"Command %u", a.cmd);
    rows.push_back(r);
  }
  return rows;
}

namespace {

// Pages of a PDF job or pages kept for a printer: both draw alike.
template <class Pages>
BOOL PrintKeyMapOn(const std::vector<KeyMapRow>& rows, Pages& job) {
  const CRect page = job.PageRect();
  // Margins of half an inch; the text 10 points high.
  const int margin = job.Dpi() / 2;
  const int textHeight = job.Dpi() * 10 / 72;
  // At 300 dpi the margin is 150 pixels, the text 41 pixels high and each row 61, half again the
  // text.
  const int line = textHeight * 3 / 2;
  const CRect area(page.left + margin, page.top + margin, page.right - margin, page.bottom - margin);
  // Columns start at 35% and 60% of the area; each cell ends a quarter margin before the next
  // column.
  const int colKeys = area.left + area.Width() * 35 / 100;
  const int colDesc = area.left + area.Width() * 60 / 100;
  CFont font;
  font.CreateFont(-textHeight, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, 0, 0, 0, 0, L"DejaVu Sans");
  size_t next = 0;
  // do-while, so even an empty map prints one page with its heading.
  do {
    CDC* dc = job.StartPage();
    if (!dc) return FALSE;
    CFont* old = dc->SelectObject(&font);
    int y = area.top;
    auto cells = [&](const CString& a, const CString& b, const CString& c) {
      CRect r1(area.left, y, colKeys - margin / 4, y + line);
      CRect r2(colKeys, y, colDesc - margin / 4, y + line);
      CRect r3(colDesc, y, area.right, y + line);
      dc->DrawText(a, &r1, DT_LEFT | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
      dc->DrawText(b, &r2, DT_LEFT | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
      dc->DrawText(c, &r3, DT_LEFT | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
      y += line;
    };
    cells(L"Command", L"Keys", L"Description");
    dc->MoveTo(area.left, y);
    dc->LineTo(area.right, y);
    y += line / 2;
    // A row is drawn only if it fits whole above the bottom margin; the rest move to the next
    // page.
    while (next < rows.size() && y + line <= area.bottom) {
      cells(rows[next].name, rows[next].keys, rows[next].description);
      ++next;
    }
    dc->SelectObject(old);
    if (!job.EndPage()) return FALSE;
  } while (next < rows.size());
  return TRUE;
}

}  // namespace

BOOL PrintKeyMap(const std::vector<KeyMapRow>& rows, PrintJob& job) { return PrintKeyMapOn(rows, job); }
BOOL PrintKeyMap(const std::vector<KeyMapRow>& rows, PrintedPages& pages) { return PrintKeyMapOn(rows, pages); }

}  // namespace tsr
