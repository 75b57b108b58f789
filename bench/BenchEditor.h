// The edit control as a user sees a large file: on a visible parent window,
// with the C definition's colours, its text area a whole number of rows
// high. The benchmarks of painting, keys and selection time it.
#pragma once

#include <memory>
#include <string>

#include "editctrl/TsrEditCtrl.h"
#include "outline/TsrOutlineParser.h"

namespace tsr::bench {

class BenchParent : public CWnd {};

// A parent of 1000 x 1200 pixels with a control `width` x 1100 in it.
template <class Edit = CTsrEditCtrl>
struct ScreenEditor {
  explicit ScreenEditor(int width) {
    parent.CreateEx(0, AfxRegisterWndClass(0), L"bench", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 1000, 1200),
                    nullptr, 0);
    edit = std::make_unique<Edit>();
    edit->Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, width, 1100), &parent, 1);
  }

  BenchParent parent;
  std::unique_ptr<Edit> edit;
};

// A built-in language definition by its resource name ("cpp.xml", "PowerShell.xml").
inline void LoadDefinition(CTsrEditCtrl& edit, const wchar_t* name) {
  edit.LoadXMLSettingsFromBuffer(tsr::LoadUtf16Resource(name, RT_RCDATA));
}

inline void LoadCDefinition(CTsrEditCtrl& edit) { LoadDefinition(edit, L"cpp.xml"); }

inline void SetCorpusText(CTsrEditCtrl& edit, const std::string& corpus) {
  const CString text = CString::FromUtf8(corpus);
  edit.SendMessage(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.GetString()));
}

// A font every machine has the same, so that rows are as high everywhere.
inline void SetScreenFont(CTsrEditCtrl& edit, CFont& font) {
  font.CreatePointFont(100, L"Courier New");
  edit.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font.GetSafeHandle()), FALSE);
}

// Blocks found by the parser's own block types as the text changes, and found
// now for the whole text.
inline void OutlineWithDefaultBlocks(CTsrEditCtrl& edit) {
  edit.GetOutlineParser()->SetDefaultBlockTypes();
  edit.SetOutlineOnTheFly(TRUE);
  edit.EnableOutlining(TRUE);
  edit.SetAutoOutlining(TRUE);
  edit.UpdateOutliningRange(-1, -1);
}

// The text area exactly `rows` rows high.
inline void FitRows(CTsrEditCtrl& edit, int rows) {
  CRect rectWindow;
  edit.GetWindowRect(&rectWindow);
  CRect rectClient;
  edit.GetClientRect(&rectClient);
  const int nExtra = rectWindow.Height() - rectClient.Height();
  edit.MoveWindow(0, 0, rectWindow.Width(), rows * edit.GetLineHeight() + nExtra, TRUE);
}

// The corpus in a control 900 pixels wide, its blocks found by the parser's
// own block types, `rows` rows high and holding the keyboard: where keys and
// the selection are timed.
struct OutlinedScreenEditor : ScreenEditor<> {
  OutlinedScreenEditor(const std::string& corpus, int rows) : ScreenEditor(900) {
    LoadCDefinition(*edit);
    SetCorpusText(*edit, corpus);
    OutlineWithDefaultBlocks(*edit);
    FitRows(*edit, rows);
    edit->SetFocus();
  }
};

// A script as the program shows it: its language definition's colours and
// blocks, outlining on, `rows` rows high, holding the keyboard.
struct ScriptScreenEditor : ScreenEditor<> {
  ScriptScreenEditor(const std::string& corpus, const wchar_t* definition, int rows) : ScreenEditor(900) {
    SetScreenFont(*edit, font);
    LoadDefinition(*edit, definition);
    SetCorpusText(*edit, corpus);
    edit->SetOutlineOnTheFly(TRUE);
    edit->EnableOutlining(TRUE);
    edit->SetAutoOutlining(TRUE);
    edit->UpdateOutliningRange(-1, -1);
    FitRows(*edit, rows);
    edit->SetFocus();
  }

  CFont font;
};

// The view's top `rowsFromEnd` shown rows above the end.
inline void ScrollNearEnd(CTsrEditCtrl& edit, int rowsFromEnd) {
  const int nRows = edit.GetRowCount() - edit.GetHiddenRowCount();
  edit.ScrollText(SB_VERT, SB_THUMBPOSITION, nRows - rowsFromEnd);
}

}  // namespace tsr::bench
