// The kit's bars that a backend may show with widgets of its own (the ribbon,
// the status bar, the document tabs, the property list). The kit keeps their
// whole state; a backend that shows one attaches a view, which hears of
// every change and hands what a person does back through the widget's own
// calls.
#pragma once

#include <memory>

#include "platform/base/Win32.h"

namespace tsr {

// Puts a window right after another of the same parent in the parent's tab
// order (the order of its children), as a control made in another's place.
void PlaceAfterInTabOrder(HWND hWnd, HWND hAfter);

class KitWidgetView {
public:
  virtual ~KitWidgetView() = default;
  // The widget's state changed: the view shows it anew.
  virtual void KitWidgetChanged() = 0;
};

class KitWidget {
public:
  enum class Kind { RibbonBar, StatusBar, TabGroups, PropList };

  KitWidget() = default;
  virtual ~KitWidget() { *m_alive = false; }
  KitWidget(const KitWidget&) = delete;
  KitWidget& operator=(const KitWidget&) = delete;

  virtual Kind GetKitKind() const = 0;
  void AttachView(KitWidgetView* pView) { m_pView = pView; }
  KitWidgetView* GetView() const { return m_pView; }
  // False once the widget is gone: a view may outlive it a moment.
  std::shared_ptr<const bool> AliveToken() const { return m_alive; }

protected:
  void NotifyView() {
    if (m_pView) m_pView->KitWidgetChanged();
  }

private:
  KitWidgetView* m_pView = nullptr;
  std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace tsr
