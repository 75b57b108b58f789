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

}  // namespace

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
