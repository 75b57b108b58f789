// The headless backend's answers to modal loops, for the backend itself.
#pragma once

#include "platform/ui/Backend.h"

namespace tsr::headless {

// The answer comes from the one-shot handler, or, without one, from the button a cancel would
// pick.
int AnswerMessageBox(const MessageBoxRequest& request);
// Answers 0 when no handler was set.
UINT AnswerPopupMenu(const PopupMenuRequest& request);
// Returns once ended() holds or the dialog was sent IDCANCEL.
void RunModalDialog(HWND hDlg, const std::function<bool()>& ended);
std::optional<FileDialogAnswer> AnswerFileDialog(const FileDialogRequest& request);
// Answers none when no handler was set.
std::optional<PrintTarget> AnswerPrintDialog(const PrintDialogRequest& request);
bool PrintPages(const PrintTarget& target, const PrintedPages& pages, const CString& title);
void ShowPrintPreview(HWND owner, std::shared_ptr<const PrintedPages> pages, const CString& title,
                      std::function<void()> print);

}  // namespace tsr::headless
