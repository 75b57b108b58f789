// The kit's bars on the desktop: the ribbon on the toolkit's ribbon bar, the
// status bar on its status bar and the document tabs on its tabbed
// notebooks, one tab row per group. The kit keeps all state; these widgets
// show it and hand what a person does back to the kit's objects.
#include "platform/backend/wx/WxInternal.h"
#include "platform/backend/wx/WxTabArt.h"

#include <wx/aui/auibook.h>
#include <wx/combobox.h>
#include <wx/hyperlink.h>
#include <wx/propgrid/manager.h>
#include <wx/propgrid/props.h>
#include <wx/ribbon/art.h>
#include <wx/ribbon/bar.h>
#include <wx/ribbon/buttonbar.h>
#include <wx/ribbon/page.h>
#include <wx/ribbon/panel.h>
#include <wx/statusbr.h>
#undef _T

#include <algorithm>
#include <map>

#include "platform/backend/wx/WxBackend.h"
#include "platform/kit/Kit.h"
#include "platform/kit/RibbonBarPictures.h"
#include "platform/ui/WindowData.h"

namespace tsr::wxb {
namespace {

// What a person did to a widget may rebuild that very widget: the kit hears
// of it once the toolkit is done with the event.
void Later(std::function<void()> fn) { wxTheApp->CallAfter(std::move(fn)); }

CString Plain(const CString& text) {
  CString plain;
  for (int i = 0; i < text.GetLength(); ++i) {
    if (text[i] == L'&') {
      if (i + 1 < text.GetLength() && text[i + 1] == L'&') plain.AppendChar(L'&');
      if (i + 1 < text.GetLength()) ++i;
      else continue;
    }
    plain.AppendChar(text[i]);
  }
  return plain;
}

// An element's picture at a size, as the kit makes it; a clear square
// (and picture false) when it has none, so that the buttons line up.
wxBitmap Picture(const CTsrRibbonBaseElement* e, int size, bool* picture = nullptr) {
  cairo_surface_t* s = tsr::RibbonPicture(e->GetIconName(), size);
  if (picture) *picture = s != nullptr;
  wxImage image(size, size);
  image.InitAlpha();
  std::fill_n(image.GetAlpha(), size * size, 0);
  if (s) {
    cairo_surface_flush(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < size; ++y) {
      for (int x = 0; x < size; ++x) {
        const uint32_t p = *reinterpret_cast<const uint32_t*>(data + y * stride + x * 4);
        const unsigned a = p >> 24;
        // Cairo's pixels carry their colour multiplied by their opacity.
        auto channel = [a](unsigned c) { return static_cast<unsigned char>(a ? (c * 255 + a / 2) / a : 0); };
        image.SetRGB(x, y, channel((p >> 16) & 0xFF), channel((p >> 8) & 0xFF), channel(p & 0xFF));
        image.SetAlpha(x, y, static_cast<unsigned char>(a));
      }
    }
    cairo_surface_destroy(s);
  }
  return wxBitmap(image);
}

// A disabled command's picture: grey and faded, as the kit shows it.
wxBitmap Greyed(const wxBitmap& bmp) { return wxBitmap(bmp.ConvertToImage().ConvertToDisabled()); }

// A peer whose window is covered by a widget of the toolkit: the canvas only
// holds the widget and never shows pixels of its own.
class KitPeer : public WxPeer, public KitWidgetView {
public:
  KitPeer(HWND hwnd, KitWidget& widget) : WxPeer(hwnd), m_hwnd(hwnd), m_widget(&widget), m_alive(widget.AliveToken()) {
    widget.AttachView(this);
    if (Canvas* c = GetCanvas()) {
      c->Bind(wxEVT_SIZE, [hwnd](wxSizeEvent& e) {
        e.Skip();
        if (auto* p = dynamic_cast<KitPeer*>(PeerOf(hwnd))) p->Fit();
      });
    }
  }
  ~KitPeer() override {
    if (*m_alive && m_widget->GetView() == this) m_widget->AttachView(nullptr);
  }

  // The canvas is covered; nothing of it is ever on the display.
  void Present(const RECT&) override {}

  void KitWidgetChanged() override {
    if (*m_alive && !m_syncing) {
      m_syncing = true;
      Sync();
      m_syncing = false;
    }
  }

protected:
  KitWidget* Widget() const { return *m_alive ? m_widget : nullptr; }
  // Shows the kit's state anew.
  virtual void Sync() = 0;
  // The widget fills the canvas.
  virtual void Fit() {
    if (m_content && GetCanvas()) m_content->SetSize(GetCanvas()->GetClientSize());
  }

  HWND m_hwnd;
  wxWeakRef<wxWindow> m_content;
  bool m_syncing = false;

private:
  KitWidget* m_widget;
  std::shared_ptr<const bool> m_alive;
};

// ---- the ribbon ------------------------------------------------------------------------------------------
// The kit's black scheme: the colour of its panels.
const wxColour kRibbonPanel(0x44, 0x44, 0x48);

// The bar tells where it drew its page tabs only to itself.
class TabbedRibbonBar : public wxRibbonBar {
public:
  using wxRibbonBar::wxRibbonBar;
  // The bar asks for the keyboard on every click, a page tab's too; it stays
  // with the document, so that the keys typed next still go there.
  void SetFocus() override {}
  wxRect TabRect(size_t page) const { return page < m_pages.GetCount() ? m_pages.Item(page).rect : wxRect(); }
};

class RibbonPeer : public KitPeer {
public:
  RibbonPeer(HWND hwnd, CTsrRibbonBar& bar) : KitPeer(hwnd, bar) { KitWidgetChanged(); }

  // Where a person clicks a command's button, in screen coordinates.
  std::optional<wxRect> ElementRect(UINT id) const {
    for (const Item& it : m_items) {
      if (it.element->GetID() != id) continue;
      wxWindow* w = nullptr;
      wxRect r;
      if (it.bar && it.bar->IsShownOnScreen()) {
        w = it.bar;
        r = it.bar->GetItemRect(it.wxId);
      } else if (it.control && it.control->IsShownOnScreen()) {
        w = it.control;
        r = wxRect(wxPoint(0, 0), it.control->GetSize());
      }
      if (!w || r.IsEmpty()) continue;
      r.SetPosition(w->ClientToScreen(r.GetPosition()));
      // Only the part the ribbon shows can be clicked: an element of a panel
      // cut off at the window's edge reaches past it. (The quick access bar
      // is not inside the ribbon.)
      bool inRibbon = false;
      for (wxWindow* up = w; up && !inRibbon; up = up->GetParent()) inRibbon = up == m_ribbon.get();
      if (inRibbon) r.Intersect(wxRect(m_ribbon->GetScreenPosition(), m_ribbon->GetSize()));
      if (r.IsEmpty()) continue;
      return r;
    }
    return std::nullopt;
  }
  std::optional<wxRect> PageTabRect(int page) const {
    if (!m_ribbon || !m_ribbon->IsShownOnScreen() || page < 0) return std::nullopt;
    wxRect r = static_cast<TabbedRibbonBar*>(m_ribbon.get())->TabRect(static_cast<size_t>(page));
    if (r.IsEmpty()) return std::nullopt;
    r.SetPosition(m_ribbon->ClientToScreen(r.GetPosition()));
    return r;
  }
  // Panels of the shown page that are not whole on the screen.
  int CutPanels() const {
    if (!m_ribbon || !m_ribbon->IsShownOnScreen()) return 0;
    wxRibbonPage* page = m_ribbon->GetPage(m_ribbon->GetActivePage());
    if (!page) return 0;
    const int width = page->GetClientSize().x;
    int cut = 0;
    for (wxWindow* w : page->GetChildren()) {
      const wxRect r = w->GetRect();
      if (w->IsShown() && dynamic_cast<wxRibbonPanel*>(w) && (r.GetLeft() < 0 || r.GetRight() >= width)) ++cut;
    }
    return cut;
  }
  wxComboBox* Combo(UINT id) const {
    for (const Item& it : m_items)
      if (it.element->GetID() == id)
        if (auto* c = dynamic_cast<wxComboBox*>(it.control.get())) return c;
    return nullptr;
  }
  bool ComboDroppedDown() const { return m_dropped; }
  // The buttons' texts and whether each shows its picture.
  std::vector<std::pair<CString, bool>> Pictures() const {
    std::vector<std::pair<CString, bool>> out;
    for (const Item& it : m_items)
      if (it.button) out.emplace_back(Plain(it.element->GetText()), it.picture);
    return out;
  }

private:
  struct Item {
    CTsrRibbonBaseElement* element = nullptr;
    int wxId = 0;
    wxWeakRef<wxRibbonButtonBar> bar;
    wxWeakRef<wxWindow> control;  // combo, edit, link or a quick-access button
    bool button = false;          // shown as a button, with a picture
    bool picture = false;         // and its picture is there
  };

  CTsrRibbonBar* Bar() const { return static_cast<CTsrRibbonBar*>(Widget()); }

  static RibbonPeer* Of(HWND hwnd) { return dynamic_cast<RibbonPeer*>(PeerOf(hwnd)); }

  // What the structure is: rebuilt when it changes, else only states follow.
  static std::wstring Shape(const CTsrRibbonBar& bar) {
    std::wstring s = bar.GetMainButtonText().GetString();
    for (const CTsrRibbonBaseElement* e : bar.GetAllElements()) {
      s += L"|" + std::to_wstring(e->GetID()) + L":" + std::to_wstring(reinterpret_cast<uintptr_t>(e));
    }
    for (int i = 0; i < bar.GetCategoryCount(); ++i) s += L"#" + std::wstring(bar.GetCategory(i)->GetName());
    return s;
  }

  void Sync() override {
    CTsrRibbonBar* bar = Bar();
    if (!bar || !GetCanvas()) return;
    const std::wstring shape = Shape(*bar);
    if (shape != m_shape) {
      m_shape = shape;
      Build(*bar);
    }
    ShowStates();
  }

  int NewId(CTsrRibbonBaseElement* e) {
    const int id = wxID_HIGHEST + 1 + static_cast<int>(m_items.size());
    m_items.push_back(Item{e, id, nullptr, nullptr});
    return id;
  }

  Item* Find(int wxId) {
    for (Item& it : m_items)
      if (it.wxId == wxId) return &it;
    return nullptr;
  }

  void Build(CTsrRibbonBar& bar) {
    if (m_content) m_content->Destroy();
    m_items.clear();
    const HWND hwnd = m_hwnd;
    auto* holder = new wxPanel(GetCanvas(), wxID_ANY);
    m_content = holder;
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(QuickAccessRow(holder, bar), 0, wxEXPAND);
    m_ribbon = new TabbedRibbonBar(
        holder, wxID_ANY, wxDefaultPosition, wxDefaultSize,
        wxRIBBON_BAR_FLOW_HORIZONTAL | wxRIBBON_BAR_SHOW_PAGE_LABELS | wxRIBBON_BAR_SHOW_PANEL_EXT_BUTTONS);
    // The kit's black scheme, through the art provider's colours only.
    m_ribbon->GetArtProvider()->SetColourScheme(kRibbonPanel, wxColour(0xD8, 0x9C, 0x30), wxColour(0x2C, 0x2C, 0x30));
    // The scheme gives a disabled button's label the colour of an enabled
    // one, so that a command that cannot be used looked as if it could: its
    // label goes halfway to the panel's colour instead.
    {
      wxRibbonArtProvider* art = m_ribbon->GetArtProvider();
      const wxColour label = art->GetColour(wxRIBBON_ART_BUTTON_BAR_LABEL_COLOUR);
      const wxColour panel = kRibbonPanel;
      auto half = [](unsigned char a, unsigned char b) { return static_cast<unsigned char>((a + b) / 2); };
      art->SetColour(wxRIBBON_ART_BUTTON_BAR_LABEL_DISABLED_COLOUR,
                     wxColour(half(label.Red(), panel.Red()), half(label.Green(), panel.Green()),
                              half(label.Blue(), panel.Blue())));
    }
    if (CTsrRibbonCategory* backstage = bar.GetBackstageCategory()) {
      auto* page = new wxRibbonPage(m_ribbon, wxID_ANY, Wx(Plain(bar.GetMainButtonText())));
      for (int p = 0; p < backstage->GetPanelCount(); ++p) BuildPanel(page, *backstage->GetPanel(p), L"");
    }
    for (int c = 0; c < bar.GetCategoryCount(); ++c) {
      CTsrRibbonCategory* cat = bar.GetCategory(c);
      auto* page = new wxRibbonPage(m_ribbon, wxID_ANY, Wx(cat->GetName()));
      for (int p = 0; p < cat->GetPanelCount(); ++p) BuildPanel(page, *cat->GetPanel(p), cat->GetPanel(p)->GetName());
    }
    m_ribbon->Realize();
    // The first category, not the "File" page, is what shows at first.
    if (bar.GetBackstageCategory() && bar.GetCategoryCount() > 0) m_ribbon->SetActivePage(1);
    column->Add(m_ribbon, 1, wxEXPAND);
    holder->SetSizer(column);
    m_ribbon->Bind(wxEVT_RIBBONBUTTONBAR_CLICKED, [hwnd](wxRibbonButtonBarEvent& e) {
      if (RibbonPeer* p = Of(hwnd)) p->Clicked(e.GetId(), e.GetBar(), false);
    });
    m_ribbon->Bind(wxEVT_RIBBONBUTTONBAR_DROPDOWN_CLICKED, [hwnd](wxRibbonButtonBarEvent& e) {
      if (RibbonPeer* p = Of(hwnd)) p->Clicked(e.GetId(), e.GetBar(), true);
    });
    Fit();
    const int height = holder->GetBestSize().y;
    if (height > 0) bar.SetBarHeight(height);
    // A page's best size lays every panel out at its largest, as a person
    // sees them once nothing is folded away behind the scroll arrows.
    int full = 0;
    for (size_t i = 0; i < m_ribbon->GetPageCount(); ++i) full = std::max(full, m_ribbon->GetPage(i)->GetBestSize().x);
    bar.SetFullWidth(full);
  }

  wxSizer* QuickAccessRow(wxWindow* holder, CTsrRibbonBar& bar) {
    // The quick-access commands at the left, the buttons beside the tabs at
    // the right, each with its menu behind a small arrow.
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    const HWND hwnd = m_hwnd;
    auto add = [&](CTsrRibbonBaseElement* e, bool menu) {
      const int id = NewId(e);
      const wxString label = menu ? Wx(Plain(e->GetText())) + wxString(L" \u25BE") : Wx(Plain(e->GetText()));
      auto* b = new wxButton(holder, id, label, wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
      // A click on Undo or Save leaves the keyboard with the document, as
      // the ribbon's own buttons do; a focused button would swallow the
      // next keys typed.
      b->SetCanFocus(false);
      if (!CString(e->GetToolTipText()).IsEmpty()) b->SetToolTip(Wx(e->GetToolTipText()));
      const wxBitmap picture = Picture(e, 16, &m_items.back().picture);
      b->SetBitmap(picture);
      b->SetBitmapDisabled(Greyed(picture));
      m_items.back().control = b;
      m_items.back().button = true;
      b->Bind(wxEVT_BUTTON, [hwnd, id, menu](wxCommandEvent&) {
        if (RibbonPeer* p = Of(hwnd)) p->QuickClicked(id, menu);
      });
      row->Add(b, 0, wxALL, 1);
    };
    for (UINT cmd : bar.GetQuickAccessCommands())
      if (CTsrRibbonBaseElement* e = bar.FindByID(cmd, FALSE)) add(e, false);
    row->AddStretchSpacer();
    for (int i = 0; i < bar.GetTabElementCount(); ++i) add(bar.GetTabElement(i), bar.GetTabElement(i)->HasMenu());
    return row;
  }

  void BuildPanel(wxRibbonPage* page, CTsrRibbonPanel& panel, const CString& name) {
    auto* p = new wxRibbonPanel(page, wxID_ANY, Wx(name), wxNullBitmap, wxDefaultPosition, wxDefaultSize,
                                wxRIBBON_PANEL_NO_AUTO_MINIMISE);
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    wxRibbonButtonBar* buttons = nullptr;
    wxBoxSizer* controls = nullptr;
    const HWND hwnd = m_hwnd;
    for (int i = 0; i < panel.GetCount(); ++i) {
      CTsrRibbonBaseElement* e = panel.GetElement(i);
      if (e->GetID() == 0 && !e->HasMenu() && CString(e->GetText()).IsEmpty()) continue;  // a separator
      auto* combo = DYNAMIC_DOWNCAST(CTsrRibbonComboBox, e);
      auto* edit = DYNAMIC_DOWNCAST(CTsrRibbonEdit, e);
      auto* link = DYNAMIC_DOWNCAST(CTsrRibbonLinkCtrl, e);
      if (combo || edit || link) {
        if (!controls) {
          controls = new wxBoxSizer(wxVERTICAL);
          sizer->Add(controls, 0, wxALIGN_CENTER_VERTICAL | wxALL, 2);
        }
        const int id = NewId(e);
        wxWindow* w = nullptr;
        if (combo) {
          const long style = wxTE_PROCESS_ENTER | (combo->HasEditBox() ? 0 : wxCB_READONLY);
          auto* cb =
              new wxComboBox(p, id, wxEmptyString, wxDefaultPosition, wxSize(combo->GetWidth(), -1), 0, nullptr, style);
          cb->Bind(wxEVT_TEXT_ENTER, [hwnd, id](wxCommandEvent& ev) {
            if (RibbonPeer* rp = Of(hwnd)) rp->ComboEnter(id, ev.GetString());
          });
          // Enter is taken before the toolkit's completion sees it: once the
          // completion list has been set more than once, or while it offers
          // a text typed before, the toolkit keeps Enter from the box and
          // the box's command never ran.
          cb->Bind(wxEVT_KEY_DOWN, [hwnd, id, cb](wxKeyEvent& ev) {
            const int key = ev.GetKeyCode();
            if ((key != WXK_RETURN && key != WXK_NUMPAD_ENTER) || ev.HasAnyModifiers()) {
              ev.Skip();
              return;
            }
            if (RibbonPeer* rp = Of(hwnd)) rp->ComboEnter(id, cb->GetValue());
          });
          cb->Bind(wxEVT_COMBOBOX, [hwnd, id](wxCommandEvent& ev) {
            if (RibbonPeer* rp = Of(hwnd)) rp->ComboChosen(id, ev.GetSelection());
          });
          cb->Bind(wxEVT_TEXT, [hwnd, id](wxCommandEvent& ev) {
            if (RibbonPeer* rp = Of(hwnd)) rp->EditTyped(id, ev.GetString());
          });
          cb->Bind(wxEVT_COMBOBOX_DROPDOWN, [hwnd](wxCommandEvent& ev) {
            ev.Skip();
            if (RibbonPeer* rp = Of(hwnd)) rp->m_dropped = true;
          });
          cb->Bind(wxEVT_COMBOBOX_CLOSEUP, [hwnd](wxCommandEvent& ev) {
            ev.Skip();
            if (RibbonPeer* rp = Of(hwnd)) rp->m_dropped = false;
          });
          w = cb;
        } else if (link) {
          const CString url = CString(link->GetLink()).IsEmpty() ? CString(link->GetText()) : CString(link->GetLink());
          auto* hl = new wxHyperlinkCtrl(p, id, Wx(Plain(link->GetText())), Wx(url));
          // As a ribbon button does, a link leaves the keyboard with the document.
          KeepFocusOnClick(hl);
          // The program opens links itself (through its launcher).
          hl->Bind(wxEVT_HYPERLINK, [hwnd, id](wxHyperlinkEvent&) {
            if (RibbonPeer* rp = Of(hwnd)) rp->Clicked(id, nullptr, false);
          });
          w = hl;
        } else {
          auto* tc =
              new wxTextCtrl(p, id, wxEmptyString, wxDefaultPosition, wxSize(edit->GetWidth(), -1), wxTE_PROCESS_ENTER);
          tc->Bind(wxEVT_TEXT_ENTER, [hwnd, id](wxCommandEvent& ev) {
            if (RibbonPeer* rp = Of(hwnd)) rp->ComboEnter(id, ev.GetString());
          });
          tc->Bind(wxEVT_TEXT, [hwnd, id](wxCommandEvent& ev) {
            if (RibbonPeer* rp = Of(hwnd)) rp->EditTyped(id, ev.GetString());
          });
          w = tc;
        }
        const CString tip =
            CString(e->GetToolTipText()).IsEmpty() ? CString(e->GetDescription()) : CString(e->GetToolTipText());
        if (!tip.IsEmpty()) w->SetToolTip(Wx(tip));
        m_items.back().control = w;
        controls->Add(w, 0, wxALL, 1);
        continue;
      }
      if (!buttons) {
        buttons = new wxRibbonButtonBar(p);
        sizer->Add(buttons, 0, wxEXPAND);
      }
      const int id = NewId(e);
      m_items.back().bar = buttons;
      const bool large = e->IsLargeButton() != FALSE;
      // Any command may be checked by its update handler, and only a toggle
      // button shows that: a checked one is drawn pressed.
      wxRibbonButtonKind kind = wxRIBBON_BUTTON_TOGGLE;
      if (e->IsMenuOnly()) kind = wxRIBBON_BUTTON_DROPDOWN;
      else if (e->HasMenu()) kind = wxRIBBON_BUTTON_HYBRID;
      const wxString help =
          Wx(CString(e->GetDescription()).IsEmpty() ? CString(e->GetToolTipText()) : CString(e->GetDescription()));
      bool largePicture = false, smallPicture = true;
      const wxBitmap big = Picture(e, 32, &largePicture);
      const wxBitmap small = large ? wxNullBitmap : Picture(e, 16, &smallPicture);
      m_items.back().button = true;
      m_items.back().picture = largePicture && smallPicture;
      buttons->AddButton(id, Wx(Plain(e->GetText())), big, small, Greyed(big), large ? wxNullBitmap : Greyed(small),
                         kind, help);
    }
    p->SetSizer(sizer);
  }

  void ShowStates() {
    for (Item& it : m_items) {
      const CTsrRibbonBaseElement* e = it.element;
      if (it.bar) {
        it.bar->EnableButton(it.wxId, !e->IsDisabled());
        if (!e->IsMenuOnly() && !e->HasMenu()) it.bar->ToggleButton(it.wxId, e->IsChecked() != FALSE);
        if (it.bar->GetItemById(it.wxId)) it.bar->SetButtonText(it.wxId, Wx(Plain(e->GetText())));
      } else if (it.control) {
        it.control->Enable(!e->IsDisabled());
        if (auto* cb = dynamic_cast<wxComboBox*>(it.control.get())) {
          const auto* combo = static_cast<const CTsrRibbonComboBox*>(e);
          wxArrayString items;
          for (int i = 0; i < combo->GetCount(); ++i) items.Add(Wx(combo->GetItem(i)));
          if (cb->GetStrings() != items) {
            cb->Set(items);
            cb->AutoComplete(items);
          }
          if (cb->GetSelection() != combo->GetCurSel() && combo->GetCurSel() >= 0) cb->SetSelection(combo->GetCurSel());
          if (cb->GetValue() != Wx(combo->GetEditText())) cb->ChangeValue(Wx(combo->GetEditText()));
        } else if (auto* tc = dynamic_cast<wxTextCtrl*>(it.control.get())) {
          const auto* edit = static_cast<const CTsrRibbonEdit*>(e);
          if (tc->GetValue() != Wx(edit->GetEditText())) tc->ChangeValue(Wx(edit->GetEditText()));
        }
      }
    }
  }

  CPoint BelowItem(wxWindow* w, const wxRect& r) const {
    const wxPoint at = w->ClientToScreen(wxPoint(r.GetLeft(), r.GetBottom()));
    return CPoint(at.x, at.y);
  }

  void Clicked(int wxId, wxRibbonButtonBar* bar, bool dropDown) {
    Item* it = Find(wxId);
    if (!it || !Bar()) return;
    CTsrRibbonBaseElement* e = it->element;
    const wxWeakRef<wxRibbonButtonBar> clicked(bar);
    if (dropDown || e->IsMenuOnly()) {
      wxWindow* w = bar ? static_cast<wxWindow*>(bar) : it->control.get();
      const wxRect r = bar ? bar->GetItemRect(wxId) : wxRect(wxPoint(0, 0), w ? w->GetSize() : wxSize());
      if (w) e->ShowMenu(BelowItem(w, r));
    } else {
      // The toggle button turned itself over; what it shows is the command's
      // check, which its update handler sets.
      if (bar) bar->ToggleButton(wxId, e->IsChecked() != FALSE);
      e->OnClick();
    }
    if (clicked) ForgetPointerGone(clicked);
  }

  // A dialog or menu that the click opened held the pointer while it left
  // the bar: the bar never heard it go and kept the button lit after the
  // dialog closed. Told now, as the pointer is elsewhere.
  static void ForgetPointerGone(wxRibbonButtonBar* bar) {
    for (wxWindow* w : {static_cast<wxWindow*>(bar), bar->GetParent()}) {
      if (!w || w->GetScreenRect().Contains(wxGetMousePosition())) continue;
      wxMouseEvent leave(wxEVT_LEAVE_WINDOW);
      leave.SetEventObject(w);
      // The panel asks where the pointer went.
      leave.SetPosition(w->ScreenToClient(wxGetMousePosition()));
      w->GetEventHandler()->ProcessEvent(leave);
    }
  }

  void QuickClicked(int wxId, bool menu) {
    Item* it = Find(wxId);
    if (!it || !Bar() || !it->control) return;
    if (menu && it->element->IsMenuOnly()) {
      it->element->ShowMenu(BelowItem(it->control, wxRect(wxPoint(0, 0), it->control->GetSize())));
      return;
    }
    if (menu && it->element->HasMenu() && it->element->GetID() == 0) return;
    if (menu) {
      // A button with both: its command, and its menu from the arrow; a
      // person reaches the menu by the arrow's half.
      const wxPoint mouse = it->control->ScreenToClient(wxGetMousePosition());
      if (mouse.x > it->control->GetSize().x * 2 / 3) {
        it->element->ShowMenu(BelowItem(it->control, wxRect(wxPoint(0, 0), it->control->GetSize())));
        return;
      }
    }
    it->element->OnClick();
  }

  void ComboEnter(int wxId, const wxString& text) {
    if (Item* it = Find(wxId); it && Bar()) static_cast<CTsrRibbonEdit*>(it->element)->OnEnter(CString(text.wc_str()));
  }
  void ComboChosen(int wxId, int index) {
    if (Item* it = Find(wxId); it && Bar()) static_cast<CTsrRibbonComboBox*>(it->element)->OnSelectItem(index);
  }
  void EditTyped(int wxId, const wxString& text) {
    if (Item* it = Find(wxId); it && Bar() && !m_syncing)
      static_cast<CTsrRibbonEdit*>(it->element)->OnEditChanged(CString(text.wc_str()));
  }

  std::wstring m_shape;
  std::vector<Item> m_items;
  wxWeakRef<wxRibbonBar> m_ribbon;
  bool m_dropped = false;
};

// ---- the status bar ------------------------------------------------------------------------------------------
class StatusPeer : public KitPeer {
public:
  StatusPeer(HWND hwnd, CTsrStatusBar& bar) : KitPeer(hwnd, bar) {
    auto* status =
        new wxStatusBar(GetCanvas(), wxID_ANY, wxSTB_SHOW_TIPS | wxSTB_ELLIPSIZE_END | wxFULL_REPAINT_ON_RESIZE);
    m_status = status;
    m_content = status;
    m_height = m_status->GetBestSize().y;
    Fit();
  }

  wxStatusBar* Native() const { return m_status; }

private:
  void Sync() override {
    auto* bar = static_cast<CTsrStatusBar*>(Widget());
    if (!bar || !m_status) return;
    const int n = bar->GetCount();
    if (n == 0) return;
    if (m_height > 0) bar->SetBarHeight(m_height);
    // The kit measures a pane by its sample text in its own font; the bar
    // draws in the desktop's, which can be wider, so a pane also takes the
    // widest text it has shown (it never narrows, so digits do not jiggle it).
    if (m_shown.size() != static_cast<size_t>(n)) m_shown.assign(static_cast<size_t>(n), 0);
    std::vector<int> widths(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
      if (bar->GetPaneStyle(i) & SBPS_STRETCH) {
        widths[static_cast<size_t>(i)] = -1;
        continue;
      }
      int& shown = m_shown[static_cast<size_t>(i)];
      shown = std::max(shown, m_status->GetTextExtent(Wx(bar->GetShownText(i))).x);
      widths[static_cast<size_t>(i)] = std::max(bar->GetPaneWidth(i), shown) + 12;
    }
    if (m_status->GetFieldsCount() != n || m_widths != widths) {
      m_status->SetFieldsCount(n, widths.data());
      m_widths = widths;
    }
    for (int i = 0; i < n; ++i) {
      const wxString text = Wx(bar->GetShownText(i));
      if (m_status->GetStatusText(i) != text) m_status->SetStatusText(text, i);
    }
  }

  wxWeakRef<wxStatusBar> m_status;
  std::vector<int> m_widths;
  std::vector<int> m_shown;
  int m_height = 0;
};

// ---- the document tabs ------------------------------------------------------------------------------------------
// What a tab row shows under a tab: nothing, the document windows being the
// program's own. The row hands its page the keyboard whenever it selects it,
// as when a group is made or a tab moves to another; the keyboard stays with
// the document instead.
class TabPage : public wxWindow {
public:
  explicit TabPage(wxWindow* row) : wxWindow(row, wxID_ANY, wxDefaultPosition, wxSize(1, 1)) {}
  void SetFocus() override {}
};

class TabsPeer : public KitPeer {
public:
  TabsPeer(HWND hwnd, CTsrMDIClientArea& client) : KitPeer(hwnd, client) {}

  void SetWindowRect(const RECT& rect) override {
    WxPeer::SetWindowRect(rect);
    PlaceRows();
  }

  // The tab rows shown, one per group, in the groups' order.
  std::vector<wxAuiNotebook*> Rows() const {
    std::vector<wxAuiNotebook*> rows;
    for (const auto& r : m_rows)
      if (r) rows.push_back(r.get());
    return rows;
  }

private:
  CTsrMDIClientArea* Client() const { return static_cast<CTsrMDIClientArea*>(Widget()); }
  static TabsPeer* Of(HWND hwnd) { return dynamic_cast<TabsPeer*>(PeerOf(hwnd)); }

  void Fit() override { PlaceRows(); }

  void Sync() override {
    CTsrMDIClientArea* client = Client();
    if (!client || !GetCanvas()) return;
    if (!client->IsTabbed()) {
      for (auto& r : m_rows)
        if (r) r->Destroy();
      m_rows.clear();
      m_tabs.clear();
      return;
    }
    const int groups = client->GetGroupCount();
    while (static_cast<int>(m_rows.size()) > groups) {
      if (m_rows.back()) m_rows.back()->Destroy();
      m_rows.pop_back();
      m_tabs.pop_back();
    }
    while (static_cast<int>(m_rows.size()) < groups) {
      m_rows.emplace_back(NewRow(client->GetTabParams()));
      m_tabs.emplace_back();
    }
    for (int g = 0; g < groups; ++g) {
      wxAuiNotebook* row = m_rows[static_cast<size_t>(g)];
      if (!row) continue;
      const std::vector<HWND> tabs = client->GetGroupTabs(g);
      if (tabs != m_tabs[static_cast<size_t>(g)]) {
        while (row->GetPageCount() > 0) row->DeletePage(0);
        for (size_t i = 0; i < tabs.size(); ++i) row->AddPage(new TabPage(row), wxEmptyString);
        m_tabs[static_cast<size_t>(g)] = tabs;
      }
      for (size_t i = 0; i < tabs.size(); ++i) {
        const wxString text = Wx(CTsrMDIClientArea::GetTabText(tabs[i]));
        if (row->GetPageText(i) != text) row->SetPageText(i, text);
        if (tabs[i] == client->GetGroupActiveTab(g) && row->GetSelection() != static_cast<int>(i))
          row->ChangeSelection(i);
      }
    }
    PlaceRows();
  }

  wxAuiNotebook* NewRow(const CTsrMDITabParams& params) {
    long style = wxAUI_NB_TOP | wxAUI_NB_SCROLL_BUTTONS;
    if (params.m_bActiveTabCloseButton) style |= wxAUI_NB_CLOSE_ON_ACTIVE_TAB;
    else if (params.m_bTabCloseButton) style |= wxAUI_NB_CLOSE_ON_ALL_TABS;
    if (params.m_bDocumentMenu) style |= wxAUI_NB_WINDOWLIST_BUTTON;
    if (params.m_bEnableTabSwap) style |= wxAUI_NB_TAB_MOVE;
    auto* row = new wxAuiNotebook(GetCanvas(), wxID_ANY, wxDefaultPosition, wxDefaultSize, style);
    row->SetArtProvider(new TabArt(m_hwnd));
    const HWND hwnd = m_hwnd;
    auto tabOf = [hwnd](wxAuiNotebook* nb, int page) -> HWND {
      TabsPeer* p = Of(hwnd);
      if (!p || page < 0) return nullptr;
      for (size_t g = 0; g < p->m_rows.size(); ++g)
        if (p->m_rows[g].get() == nb && static_cast<size_t>(page) < p->m_tabs[g].size())
          return p->m_tabs[g][static_cast<size_t>(page)];
      return nullptr;
    };
    row->Bind(wxEVT_AUINOTEBOOK_PAGE_CHANGED, [hwnd, row, tabOf](wxAuiNotebookEvent& e) {
      TabsPeer* p = Of(hwnd);
      if (!p || p->m_syncing || !p->Client()) return;
      if (HWND h = tabOf(row, e.GetSelection())) p->Client()->ClickTab(h);
    });
    row->Bind(wxEVT_AUINOTEBOOK_PAGE_CLOSE, [hwnd, row, tabOf](wxAuiNotebookEvent& e) {
      // The kit closes the document window, which may ask to save first.
      e.Veto();
      TabsPeer* p = Of(hwnd);
      if (!p || !p->Client()) return;
      if (HWND h = tabOf(row, e.GetSelection())) ::PostMessage(h, WM_CLOSE, 0, 0);
    });
    row->Bind(wxEVT_AUINOTEBOOK_TAB_RIGHT_UP, [hwnd, row, tabOf](wxAuiNotebookEvent& e) {
      TabsPeer* p = Of(hwnd);
      if (!p || !p->Client()) return;
      const wxPoint at = wxGetMousePosition();
      if (HWND h = tabOf(row, e.GetSelection()))
        Later([hwnd, h, at] {
          if (TabsPeer* q = Of(hwnd); q && q->Client()) q->Client()->RightClickTab(h, CPoint(at.x, at.y));
        });
    });
    row->Bind(wxEVT_AUINOTEBOOK_END_DRAG, [hwnd, row](wxAuiNotebookEvent& e) {
      e.Skip();
      TabsPeer* p = Of(hwnd);
      if (!p || !p->Client()) return;
      // The row reordered its pages itself: the kit takes the new order, and
      // a tab let go outside its row asks what to do with it.
      const size_t g = static_cast<size_t>(
          std::find_if(p->m_rows.begin(), p->m_rows.end(), [row](const auto& r) { return r.get() == row; }) -
          p->m_rows.begin());
      if (g >= p->m_tabs.size()) return;
      const int sel = row->GetSelection();
      const std::vector<HWND> before = p->m_tabs[g];
      const wxPoint at = wxGetMousePosition();
      const wxRect rowRect(row->GetScreenPosition(), row->GetSize());
      if (sel < 0 || static_cast<size_t>(sel) >= before.size()) return;
      HWND dragged = nullptr;
      for (HWND h : before)
        if (p->Client()->GetGroupActiveTab(static_cast<int>(g)) == h) dragged = h;
      if (!dragged) return;
      if (!rowRect.Contains(at)) {
        Later([hwnd, dragged, at] {
          if (TabsPeer* q = Of(hwnd); q && q->Client()) q->Client()->DropTab(dragged, CPoint(at.x, at.y));
        });
      } else {
        p->m_syncing = true;
        p->Client()->MoveTab(dragged, sel);
        p->m_tabs[g] = p->Client()->GetGroupTabs(static_cast<int>(g));
        p->m_syncing = false;
      }
    });
    return row;
  }

  void PlaceRows() {
    CTsrMDIClientArea* client = Client();
    if (!client) return;
    for (size_t g = 0; g < m_rows.size(); ++g) {
      if (!m_rows[g]) continue;
      const CRect r = client->GetGroupRect(static_cast<int>(g));
      const int h = client->GetTabRowHeight();
      m_rows[g]->SetTabCtrlHeight(h);
      m_rows[g]->SetSize(r.left, r.top, std::max(r.Width(), 1), std::max(h, 1));
    }
  }

  std::vector<wxWeakRef<wxAuiNotebook>> m_rows;
  std::vector<std::vector<HWND>> m_tabs;
};

// ---- the property list ------------------------------------------------------------------------------------------
class PropListPeer : public KitPeer {
public:
  PropListPeer(HWND hwnd, CTsrPropList& list) : KitPeer(hwnd, list) {
    // The grid sizes its parts first on its first size event, which gives a
    // description box, if it has one then, a width below zero: it gets its
    // box once it knows its size.
    auto* grid = new wxPropertyGridManager(GetCanvas(), wxID_ANY, wxDefaultPosition, GetCanvas()->GetClientSize(),
                                           wxPG_SPLITTER_AUTO_CENTER | wxPGMAN_DEFAULT_STYLE);
    grid->SendSizeEvent();
    grid->SetWindowStyleFlag(grid->GetWindowStyleFlag() | wxPG_DESCRIPTION);
    grid->AddPage();
    m_grid = grid;
    m_content = grid;
    grid->Bind(wxEVT_PG_CHANGED, [hwnd](wxPropertyGridEvent& e) {
      const int index = IndexOf(e.GetProperty());
      const CString value(e.GetProperty()->GetValueAsString().wc_str());
      Later([hwnd, index, value] {
        auto* l = dynamic_cast<CTsrPropList*>(CWnd::FromHandle(hwnd));
        if (l && !l->EditValue(l->GetProperty(index), value))
          if (auto* p = dynamic_cast<PropListPeer*>(PeerOf(hwnd))) p->KitWidgetChanged();
      });
    });
    grid->Bind(wxEVT_PG_SELECTED, [hwnd](wxPropertyGridEvent& e) {
      const int index = IndexOf(e.GetProperty());
      Later([hwnd, index] {
        if (auto* l = dynamic_cast<CTsrPropList*>(CWnd::FromHandle(hwnd)); l && l->GetProperty(index))
          l->SetCurSel(l->GetProperty(index));
      });
    });
    // A click on a row takes the keyboard, as the list does itself: the grid
    // leaves it where it was, and the arrow keys then went to another control.
    grid->GetGrid()->Bind(wxEVT_LEFT_DOWN, [](wxMouseEvent& e) {
      e.Skip();
      auto* pg = static_cast<wxWindow*>(e.GetEventObject());
      const wxWindow* focus = wxWindow::FindFocus();
      if (focus != pg && !pg->IsDescendant(const_cast<wxWindow*>(focus))) pg->SetFocus();
    });
    Fit();
    KitWidgetChanged();
  }

  wxPropertyGridManager* Native() const { return m_grid; }

private:
  // Rows are named by their place; the label is the name a person reads.
  static wxString RowName(int index) { return wxString::Format("row%d", index); }
  static int IndexOf(const wxPGProperty* p) {
    long index = -1;
    return p && p->GetName().Mid(3).ToLong(&index) ? static_cast<int>(index) : -1;
  }

  void Sync() override {
    auto* list = static_cast<CTsrPropList*>(Widget());
    if (!list || !m_grid) return;
    // Each change of the grid's layout closes an open editor: only what changed is set.
    const Look look{list->IsHeaderCtrl() != FALSE, list->GetHeaderText(0), list->GetHeaderText(1),
                    list->IsDescriptionArea() != FALSE};
    // The list writes in the font it was given, as the dialog around it does.
    const WindowData* d = Data(m_hwnd);
    const wxFont font = d ? FontOf(d->font) : wxNullFont;
    const bool newFont = font.IsOk() && font != m_grid->GetFont();
    if (newFont) m_grid->SetFont(font);
    if (!m_look || !(*m_look == look) || newFont) {
      m_grid->ShowHeader(look.header);
      if (look.header) {
        m_grid->SetColumnTitle(0, Wx(look.left));
        m_grid->SetColumnTitle(1, Wx(look.right));
      }
      m_grid->SetDescBoxHeight(look.description ? 3 * m_grid->GetCharHeight() + 8 : 0);
      m_look = look;
    }
    std::vector<CString> labels;
    for (int i = 0; i < list->GetPropertyCount(); ++i) labels.push_back(list->GetProperty(i)->GetName());
    if (labels != m_labels) {
      m_grid->GetPage(0)->Clear();
      for (int i = 0; i < list->GetPropertyCount(); ++i) {
        const CTsrProp* p = list->GetProperty(i);
        wxPGProperty* row = m_grid->GetPage(0)->Append(
            new wxStringProperty(Wx(p->GetName()), RowName(i), Wx(p->GetValue().ToString())));
        row->SetHelpString(Wx(p->GetDescription()));
      }
      m_labels = labels;
    }
    for (int i = 0; i < list->GetPropertyCount(); ++i) {
      const CTsrProp* p = list->GetProperty(i);
      wxPGProperty* row = m_grid->GetPage(0)->GetProperty(RowName(i));
      if (!row) continue;
      const wxString value = Wx(p->GetValue().ToString());
      if (row->GetValueAsString() != value) row->SetValueFromString(value);
      if (row->IsEnabled() != (p->IsAllowEdit() != FALSE)) row->Enable(p->IsAllowEdit() != FALSE);
    }
    wxPropertyGrid* pg = m_grid->GetGrid();
    for (int i = 0; i < list->GetPropertyCount(); ++i)
      if (list->GetProperty(i) == list->GetCurSel() && pg->GetSelection() != pg->GetProperty(RowName(i)))
        pg->SelectProperty(RowName(i));
  }

  struct Look {
    bool header;
    CString left, right;
    bool description;
    bool operator==(const Look& o) const {
      return header == o.header && left == o.left && right == o.right && description == o.description;
    }
  };
  std::optional<Look> m_look;

  wxWeakRef<wxPropertyGridManager> m_grid;
  std::vector<CString> m_labels;
};

}  // namespace

wxString Wx(const CString& s) {
  std::wstring text(s.view());
  tsr::MakeShown(text);
  return wxString(text);
}

std::unique_ptr<WindowPeer> CreateKitPeer(HWND hwnd) {
  auto* widget = dynamic_cast<KitWidget*>(CWnd::FromHandle(hwnd));
  if (!widget) return nullptr;
  switch (widget->GetKitKind()) {
    case KitWidget::Kind::RibbonBar: return std::make_unique<RibbonPeer>(hwnd, static_cast<CTsrRibbonBar&>(*widget));
    case KitWidget::Kind::StatusBar: return std::make_unique<StatusPeer>(hwnd, static_cast<CTsrStatusBar&>(*widget));
    case KitWidget::Kind::TabGroups: return std::make_unique<TabsPeer>(hwnd, static_cast<CTsrMDIClientArea&>(*widget));
    case KitWidget::Kind::PropList: return std::make_unique<PropListPeer>(hwnd, static_cast<CTsrPropList&>(*widget));
  }
  return nullptr;
}

}  // namespace tsr::wxb

namespace tsr::wx {

std::optional<CRect> KitElementScreenRect(HWND ribbon, UINT id) {
  auto* p = dynamic_cast<wxb::RibbonPeer*>(wxb::PeerOf(ribbon));
  const std::optional<wxRect> r = p ? p->ElementRect(id) : std::nullopt;
  if (!r) return std::nullopt;
  return CRect(r->GetLeft(), r->GetTop(), r->GetRight() + 1, r->GetBottom() + 1);
}

std::optional<CRect> KitRibbonPageScreenRect(HWND ribbon, int page) {
  auto* p = dynamic_cast<wxb::RibbonPeer*>(wxb::PeerOf(ribbon));
  const std::optional<wxRect> r = p ? p->PageTabRect(page) : std::nullopt;
  if (!r) return std::nullopt;
  return CRect(r->GetLeft(), r->GetTop(), r->GetRight() + 1, r->GetBottom() + 1);
}

std::vector<std::pair<CString, bool>> KitRibbonPictures(HWND ribbon) {
  auto* p = dynamic_cast<wxb::RibbonPeer*>(wxb::PeerOf(ribbon));
  return p ? p->Pictures() : std::vector<std::pair<CString, bool>>{};
}

int KitRibbonCutPanels(HWND ribbon) {
  auto* p = dynamic_cast<wxb::RibbonPeer*>(wxb::PeerOf(ribbon));
  return p ? p->CutPanels() : 0;
}

bool KitComboDroppedDown(HWND ribbon) {
  auto* p = dynamic_cast<wxb::RibbonPeer*>(wxb::PeerOf(ribbon));
  return p && p->ComboDroppedDown();
}

std::vector<CRect> KitTabRows(HWND client) {
  std::vector<CRect> rows;
  auto* p = dynamic_cast<wxb::TabsPeer*>(wxb::PeerOf(client));
  if (!p) return rows;
  for (wxAuiNotebook* nb : p->Rows()) {
    if (!nb->IsShownOnScreen()) continue;
    const wxPoint at = nb->GetScreenPosition();
    const wxSize size = nb->GetSize();
    rows.emplace_back(at.x, at.y, at.x + size.x, at.y + size.y);
  }
  return rows;
}

std::vector<CString> KitTabTexts(HWND client) {
  std::vector<CString> texts;
  auto* p = dynamic_cast<wxb::TabsPeer*>(wxb::PeerOf(client));
  if (!p) return texts;
  for (wxAuiNotebook* nb : p->Rows()) {
    if (!nb->IsShownOnScreen()) continue;
    for (size_t i = 0; i < nb->GetPageCount(); ++i) texts.emplace_back(nb->GetPageText(i).wc_str());
  }
  return texts;
}

std::vector<KitTabRowPlaces> KitTabPlaces(HWND client) {
  std::vector<KitTabRowPlaces> places;
  auto* p = dynamic_cast<wxb::TabsPeer*>(wxb::PeerOf(client));
  if (!p) return places;
  auto onScreen = [](wxWindow* w, const wxRect& r) {
    if (r.IsEmpty()) return CRect();
    const wxPoint at = w->ClientToScreen(r.GetTopLeft());
    return CRect(at.x, at.y, at.x + r.width, at.y + r.height);
  };
  for (wxAuiNotebook* nb : p->Rows()) {
    if (!nb->IsShownOnScreen()) continue;
    for (wxWindow* child : nb->GetChildren()) {
      auto* row = dynamic_cast<wxAuiTabCtrl*>(child);
      if (!row || !row->IsShownOnScreen()) continue;
      KitTabRowPlaces shown;
      for (size_t i = 0; i < row->GetPageCount(); ++i) shown.tabs.push_back(onScreen(row, row->GetPage(i).rect));
      if (auto* art = dynamic_cast<wxb::TabArt*>(row->GetArtProvider())) {
        shown.close = onScreen(row, art->CloseButtonRect());
        shown.list = onScreen(row, art->ListButtonRect());
      }
      places.push_back(shown);
    }
  }
  return places;
}

std::vector<std::pair<CString, CString>> KitPropRows(HWND propList) {
  std::vector<std::pair<CString, CString>> rows;
  auto* p = dynamic_cast<wxb::PropListPeer*>(wxb::PeerOf(propList));
  wxPropertyGridManager* grid = p ? p->Native() : nullptr;
  if (!grid) return rows;
  for (wxPropertyGridIterator it = grid->GetPage(0)->GetIterator(); !it.AtEnd(); ++it)
    rows.emplace_back(CString((*it)->GetLabel().wc_str()), CString((*it)->GetValueAsString().wc_str()));
  return rows;
}

std::optional<CRect> KitPropValueScreenRect(HWND propList, int index) {
  auto* p = dynamic_cast<wxb::PropListPeer*>(wxb::PeerOf(propList));
  wxPropertyGridManager* grid = p ? p->Native() : nullptr;
  wxPGProperty* row = grid ? grid->GetPage(0)->GetProperty(wxString::Format("row%d", index)) : nullptr;
  if (!row) return std::nullopt;
  wxPropertyGrid* pg = grid->GetGrid();
  const wxRect r = pg->GetPropertyRect(row, row);
  const int split = pg->GetSplitterPosition();
  const wxPoint at = pg->GetScreenPosition();
  // The rows' rectangles are in the grid's whole height: where the grid is
  // scrolled to counts.
  int top = 0;
  pg->CalcScrolledPosition(0, r.y, nullptr, &top);
  return CRect(at.x + split, at.y + top, at.x + r.GetRight() + 1, at.y + top + r.height);
}

int KitPropRowsShown(HWND propList) {
  auto* p = dynamic_cast<wxb::PropListPeer*>(wxb::PeerOf(propList));
  wxPropertyGridManager* grid = p ? p->Native() : nullptr;
  if (!grid || !grid->IsShownOnScreen()) return 0;
  wxPropertyGrid* pg = grid->GetGrid();
  const int height = pg->GetClientSize().y;
  int shown = 0;
  for (wxPropertyGridIterator it = grid->GetPage(0)->GetIterator(); !it.AtEnd(); ++it) {
    const wxRect r = pg->GetPropertyRect(*it, *it);
    int top = 0;
    pg->CalcScrolledPosition(0, r.y, nullptr, &top);
    if (top >= 0 && top + r.height <= height) ++shown;
  }
  return shown;
}

std::optional<CString> KitPropEditorText(HWND propList) {
  auto* p = dynamic_cast<wxb::PropListPeer*>(wxb::PeerOf(propList));
  wxPropertyGridManager* grid = p ? p->Native() : nullptr;
  auto* editor = grid ? dynamic_cast<wxTextCtrl*>(grid->GetGrid()->GetEditorControl()) : nullptr;
  if (!editor) return std::nullopt;
  return CString(editor->GetValue().wc_str());
}

std::vector<CString> KitStatusTexts(HWND statusBar) {
  std::vector<CString> texts;
  auto* p = dynamic_cast<wxb::StatusPeer*>(wxb::PeerOf(statusBar));
  wxStatusBar* s = p ? p->Native() : nullptr;
  for (int i = 0; s && i < s->GetFieldsCount(); ++i) texts.emplace_back(s->GetStatusText(i).wc_str());
  return texts;
}

}  // namespace tsr::wx
