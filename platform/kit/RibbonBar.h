// The kit's ribbon: the band of commands at the top of the main window, read
// from a layout resource (RibbonLayout.h has its format). It holds the main
// button with its "File" page, the quick-access commands, the buttons beside
// the tabs and categories of panels of elements. Every element that has a
// command shows that command's state as its update handler gives it on idle,
// a command without any handler shows disabled, and a click sends the
// command to the ribbon's frame, which routes it to the active view first.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/framework/FrameWnd.h"
#include "platform/kit/KitWidget.h"

#define AFX_IDW_RIBBON_BAR 0xE806
#ifndef CBRS_TOP
#define CBRS_TOP 0x2000L
#endif
// What the ribbon's type of layout resource is called.
#define RT_TSR_RIBBON_XML L"TSR_RIBBON_XML"

class CTsrRibbonBar;
class CTsrRibbonCategory;
class CTsrRibbonPanel;

class CTsrRibbonBaseElement : public CObject {
  DECLARE_DYNAMIC(CTsrRibbonBaseElement)
public:
  CTsrRibbonBaseElement() = default;
  CTsrRibbonBaseElement(UINT nID, LPCTSTR lpszText);
  ~CTsrRibbonBaseElement() override = default;

  UINT GetID() const { return m_nID; }
  void SetID(UINT nID) { m_nID = nID; }
  // '&' marks the access key.
  LPCTSTR GetText() const { return m_strText; }
  virtual void SetText(LPCTSTR lpszText);
  LPCTSTR GetToolTipText() const { return m_strToolTip; }
  void SetToolTipText(LPCTSTR lpszText) { m_strToolTip = lpszText; }
  LPCTSTR GetDescription() const { return m_strDescription; }
  void SetDescription(LPCTSTR lpszText) { m_strDescription = lpszText; }
  // The key tip: the letters that reach the element from the keyboard.
  LPCTSTR GetKeys() const { return m_strKeys; }
  void SetKeys(LPCTSTR lpszKeys) { m_strKeys = lpszKeys; }
  // Index into the category's small or large image strip; -1 for none.
  int GetImageIndex(BOOL bLargeImage) const { return bLargeImage ? m_nLargeImageIndex : m_nSmallImageIndex; }
  void SetImageIndex(int nIndex, BOOL bLargeImage);
  // The picture shown in place of a strip's image: an icon name
  // (RibbonBarPictures.h); empty for none.
  LPCTSTR GetIconName() const { return m_strIconName; }
  void SetIconName(LPCTSTR lpszName) { m_strIconName = lpszName; }
  // Shown with its large image and the text beneath.
  BOOL IsLargeButton() const { return m_bLarge; }
  void SetLargeButton(BOOL bLarge) { m_bLarge = bLarge; }

  BOOL IsDisabled() const { return m_bDisabled; }
  BOOL IsChecked() const { return m_bChecked; }
  // Elements outside the panels are reached by command only.
  BOOL IsVisible() const { return m_bVisible; }

  CTsrRibbonPanel* GetParentPanel() const { return m_pParentPanel; }
  CTsrRibbonCategory* GetParentCategory() const { return m_pParentCategory; }
  CTsrRibbonBar* GetParentRibbonBar() const { return m_pRibbonBar; }
  CTsrRibbonBaseElement* GetParentElement() const { return m_pParentElement; }

  // The items of the element's drop-down menu.
  void AddSubItem(CTsrRibbonBaseElement* pSubItem);
  int GetSubItemCount() const { return static_cast<int>(m_arSubItems.size()); }
  CTsrRibbonBaseElement* GetSubItem(int nIndex) const;
  // The element itself runs no command, it only opens its menu.
  BOOL IsMenuOnly() const { return m_bMenuOnly; }
  void SetMenuOnly(BOOL bMenuOnly) { m_bMenuOnly = bMenuOnly; }
  BOOL HasMenu() const { return !m_arSubItems.empty() || m_bMenuOnly; }

  // A person clicked the element: its command goes to the frame, unless the
  // element is disabled or only opens a menu.
  virtual void OnClick();
  // The element's menu at a screen point: its items with the states their
  // update handlers give, the chosen command going to the frame. TRUE when a
  // command was chosen.
  virtual BOOL ShowMenu(CPoint ptScreen);
  // The items the menu shows; a page of the "File" view builds them when asked.
  virtual std::vector<const CTsrRibbonBaseElement*> GetMenuItems() const;

  // Takes the state the command's update handlers give (on idle); TRUE when
  // something shown changed.
  virtual BOOL UpdateCmdState(CCmdTarget* pTarget);

protected:
  friend class CTsrRibbonBar;
  friend class CTsrRibbonPanel;
  friend class CTsrRibbonCategory;
  void SetParents(CTsrRibbonBar* pBar, CTsrRibbonCategory* pCategory, CTsrRibbonPanel* pPanel,
                  CTsrRibbonBaseElement* pParentElement, BOOL bVisible);
  // Sends the command to the frame; FALSE when there is none to send it to.
  BOOL SendCommand(UINT nID) const;
  void Changed() const;

  UINT m_nID = 0;
  CString m_strText;
  CString m_strToolTip;
  CString m_strDescription;
  CString m_strKeys;
  CString m_strIconName;
  int m_nSmallImageIndex = -1;
  int m_nLargeImageIndex = -1;
  BOOL m_bLarge = FALSE;
  BOOL m_bDisabled = FALSE;
  BOOL m_bChecked = FALSE;
  BOOL m_bVisible = TRUE;
  BOOL m_bMenuOnly = FALSE;
  CTsrRibbonBar* m_pRibbonBar = nullptr;
  CTsrRibbonCategory* m_pParentCategory = nullptr;
  CTsrRibbonPanel* m_pParentPanel = nullptr;
  CTsrRibbonBaseElement* m_pParentElement = nullptr;
  std::vector<std::unique_ptr<CTsrRibbonBaseElement>> m_arSubItems;
};

class CTsrRibbonButton : public CTsrRibbonBaseElement {
  DECLARE_DYNAMIC(CTsrRibbonButton)
public:
  CTsrRibbonButton() = default;
  CTsrRibbonButton(UINT nID, LPCTSTR lpszText, int nSmallImageIndex = -1, int nLargeImageIndex = -1);
};

class CTsrRibbonCheckBox : public CTsrRibbonButton {
  DECLARE_DYNAMIC(CTsrRibbonCheckBox)
public:
  CTsrRibbonCheckBox() = default;
  CTsrRibbonCheckBox(UINT nID, LPCTSTR lpszText) : CTsrRibbonButton(nID, lpszText) {}
};

// A text that reads as a web link; its command's handler opens the link.
class CTsrRibbonLinkCtrl : public CTsrRibbonButton {
  DECLARE_DYNAMIC(CTsrRibbonLinkCtrl)
public:
  CTsrRibbonLinkCtrl() = default;
  CTsrRibbonLinkCtrl(UINT nID, LPCTSTR lpszText, LPCTSTR lpszLink);
  LPCTSTR GetLink() const { return m_strLink; }
  void SetLink(LPCTSTR lpszLink) { m_strLink = lpszLink; }

private:
  CString m_strLink;
};

// An edit field with a label; the command goes when a person presses Enter.
class CTsrRibbonEdit : public CTsrRibbonButton {
  DECLARE_DYNAMIC(CTsrRibbonEdit)
public:
  CTsrRibbonEdit() = default;
  CTsrRibbonEdit(UINT nID, int nWidth, LPCTSTR lpszLabel = nullptr);

  CString GetEditText() const { return m_strEdit; }
  void SetEditText(const CString& strText);
  int GetWidth() const { return m_nWidth; }
  void SetWidth(int nWidth) { m_nWidth = nWidth; }

  // A person typed into the field (no command yet).
  void OnEditChanged(const CString& strText);
  // A person pressed Enter in the field: the text is taken and the command sent.
  void OnEnter(const CString& strText);

protected:
  CString m_strEdit;
  int m_nWidth = 0;
};

// An edit field with a list of items under it. Choosing an item puts its
// text into the field and sends the command, as Enter does.
class CTsrRibbonComboBox : public CTsrRibbonEdit {
  DECLARE_DYNAMIC(CTsrRibbonComboBox)
public:
  CTsrRibbonComboBox() = default;
  // bHasEditBox: a person may type; otherwise only the items can be chosen.
  CTsrRibbonComboBox(UINT nID, BOOL bHasEditBox = TRUE, int nWidth = -1, LPCTSTR lpszLabel = nullptr);

  BOOL HasEditBox() const { return m_bHasEditBox; }
  // Typed text is completed from the items that start with it.
  BOOL IsAutoComplete() const { return m_bAutoComplete; }
  void EnableAutoComplete(BOOL bEnable = TRUE) { m_bAutoComplete = bEnable; }

  INT_PTR AddItem(LPCTSTR lpszItem, DWORD_PTR dwData = 0);
  // Inserts before nIndex (at the end for an index past it); the new index.
  INT_PTR InsertItem(int nIndex, LPCTSTR lpszItem, DWORD_PTR dwData = 0);
  BOOL DeleteItem(int nIndex);
  void RemoveAllItems();
  INT_PTR GetCount() const { return static_cast<INT_PTR>(m_items.size()); }
  // Null outside the list.
  LPCTSTR GetItem(int nIndex) const;
  DWORD_PTR GetItemData(int nIndex) const;
  // The first item with exactly this text, or -1.
  int FindItem(LPCTSTR lpszText) const;
  int GetCurSel() const { return m_nCurSel; }
  // Selects the item and puts its text into the field; FALSE outside the list.
  BOOL SelectItem(int nIndex);
  BOOL SelectItemByText(LPCTSTR lpszText);

  // A person chose an item from the list: it is selected and the command sent.
  void OnSelectItem(int nIndex);
  // The start of a typed text completed from the items; empty when none fits.
  CString CompleteText(const CString& strTyped) const;

private:
  struct Item {
    CString text;
    DWORD_PTR data = 0;
  };
  std::vector<Item> m_items;
  int m_nCurSel = -1;
  BOOL m_bHasEditBox = TRUE;
  BOOL m_bAutoComplete = FALSE;
};

// A page of the "File" view: the recent files or printing, whose menu the
// page builds when it opens.
class CTsrRibbonBackstagePage : public CTsrRibbonButton {
  DECLARE_DYNAMIC(CTsrRibbonBackstagePage)
public:
  enum Kind { Plain, Recent, Print };
  CTsrRibbonBackstagePage() = default;
  CTsrRibbonBackstagePage(UINT nID, LPCTSTR lpszText) : CTsrRibbonButton(nID, lpszText) { m_bMenuOnly = TRUE; }
  Kind GetPageKind() const { return m_kind; }
  UINT GetPageFlags() const { return m_nFlags; }
  void SetPage(Kind kind, UINT nFlags);
  std::vector<const CTsrRibbonBaseElement*> GetMenuItems() const override;

private:
  Kind m_kind = Plain;
  UINT m_nFlags = 0;
  mutable std::vector<std::unique_ptr<CTsrRibbonBaseElement>> m_built;
};

class CTsrRibbonPanel : public CObject {
  DECLARE_DYNAMIC(CTsrRibbonPanel)
public:
  CTsrRibbonPanel() = default;
  explicit CTsrRibbonPanel(LPCTSTR lpszName, int nImage = -1);
  ~CTsrRibbonPanel() override = default;

  LPCTSTR GetName() const { return m_strName; }
  LPCTSTR GetKeys() const { return m_strKeys; }
  void SetKeys(LPCTSTR lpszKeys) { m_strKeys = lpszKeys; }
  int GetImageIndex() const { return m_nImage; }
  CTsrRibbonCategory* GetParentCategory() const { return m_pParent; }

  // The panel takes over the element.
  void Add(CTsrRibbonBaseElement* pElem);
  int GetCount() const { return static_cast<int>(m_elements.size()); }
  CTsrRibbonBaseElement* GetElement(int nIndex) const;

protected:
  friend class CTsrRibbonCategory;
  friend class CTsrRibbonBar;
  CString m_strName;
  CString m_strKeys;
  int m_nImage = -1;
  CTsrRibbonCategory* m_pParent = nullptr;
  std::vector<std::unique_ptr<CTsrRibbonBaseElement>> m_elements;
};

// The panel of the "File" view: its commands and pages in order.
class CTsrRibbonBackstageViewPanel : public CTsrRibbonPanel {
  DECLARE_DYNAMIC(CTsrRibbonBackstageViewPanel)
public:
  CTsrRibbonBackstageViewPanel() = default;
  // The page at that position lists the recent files (flags as the kit
  // takes them); FALSE when the position holds no page.
  BOOL AttachRecentView(UINT uiIndex, UINT uiFlags = 0);
  // The page at that position offers printing.
  BOOL AttachPrintView(UINT uiIndex);
};

class CTsrRibbonCategory : public CObject {
  DECLARE_DYNAMIC(CTsrRibbonCategory)
public:
  CTsrRibbonCategory() = default;
  explicit CTsrRibbonCategory(LPCTSTR lpszName);
  ~CTsrRibbonCategory() override = default;

  LPCTSTR GetName() const { return m_strName; }
  LPCTSTR GetKeys() const { return m_strKeys; }
  void SetKeys(LPCTSTR lpszKeys) { m_strKeys = lpszKeys; }
  // The bitmap resources of the small (16 pixels) and large (32 pixels)
  // image strips; 0 for none.
  UINT GetSmallImagesResID() const { return m_nSmallImages; }
  UINT GetLargeImagesResID() const { return m_nLargeImages; }
  void SetImageStrips(UINT nSmall, UINT nLarge);

  // The category takes over the panel.
  CTsrRibbonPanel* AddPanel(CTsrRibbonPanel* pPanel);
  int GetPanelCount() const { return static_cast<int>(m_panels.size()); }
  CTsrRibbonPanel* GetPanel(int nIndex) const;
  // Elements that belong to the category without showing in a panel (for
  // the quick-access commands).
  void AddHidden(CTsrRibbonBaseElement* pElem);
  int GetHiddenCount() const { return static_cast<int>(m_hidden.size()); }
  CTsrRibbonBaseElement* GetHidden(int nIndex) const;
  CTsrRibbonBar* GetParentRibbonBar() const { return m_pBar; }

protected:
  friend class CTsrRibbonBar;
  CString m_strName;
  CString m_strKeys;
  UINT m_nSmallImages = 0;
  UINT m_nLargeImages = 0;
  CTsrRibbonBar* m_pBar = nullptr;
  std::vector<std::unique_ptr<CTsrRibbonPanel>> m_panels;
  std::vector<std::unique_ptr<CTsrRibbonBaseElement>> m_hidden;
};

class CTsrRibbonBar : public CWnd, public tsr::KitWidget {
  DECLARE_DYNAMIC(CTsrRibbonBar)
public:
  // bReplaceFrameCaption: the ribbon would draw the frame's caption; the
  // desktop draws it here, so the switch is only kept.
  explicit CTsrRibbonBar(BOOL bReplaceFrameCaption = TRUE);
  ~CTsrRibbonBar() override;

  BOOL Create(CWnd* pParentWnd, DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_TOP, UINT nID = AFX_IDW_RIBBON_BAR);
  // Builds the ribbon from a layout resource, replacing what it held. FALSE
  // (and the ribbon as it was) when there is no such resource or the layout
  // is wrong; GetLoadError tells why.
  BOOL LoadFromResource(LPCTSTR lpszXMLResID, LPCTSTR lpszResType = RT_TSR_RIBBON_XML, HINSTANCE hInstance = nullptr);
  BOOL LoadFromText(const std::string& utf8);
  const CString& GetLoadError() const { return m_strLoadError; }

  BOOL IsReplaceFrameCaption() const { return m_bReplaceFrameCaption; }
  void SetScenicLook(BOOL bScenicLook = TRUE, BOOL bRecalc = TRUE);
  BOOL IsScenicLook() const { return m_bScenicLook; }

  // The main button: its label and key tip; it opens the "File" view.
  CString GetMainButtonText() const { return m_strMainButton; }
  void SetMainButtonText(LPCTSTR lpszText);
  LPCTSTR GetMainButtonKeys() const { return m_strMainKeys; }
  // The "File" view's category, whose first panel is its view panel; null
  // without one.
  CTsrRibbonCategory* GetBackstageCategory() const { return m_backstage.get(); }
  BOOL IsBackstageMode() const { return m_backstage != nullptr; }

  int GetCategoryCount() const { return static_cast<int>(m_categories.size()); }
  CTsrRibbonCategory* GetCategory(int nIndex) const;
  CTsrRibbonCategory* GetActiveCategory() const { return GetCategory(m_nActiveCategory); }
  BOOL SetActiveCategory(CTsrRibbonCategory* pCategory);
  // The ribbon takes over the category.
  CTsrRibbonCategory* AddCategory(CTsrRibbonCategory* pCategory);

  // The quick-access commands in order.
  const std::vector<UINT>& GetQuickAccessCommands() const { return m_quickAccess; }
  void SetQuickAccessCommands(const std::vector<UINT>& commands);
  // The buttons at the right end of the tab row.
  int GetTabElementCount() const { return static_cast<int>(m_tabElements.size()); }
  CTsrRibbonBaseElement* GetTabElement(int nIndex) const;
  void AddToTabs(CTsrRibbonBaseElement* pElement);

  // The element of a command: in the "File" view, the panels, beside the
  // tabs and in their menus; with bVisibleOnly FALSE also those outside the
  // panels. Null when none has the id.
  CTsrRibbonBaseElement* FindByID(UINT uiCmdID, BOOL bVisibleOnly = TRUE) const;
  // Every element, menus included, in layout order.
  std::vector<CTsrRibbonBaseElement*> GetAllElements() const;

  // Height the bar takes at the top of its frame; a backend that shows the
  // ribbon sets what its widget needs.
  int GetBarHeight() const { return m_nHeight; }
  void SetBarHeight(int nHeight);
  // Width the bar needs to show every panel of its widest page whole; 0
  // until a backend that shows the ribbon has measured it.
  int GetFullWidth() const { return m_nFullWidth; }
  void SetFullWidth(int nWidth) { m_nFullWidth = nWidth; }

  // Sends a command to the frame as the ribbon's elements do.
  BOOL SendCommand(UINT nID);

  Kind GetKitKind() const override { return Kind::RibbonBar; }
  // An element changed what it shows.
  void ElementChanged() { NotifyView(); }

protected:
  afx_msg LRESULT OnSizeParent(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam);
  afx_msg void OnPaint();
  void Adopt(CTsrRibbonBaseElement* pElem, CTsrRibbonCategory* pCategory, CTsrRibbonPanel* pPanel, BOOL bVisible);
  void Clear();
  friend class CTsrRibbonCategory;
  friend class CTsrRibbonPanel;
  friend class CTsrRibbonBaseElement;
  friend class RibbonLayoutReader;

  BOOL m_bReplaceFrameCaption;
  BOOL m_bScenicLook = FALSE;
  CString m_strMainButton;
  CString m_strMainKeys;
  CString m_strLoadError;
  std::unique_ptr<CTsrRibbonCategory> m_backstage;
  std::vector<std::unique_ptr<CTsrRibbonCategory>> m_categories;
  std::vector<std::unique_ptr<CTsrRibbonBaseElement>> m_tabElements;
  std::vector<UINT> m_quickAccess;
  int m_nActiveCategory = 0;
  int m_nHeight;
  int m_nFullWidth = 0;

  DECLARE_MESSAGE_MAP()
};
