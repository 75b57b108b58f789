// Modal loops without a person: one-shot handlers give the answers and a
// log keeps what was shown.
#include "platform/backend/headless/HeadlessModal.h"

#include "platform/backend/headless/Headless.h"

#include <utility>

namespace tsr::headless {
namespace {

std::function<int(const MessageBoxShown&)>& NextMessageBox() {
  static std::function<int(const MessageBoxShown&)> handler;
  return handler;
}

std::vector<MessageBoxShown>& Log() {
  static std::vector<MessageBoxShown> log;
  return log;
}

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
  auto handler = std::exchange(NextPopupMenu(), nullptr);
  shown.answer = handler ? handler(shown) : 0;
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

}  // namespace tsr::headless
