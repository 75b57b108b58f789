// Modal loops without a person: one-shot handlers give the answers and a
// log keeps what was shown.
#include "platform/backend/headless/HeadlessModal.h"

#include "platform/backend/headless/Headless.h"

#include <utility>

#include "platform/ui/Dialogs.h"
#include "platform/ui/PrintedPages.h"

namespace tsr::headless {
namespace {

// The slot for the next message box's handler: an empty function means no handler is set, and the
// static local exists from first use until the program ends.
std::function<int(const MessageBoxShown&)>& NextMessageBox() {
  static std::function<int(const MessageBoxShown&)> handler;
  return handler;
}

// Every message box answered, in the order they were shown, kept until ClearMessageBoxLog empties
// it.
std::vector<MessageBoxShown>& Log() {
  static std::vector<MessageBoxShown> log;
  return log;
}

// The answer a box gets when no handler is set. MB_TYPEMASK keeps only the button bits, so
// MB_YESNO | MB_ICONQUESTION gives IDNO, while MB_OKCANCEL, MB_YESNOCANCEL and MB_RETRYCANCEL all
// fall to IDCANCEL.
int CancelAnswer(UINT type) {
  switch (type & MB_TYPEMASK) {
    case MB_OK: return IDOK;
    case MB_YESNO: return IDNO;
    case MB_ABORTRETRYIGNORE: return IDABORT;
    default: return IDCANCEL;
  }
}

std::function<UINT(const PopupMenuShown&)>& NextPopupMenu() {
  static std::function<UINT(const PopupMenuShown&)> handler;
  return handler;
}

std::vector<PopupMenuShown>& MenuLog() {
  static std::vector<PopupMenuShown> log;
  return log;
}

}  // namespace

// Returns the first command entry with this id, or nullptr. Popups and separators never match,
// even when their id does. Each list's own entries are checked before the sub-menus it pushed. The
// pointer refers into items, so it stays valid only while this object is unchanged.
const MenuEntry* PopupMenuShown::Find(UINT id) const {
  // Depth first, as a person would look through the sub-menus.
  std::vector<const std::vector<MenuEntry>*> todo{&items};
  while (!todo.empty()) {
    const auto* list = todo.back();
    todo.pop_back();
    for (const MenuEntry& e : *list) {
      if (!e.popup && !e.separator && e.id == id) return &e;
      if (e.popup) todo.push_back(&e.items);
    }
  }
  return nullptr;
}

UINT AnswerPopupMenu(const PopupMenuRequest& request) {
  PopupMenuShown shown;
  shown.owner = request.owner;
  shown.pt = request.pt;
  shown.items = request.items;
  // The slot is cleared before the handler runs, so a handler can set up the next menu. With no
  // handler the answer is 0, as for a menu dismissed with nothing chosen.
  auto handler = std::exchange(NextPopupMenu(), nullptr);
  shown.answer = handler ? handler(shown) : 0;
  // The log records the menu only once it has its answer.
  MenuLog().push_back(shown);
  return shown.answer;
}

void OnNextPopupMenu(std::function<UINT(const PopupMenuShown&)> handler) { NextPopupMenu() = std::move(handler); }

const std::vector<PopupMenuShown>& PopupMenuLog() { return MenuLog(); }

void ClearPopupMenuLog() { MenuLog().clear(); }

int AnswerMessageBox(const MessageBoxRequest& request) {
  MessageBoxShown shown;
  shown.owner = request.owner;
  shown.text = request.text;
  shown.caption = request.caption;
  shown.type = request.type;
  // Records whether the owner was taking no input while the box was up; it is false when there is
  // no owner.
  shown.ownerDisabled = request.owner && !::IsWindowEnabled(request.owner);
  // Taken before the call: the handler may well set up the next box.
  auto handler = std::exchange(NextMessageBox(), nullptr);
  shown.answer = handler ? handler(shown) : CancelAnswer(request.type);
  Log().push_back(shown);
  return shown.answer;
}

void OnNextMessageBox(std::function<int(const MessageBoxShown&)> handler) { NextMessageBox() = std::move(handler); }

const std::vector<MessageBoxShown>& MessageBoxLog() { return Log(); }

void ClearMessageBoxLog() { Log().clear(); }

// ---- dialogs ------------------------------------------------------------------------------------
namespace {

// A one-shot handler and a log of one kind of modal loop.
template <class Handler, class Shown>
struct Kind {
  Handler next;
  std::vector<Shown> log;
  Handler Take() { return std::exchange(next, nullptr); }
};

auto& Modals() {
  static Kind<std::function<void(ModalShown&)>, ModalShown> kind;
  return kind;
}
auto& FileDialogs() {
  static Kind<std::function<std::optional<FileDialogAnswer>(const FileDialogRequest&)>, FileDialogShown> kind;
  return kind;
}
auto& PrintDialogs() {
  static Kind<std::function<std::optional<PrintTarget>(const PrintDialogRequest&)>, PrintDialogShown> kind;
  return kind;
}
CString& DefaultPrinterPdf() {
  static CString path;
  return path;
}
std::vector<PrintedShown>& Printed() {
  static std::vector<PrintedShown> log;
  return log;
}
std::vector<PreviewShown>& Previews() {
  static std::vector<PreviewShown> log;
  return log;
}

}  // namespace

void RunModalDialog(HWND hDlg, const std::function<bool()>& ended) {
  ModalShown shown;
  shown.dialog = hDlg;
  shown.owner = ::GetParent(hDlg);
  if (CWnd* dlg = CWnd::FromHandle(hDlg)) dlg->GetWindowText(shown.caption);
  shown.ownerDisabled = shown.owner && !::IsWindowEnabled(shown.owner);
  const size_t at = Modals().log.size();
  Modals().log.push_back(shown);
  if (auto handler = Modals().Take()) handler(shown);
  // Pump delivers what the handler posted, so the dialog can act on it before the check below.
  Pump();
  // Whoever is at the screen closes what is left open, as Escape does.
  if (!ended() && ::IsWindow(hDlg)) ::SendMessage(hDlg, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  DialogEnded(hDlg, &shown.result);
  Modals().log[at] = shown;
}

void OnNextModal(std::function<void(ModalShown&)> handler) { Modals().next = std::move(handler); }
const std::vector<ModalShown>& ModalLog() { return Modals().log; }
void ClearModalLog() { Modals().log.clear(); }

std::optional<FileDialogAnswer> AnswerFileDialog(const FileDialogRequest& request) {
  FileDialogShown shown{request, std::nullopt};
  if (auto handler = FileDialogs().Take()) shown.answer = handler(request);
  FileDialogs().log.push_back(shown);
  return shown.answer;
}

void OnNextFileDialog(std::function<std::optional<FileDialogAnswer>(const FileDialogRequest&)> handler) {
  FileDialogs().next = std::move(handler);
}
const std::vector<FileDialogShown>& FileDialogLog() { return FileDialogs().log; }
void ClearFileDialogLog() { FileDialogs().log.clear(); }

std::optional<PrintTarget> AnswerPrintDialog(const PrintDialogRequest& request) {
  PrintDialogShown shown{request, std::nullopt};
  // A direct print never consults the handler, which stays set for the next dialog that is not
  // direct. It gets a target only once SetDefaultPrinterPdf has set a non-empty path, and
  // otherwise answers none.
  if (request.direct) {
    if (!DefaultPrinterPdf().IsEmpty()) {
      shown.answer = PrintTarget{};
      shown.answer->pdfPath = DefaultPrinterPdf();
    }
  } else if (auto handler = PrintDialogs().Take()) {
    shown.answer = handler(request);
  }
  PrintDialogs().log.push_back(shown);
  return shown.answer;
}

void OnNextPrintDialog(std::function<std::optional<PrintTarget>(const PrintDialogRequest&)> handler) {
  PrintDialogs().next = std::move(handler);
}
const std::vector<PrintDialogShown>& PrintDialogLog() { return PrintDialogs().log; }
void ClearPrintDialogLog() { PrintDialogs().log.clear(); }
void SetDefaultPrinterPdf(const CString& path) { DefaultPrinterPdf() = path; }

// Fails without writing anything when the target has no PDF path. Every attempt is logged with its
// page count, whether it fails or not.
bool PrintPages(const PrintTarget& target, const PrintedPages& pages, const CString& title) {
  PrintedShown shown{target, title, pages.PageCount(), false};
  shown.ok = !target.pdfPath.IsEmpty() && pages.WriteFile(target.pdfPath, target.fileFormat, title);
  Printed().push_back(shown);
  return shown.ok;
}

void ShowPrintPreview(HWND owner, std::shared_ptr<const PrintedPages> pages, const CString& title,
                      std::function<void()> print) {
  // Nothing is shown. The pages and the print callback are kept in the log, so a caller can
  // inspect the pages or call print itself.
  Previews().push_back(PreviewShown{owner, std::move(pages), title, std::move(print)});
}

const std::vector<PrintedShown>& PrintLog() { return Printed(); }
const std::vector<PreviewShown>& PreviewLog() { return Previews(); }
void ClearPrintLogs() {
  Printed().clear();
  Previews().clear();
}

}  // namespace tsr::headless
