// Native controls: the toolkit's widgets show what a control's record holds
// (ControlModel), and a person's clicks, typing and choices go back to the
// window system as the control's own notifications. The find dialog is the
// toolkit's find dialog, which reports its buttons the same way.
#include "platform/backend/wx/WxInternal.h"

#include <wx/hyperlink.h>
#include <wx/odcombo.h>
#undef _T

#include <cairo.h>

#include <algorithm>
#include <map>

#include "platform/ui/Controls.h"
#include "platform/ui/FindDialog.h"
#include "platform/ui/GdiInternal.h"
#include "platform/ui/WindowData.h"

namespace tsr::wxb {

wxFont FontOf(HFONT font) {
  LOGFONT lf{};
  if (!font || !::GetObject(font, sizeof lf, &lf)) return wxNullFont;
  wxFontInfo info(wxSize(0, std::max(1, std::abs(static_cast<int>(lf.lfHeight)))));
  info.FaceName(wxString(lf.lfFaceName)).Bold(lf.lfWeight >= FW_BOLD).Italic(lf.lfItalic != 0);
  return wxFont(info);
}

namespace {

// Which window a control's widget belongs to, for the focus.
std::map<wxWindow*, HWND>& Widgets() {
  static auto* widgets = new std::map<wxWindow*, HWND>;
  return *widgets;
}

// The pixels of a bitmap of the window system as the toolkit's bitmap.
wxBitmap BitmapOf(HBITMAP hBitmap) {
  BitmapObj* b = BitmapFromHandle(hBitmap);
  if (!b || !b->surface) return wxNullBitmap;
  const int w = cairo_image_surface_get_width(b->surface);
  const int h = cairo_image_surface_get_height(b->surface);
  if (w <= 0 || h <= 0) return wxNullBitmap;
  cairo_surface_t* rgb = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
  cairo_t* cr = cairo_create(rgb);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  if (cairo_image_surface_get_format(b->surface) == CAIRO_FORMAT_A1) {
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_mask_surface(cr, b->surface, 0, 0);
  } else {
    cairo_set_source_surface(cr, b->surface, 0, 0);
    cairo_paint(cr);
  }
  cairo_destroy(cr);
  cairo_surface_flush(rgb);
  wxImage image(w, h);
  const unsigned char* data = cairo_image_surface_get_data(rgb);
  const int stride = cairo_image_surface_get_stride(rgb);
  for (int y = 0; y < h; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride);
    for (int x = 0; x < w; ++x)
      image.SetRGB(x, y, static_cast<unsigned char>(row[x] >> 16), static_cast<unsigned char>(row[x] >> 8),
                   static_cast<unsigned char>(row[x]));
  }
  cairo_surface_destroy(rgb);
  return wxBitmap(image);
}

// A list of font families, each shown in its own face. A name typed into it
// chooses the family of that name: the keys typed in a row spell the start
// of a name, and the first family whose name starts so is chosen; a name no
// family has is held as typed, for the dialog to refuse. (The list's own
// search took each key as the start of a new name, so "DejaVu" chose the
// first family starting with "u", and a space ended the name.)
class FontCombo : public wxOwnerDrawnComboBox {
public:
  FontCombo(wxWindow* parent, HWND hwnd)
      : wxOwnerDrawnComboBox(parent, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, 0, nullptr, wxCB_READONLY),
        m_hwnd(hwnd) {
    Bind(wxEVT_KEY_DOWN, &FontCombo::SpaceInName, this);
    Bind(wxEVT_CHAR, &FontCombo::Typed, this);
    // Open, the list takes the keys: they spell the name there too.
    Bind(wxEVT_COMBOBOX_DROPDOWN, [this](wxCommandEvent& e) {
      e.Skip();
      wxWindow* list = GetPopupControl() ? GetPopupControl()->GetControl() : nullptr;
      if (list && list != m_boundList) {
        list->Bind(wxEVT_KEY_DOWN, &FontCombo::SpaceInName, this);
        list->Bind(wxEVT_CHAR, &FontCombo::Typed, this);
        m_boundList = list;
      }
    });
  }

protected:
  void OnDrawItem(wxDC& dc, const wxRect& rect, int item, int flags) const override {
    if (item == wxNOT_FOUND) return;
    const wxString name = GetString(static_cast<unsigned>(item));
    wxFont face = GetFont();
    // The closed control shows the name in its own font, readable whatever the face.
    if (!(flags & wxODCB_PAINTING_CONTROL)) face = wxFont(wxFontInfo(face.GetPointSize()).FaceName(name));
    dc.SetFont(face.IsOk() ? face : GetFont());
    const int h = dc.GetTextExtent(name).y;
    dc.DrawText(name, rect.x + 3, rect.y + (rect.height - h) / 2);
  }
  wxCoord OnMeasureItem(size_t) const override { return GetCharHeight() + 8; }

private:
  // Keys further apart than this start a new name, as in any list.
  static constexpr long kTypingPauseMs = 1000;

  // The key's own time, not when it is handled: keys typed in a row stay one
  // name on a busy machine.
  bool InName(const wxKeyEvent& e) const {
    return !m_typed.empty() && e.GetTimestamp() >= m_lastKey && e.GetTimestamp() - m_lastKey <= kTypingPauseMs;
  }

  // A space inside a name is part of it; before one, the list's own key.
  void SpaceInName(wxKeyEvent& e) {
    if (e.GetKeyCode() == WXK_SPACE && !e.HasModifiers() && InName(e)) Add(L' ', e.GetTimestamp());
    else e.Skip();
  }

  void Typed(wxKeyEvent& e) {
    const wxChar c = e.GetUnicodeKey();
    if (c == WXK_NONE || c < L' ' || c == 0x7F || e.HasModifiers()) {
      e.Skip();
      return;
    }
    if (!InName(e)) m_typed.clear();
    Add(c, e.GetTimestamp());
  }

  void Add(wxChar c, long at) {
    m_lastKey = at;
    m_typed += c;
    const wxString typed(m_typed);
    int found = wxNOT_FOUND;
    for (unsigned i = 0; i < GetCount() && found == wxNOT_FOUND; ++i)
      if (GetString(i).Lower().StartsWith(typed.Lower())) found = static_cast<int>(i);
    if (found != wxNOT_FOUND) {
      SetSelection(found);
      ControlItemChosen(m_hwnd, found);
    } else {
      SetSelection(wxNOT_FOUND);
      SetText(typed);
      ControlListTyped(m_hwnd, CString(typed.wc_str()));
    }
  }

  HWND m_hwnd;
  std::wstring m_typed;
  long m_lastKey = 0;
  wxWindow* m_boundList = nullptr;
};

// The keys a control's widget hands to the window system instead of
// handling them: plain Enter and Escape. A field of many lines keeps Enter,
// which starts a new line there.
bool RoutedKey(HWND hwnd, const wxKeyEvent& e) {
  if (e.HasAnyModifiers()) return false;
  switch (e.GetKeyCode()) {
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER: {
      const ControlModel* m = ControlOf(hwnd);
      const WindowData* d = Data(hwnd);
      return m && d && !(m->kind == ControlKind::Edit && (d->style & ES_MULTILINE));
    }
    case WXK_ESCAPE: return true;
    default: return false;
  }
}

// ---- controls ------------------------------------------------------------------------------
class WxControlPeer : public NativePeer {
public:
  // The peer whose widget sent an event: the widget may outlive it a moment.
  static WxControlPeer* For(HWND hwnd, const wxWindow* w) {
    auto* p = dynamic_cast<WxControlPeer*>(NativeOf(hwnd));
    return p && p->m_widget.get() == w ? p : nullptr;
  }

  explicit WxControlPeer(HWND hwnd) : m_hwnd(hwnd) { Make(); }
  ~WxControlPeer() override { Drop(); }

  void SetWindowRect(const RECT&) override { Place(); }
  void Show(bool visible) override {
    if (!m_widget) return;
    if (visible) {
      Sync();
      Place();
    }
    m_widget->Show(visible);
  }
  void InvalidateRect(const RECT&) override {}
  void Present(const RECT&) override {}
  void ScrollBarsChanged() override {}
  void TextChanged() override { Sync(); }
  void CaretChanged() override {}
  void Focus() override {
    if (!m_widget) return;
    // A widget that holds the keyboard already, as after a click into it,
    // keeps its caret: asked for it again, a text field selects all of its
    // text, and the next key typed replaces it.
    for (const wxWindow* w = wxWindow::FindFocus(); w; w = w->GetParent())
      if (w == m_widget.get()) return;
    g_movingFocus = true;
    m_widget->SetFocus();
    g_movingFocus = false;
  }
  void CaptureMouse(bool) override {}
  void EnableChanged(bool enabled) override {
    if (m_widget) m_widget->Enable(enabled);
  }
  void ControlChanged() override { Sync(); }

  void Place() override {
    WindowData* d = Data(m_hwnd);
    if (!d || !m_widget) return;
    const CPoint off = ClientRectInWindow(d->parent).TopLeft();
    int height = std::max(d->rect.Height(), 1);
    // A template gives a drop-down combo box the height of its open list:
    // the closed box keeps its own, else it covers what lies below it.
    if (m_madeKind == ControlKind::ComboBox && (d->style & 3) != CBS_SIMPLE)
      height = std::min(height, m_widget->GetBestSize().y);
    m_widget->SetSize(d->rect.left + off.x, d->rect.top + off.y, std::max(d->rect.Width(), 1), height);
  }

  std::string Pending() const override {
    WindowData* d = Data(m_hwnd);
    if (!d) return "no window";
    const std::string name = "control " + std::to_string(d->id);
    if (!m_widget) return name + " has no widget";
    if (!m_widget->IsShown()) return name + " is hidden";
    const std::optional<wxRect> r = LaidOutRect(m_widget);
    if (!r || *r != m_widget->GetRect()) return name + " is not laid out where it was placed";
    return {};
  }

private:
  ControlModel* Model() const { return ControlOf(m_hwnd); }

  void Make() {
    WindowData* d = Data(m_hwnd);
    ControlModel* m = Model();
    WxPeer* parent = d ? PeerOf(d->parent) : nullptr;
    if (!m || !parent || !parent->GetCanvas()) return;
    wxWindow* host = parent->GetCanvas();
    const wxString text = Wx(d->text);
    wxWindow* w = nullptr;
    switch (m->kind) {
      case ControlKind::Label: {
        long style = wxST_NO_AUTORESIZE;
        switch (d->style & SS_TYPEMASK) {
          case SS_CENTER: style |= wxALIGN_CENTRE_HORIZONTAL; break;
          case SS_RIGHT: style |= wxALIGN_RIGHT; break;
          default: break;
        }
        w = new wxStaticText(host, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, style);
        break;
      }
      case ControlKind::Picture: w = new wxStaticBitmap(host, wxID_ANY, wxNullBitmap); break;
      case ControlKind::PushButton:
        w = new wxButton(host, wxID_ANY, text, wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
        w->Bind(wxEVT_BUTTON, [hwnd = m_hwnd, w](wxCommandEvent&) {
          if (For(hwnd, w)) ControlClicked(hwnd);
        });
        break;
      case ControlKind::CheckBox: {
        const DWORD type = d->style & BS_TYPEMASK;
        const bool three = type == BS_3STATE || type == BS_AUTO3STATE;
        w = new wxCheckBox(host, wxID_ANY, text, wxDefaultPosition, wxDefaultSize,
                           three ? (wxCHK_3STATE | wxCHK_ALLOW_3RD_STATE_FOR_USER) : wxCHK_2STATE);
        w->Bind(wxEVT_CHECKBOX, [hwnd = m_hwnd, w](wxCommandEvent&) {
          if (WxControlPeer* p = For(hwnd, w)) p->Clicked();
        });
        break;
      }
      case ControlKind::RadioButton:
        // The window system groups the buttons; each widget stands alone.
        w = new wxRadioButton(host, wxID_ANY, text, wxDefaultPosition, wxDefaultSize, wxRB_SINGLE);
        w->Bind(wxEVT_RADIOBUTTON, [hwnd = m_hwnd, w](wxCommandEvent&) {
          if (WxControlPeer* p = For(hwnd, w)) p->Clicked();
        });
        break;
      case ControlKind::GroupBox: w = new wxStaticBox(host, wxID_ANY, text); break;
      case ControlKind::Edit: w = MakeEdit(host, d); break;
      case ControlKind::Link: {
        const wxString url(m->url.IsEmpty() ? d->text.GetString() : m->url.GetString());
        auto* link = new wxHyperlinkCtrl(host, wxID_ANY, text, url.IsEmpty() ? wxString(" ") : url, wxDefaultPosition,
                                         wxDefaultSize, wxHL_ALIGN_CENTRE | wxBORDER_NONE);
        // The click is the button's: the program opens the address itself.
        link->Bind(wxEVT_HYPERLINK, [hwnd = m_hwnd, link](wxHyperlinkEvent&) {
          if (For(hwnd, link)) ControlClicked(hwnd);
        });
        w = link;
        break;
      }
      case ControlKind::ComboBox: {
        if (m->ownFontItems) {
          auto* fonts = new FontCombo(host, m_hwnd);
          fonts->Bind(wxEVT_COMBOBOX, [hwnd = m_hwnd, fonts](wxCommandEvent&) {
            if (WxControlPeer* p = For(hwnd, fonts); p && !p->m_syncing) ControlItemChosen(hwnd, fonts->GetSelection());
          });
          w = fonts;
          break;
        }
        long style = (d->style & 3) == CBS_DROPDOWNLIST ? wxCB_READONLY : wxCB_DROPDOWN;
        auto* combo = new wxComboBox(host, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, 0, nullptr, style);
        combo->Bind(wxEVT_COMBOBOX, [hwnd = m_hwnd, combo](wxCommandEvent&) {
          if (WxControlPeer* p = For(hwnd, combo); p && !p->m_syncing) ControlItemChosen(hwnd, combo->GetSelection());
        });
        combo->Bind(wxEVT_TEXT, [hwnd = m_hwnd, combo](wxCommandEvent&) {
          // Choosing an item changes the text too; that is told as the choice.
          const int sel = combo->GetSelection();
          if (sel != wxNOT_FOUND && combo->GetString(static_cast<unsigned>(sel)) == combo->GetValue()) return;
          if (WxControlPeer* p = For(hwnd, combo)) p->Edited(combo->GetValue(), combo);
        });
        w = combo;
        break;
      }
      case ControlKind::Spin: {
        auto* spin = new wxSpinButton(host, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                      (d->style & UDS_HORZ) ? wxSP_HORIZONTAL : wxSP_VERTICAL);
        // The window system keeps the position: the widget only reports the arrow.
        for (auto [type, delta] : {std::pair{wxEVT_SPIN_UP, +1}, std::pair{wxEVT_SPIN_DOWN, -1}}) {
          spin->Bind(type, [hwnd = m_hwnd, spin, delta = delta](wxSpinEvent& e) {
            e.Veto();
            if (For(hwnd, spin)) ControlSpun(hwnd, delta);
          });
        }
        w = spin;
        break;
      }
      default: return;
    }
    m_widget = w;
    m_madeKind = m->kind;
    m_madeOwnFont = m->ownFontItems;
    Widgets()[w] = m_hwnd;
    // Enter and Escape belong to the window system: the dialog presses its
    // default or Cancel button with them, unless the control asks for them
    // itself (an item being edited in a list ends its edit). The toolkit's
    // own handling would press a button of its choosing, or nothing.
    w->Bind(wxEVT_KEY_DOWN, [hwnd = m_hwnd, w](wxKeyEvent& e) {
      if (!For(hwnd, w) || !RoutedKey(hwnd, e)) {
        e.Skip();
        return;
      }
      const int vk = VirtualKey(e);
      const LPARAM flags = KeyFlags(e, vk, false);
      NoteKey(vk, e, true);
      // The toolkit tells of the focus late: the key is this control's.
      if (::GetFocus() != hwnd) NativeFocusChanged(hwnd);
      DeliverKey(WM_KEYDOWN, static_cast<WPARAM>(vk), flags, vk == VK_RETURN ? L'\r' : L'\x1b');
    });
    w->Bind(wxEVT_KEY_UP, [hwnd = m_hwnd, w](wxKeyEvent& e) {
      e.Skip();
      if (!For(hwnd, w) || !RoutedKey(hwnd, e)) return;
      const int vk = VirtualKey(e);
      const LPARAM flags = KeyFlags(e, vk, true);
      NoteKey(vk, e, false);
      DeliverKey(WM_KEYUP, static_cast<WPARAM>(vk), flags);
    });
    w->Bind(wxEVT_SET_FOCUS, [w](wxFocusEvent& e) {
      e.Skip();
      NativeFocusEvent(w, true);
    });
    w->Bind(wxEVT_KILL_FOCUS, [w](wxFocusEvent& e) {
      e.Skip();
      NativeFocusEvent(w, false);
    });
    w->Hide();
    Place();
    Sync();
  }

  wxWindow* MakeEdit(wxWindow* host, WindowData* d) {
    const ControlModel* m = Model();
    long style = wxTE_NOHIDESEL;
    if (d->style & ES_MULTILINE) style |= wxTE_MULTILINE;
    if (m->passwordChar) style |= wxTE_PASSWORD;
    if (d->style & ES_CENTER) style |= wxTE_CENTRE;
    if (d->style & ES_RIGHT) style |= wxTE_RIGHT;
    if (!(d->style & WS_BORDER) && !(d->exStyle & WS_EX_CLIENTEDGE)) style |= wxBORDER_NONE;
    m_password = m->passwordChar != 0;
    auto* edit = new wxTextCtrl(host, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, style);
    edit->Bind(wxEVT_TEXT, [hwnd = m_hwnd, edit](wxCommandEvent&) {
      if (WxControlPeer* p = For(hwnd, edit)) p->Edited(edit->GetValue(), edit);
    });
    return edit;
  }

  void Drop() {
    wxWindow* w = m_widget.get();
    if (!w) return;
    Widgets().erase(w);
    w->Hide();
    DeleteLater(w);
    m_widget = nullptr;
  }

  void Clicked() {
    ControlClicked(m_hwnd);
    // The widget shows what the button's style made of the click.
    if (ControlOf(m_hwnd) == Model()) Sync();
  }

  void Edited(const wxString& value, wxTextEntry* entry) {
    if (m_syncing) return;
    m_fromUser = true;
    ControlTextEdited(m_hwnd, CString(value.wc_str()));
    if (ControlModel* m = Model()) {
      long from = 0, to = 0;
      entry->GetSelection(&from, &to);
      m->selStart = static_cast<int>(from);
      m->selEnd = static_cast<int>(to);
    }
    m_fromUser = false;
  }

  // Shows the record: text, items, checks, range, font, state.
  void Sync() {
    WindowData* d = Data(m_hwnd);
    ControlModel* m = Model();
    if (!d || !m || !m_widget || m_syncing) return;
    if ((m->kind == ControlKind::Edit && (m->passwordChar != 0) != m_password) || m->kind != m_madeKind ||
        m->ownFontItems != m_madeOwnFont) {
      // A password field is one from the start, and a button that became a
      // link or a list of fonts another widget: the widget is made anew.
      Drop();
      Make();
      if (m_widget && (d->style & WS_VISIBLE)) m_widget->Show();
      return;
    }
    m_syncing = true;
    wxWindow* w = m_widget.get();
    if (const wxFont font = FontOf(d->font); font.IsOk() && font != w->GetFont()) {
      w->SetFont(font);
      // A closed combo box is as high as its font makes it.
      if (m->kind == ControlKind::ComboBox) Place();
    }
    w->Enable(!(d->style & WS_DISABLED));
    const wxString text = Wx(d->text);
    switch (m->kind) {
      case ControlKind::Label: {
        auto* label = static_cast<wxStaticText*>(w);
        if (d->style & SS_NOPREFIX) {
          if (label->GetLabelText() != text) label->SetLabelText(text);
        } else if (label->GetLabel() != text) {
          label->SetLabel(text);
        }
        break;
      }
      case ControlKind::Picture: static_cast<wxStaticBitmap*>(w)->SetBitmap(BitmapOf(m->bitmap)); break;
      case ControlKind::PushButton: {
        if (w->GetLabel() != text) w->SetLabel(text);
        auto* button = static_cast<wxButton*>(w);
        if (m->isDefault) button->SetDefault();
        break;
      }
      case ControlKind::CheckBox: {
        if (w->GetLabel() != text) w->SetLabel(text);
        auto* check = static_cast<wxCheckBox*>(w);
        const wxCheckBoxState state = m->check == BST_CHECKED         ? wxCHK_CHECKED
                                      : m->check == BST_INDETERMINATE ? wxCHK_UNDETERMINED
                                                                      : wxCHK_UNCHECKED;
        if (check->Is3State()) check->Set3StateValue(state);
        else check->SetValue(state == wxCHK_CHECKED);
        break;
      }
      case ControlKind::RadioButton:
        if (w->GetLabel() != text) w->SetLabel(text);
        static_cast<wxRadioButton*>(w)->SetValue(m->check == BST_CHECKED);
        break;
      case ControlKind::GroupBox:
        if (w->GetLabel() != text) w->SetLabel(text);
        break;
      case ControlKind::Edit: {
        auto* edit = static_cast<wxTextCtrl*>(w);
        if (!m_fromUser) {
          if (edit->GetValue() != text) edit->ChangeValue(text);
          edit->SetSelection(m->selStart, m->selEnd);
        }
        edit->SetEditable(!(d->style & ES_READONLY));
        break;
      }
      case ControlKind::Link: {
        auto* link = static_cast<wxHyperlinkCtrl*>(w);
        if (link->GetLabel() != text) link->SetLabel(text);
        const wxString url(m->url.IsEmpty() ? d->text.GetString() : m->url.GetString());
        if (!url.IsEmpty() && link->GetURL() != url) link->SetURL(url);
        break;
      }
      case ControlKind::ComboBox: {
        if (m->ownFontItems) {
          auto* fonts = static_cast<FontCombo*>(w);
          wxArrayString items;
          for (const CString& item : m->items) items.Add(Wx(item));
          if (fonts->GetStrings() != items) fonts->Set(items);
          if (fonts->GetSelection() != m->selection) fonts->SetSelection(m->selection < 0 ? wxNOT_FOUND : m->selection);
          // A face that is not installed still shows by its name.
          if (m->selection < 0 && fonts->GetValue() != text) fonts->SetText(text);
          break;
        }
        auto* combo = static_cast<wxComboBox*>(w);
        wxArrayString items;
        for (const CString& item : m->items) items.Add(Wx(item));
        if (combo->GetStrings() != items) combo->Set(items);
        // While the user types, the widget shows what was typed already;
        // choosing an item again would put its text back over the typing.
        if (m_fromUser) break;
        if (combo->GetSelection() != m->selection) combo->SetSelection(m->selection < 0 ? wxNOT_FOUND : m->selection);
        if (!combo->HasFlag(wxCB_READONLY) && combo->GetValue() != text) combo->ChangeValue(text);
        break;
      }
      case ControlKind::Spin: {
        auto* spin = static_cast<wxSpinButton*>(w);
        spin->SetRange(std::min(m->lower, m->upper), std::max(m->lower, m->upper));
        spin->SetValue(m->pos);
        break;
      }
      default: break;
    }
    m_syncing = false;
  }

  HWND m_hwnd;
  wxWeakRef<wxWindow> m_widget;
  bool m_syncing = false;
  bool m_fromUser = false;
  bool m_password = false;
  ControlKind m_madeKind = ControlKind::Label;
  bool m_madeOwnFont = false;
};

// ---- the find dialog ----------------------------------------------------------------------------
// The toolkit's dialog with its fields held to the caller's buffers, as the
// window system's own dialog holds them: text typed past them would be cut
// unseen from what the buttons report.
class LimitedFindDialog : public wxFindReplaceDialog {
public:
  using wxFindReplaceDialog::wxFindReplaceDialog;
  void Limit(int findLength, int replaceLength) {
    if (m_textFind) m_textFind->SetMaxLength(static_cast<unsigned long>(std::max(findLength, 0)));
    if (m_textRepl) m_textRepl->SetMaxLength(static_cast<unsigned long>(std::max(replaceLength, 0)));
  }
};

class WxFindPeer : public NativePeer {
public:
  explicit WxFindPeer(HWND hwnd) : m_hwnd(hwnd) {}
  ~WxFindPeer() override {
    if (wxFindReplaceDialog* dlg = m_dialog.get()) {
      dlg->Hide();
      dlg->Destroy();
    }
  }

  void SetWindowRect(const RECT&) override {}
  void Show(bool visible) override {
    if (visible && !m_dialog) Make();
    if (m_dialog) m_dialog->Show(visible);
  }
  void InvalidateRect(const RECT&) override {}
  void Present(const RECT&) override {}
  void ScrollBarsChanged() override {}
  void TextChanged() override {}
  void CaretChanged() override {}
  void Focus() override {
    if (m_dialog) m_dialog->Raise();
  }
  void CaptureMouse(bool) override {}
  void ControlChanged() override {
    const ControlModel* m = ControlOf(m_hwnd);
    if (!m) return;
    m_data.SetFindString(Wx(m->findWhat));
    m_data.SetReplaceString(Wx(m->replaceWith));
    m_data.SetFlags(static_cast<wxUint32>(m->flags & (FR_DOWN | FR_WHOLEWORD | FR_MATCHCASE)));
  }
  void Place() override {}
  std::string Pending() const override {
    if (!m_dialog || !m_dialog->IsShown()) return "the find dialog is not shown";
    return LaidOutRect(m_dialog.get()) ? std::string() : "the find dialog is not mapped";
  }
  wxFindReplaceDialog* Dialog() const { return m_dialog.get(); }

private:
  void Make() {
    const ControlModel* m = ControlOf(m_hwnd);
    WindowData* d = Data(m_hwnd);
    if (!m || !d) return;
    ControlChanged();
    wxWindow* owner = nullptr;
    if (WxPeer* p = PeerOf(d->parent)) owner = p->GetFrame();
    int style = m->replace ? wxFR_REPLACEDIALOG : 0;
    if (m->flags & FR_HIDEUPDOWN) style |= wxFR_NOUPDOWN;
    if (m->flags & FR_HIDEMATCHCASE) style |= wxFR_NOMATCHCASE;
    if (m->flags & FR_HIDEWHOLEWORD) style |= wxFR_NOWHOLEWORD;
    auto* dlg = new LimitedFindDialog(owner, &m_data, wxString(d->text.GetString()), style);
    dlg->Limit(m->findLimit, m->replaceLimit);
    m_dialog = dlg;
    const HWND hwnd = m_hwnd;
    // Each button reports its bit with the texts and flags as they stand.
    auto report = [hwnd, dlg](DWORD bit) {
      auto* p = dynamic_cast<WxFindPeer*>(NativeOf(hwnd));
      if (!p || p->Dialog() != dlg) return;
      const wxFindReplaceData& data = p->m_data;
      const DWORD options = data.GetFlags() & (FR_DOWN | FR_WHOLEWORD | FR_MATCHCASE);
      FindDialogPressed(hwnd, bit | options, CString(data.GetFindString().wc_str()),
                        CString(data.GetReplaceString().wc_str()));
    };
    dlg->Bind(wxEVT_FIND, [report](wxFindDialogEvent&) { report(FR_FINDNEXT); });
    dlg->Bind(wxEVT_FIND_NEXT, [report](wxFindDialogEvent&) { report(FR_FINDNEXT); });
    dlg->Bind(wxEVT_FIND_REPLACE, [report](wxFindDialogEvent&) { report(FR_REPLACE); });
    dlg->Bind(wxEVT_FIND_REPLACE_ALL, [report](wxFindDialogEvent&) { report(FR_REPLACEALL); });
    dlg->Bind(wxEVT_FIND_CLOSE, [hwnd](wxFindDialogEvent&) {
      // The window goes through the window system, which tells the owner.
      if (::IsWindow(hwnd)) ::PostMessage(hwnd, WM_CLOSE, 0, 0);
    });
  }

  HWND m_hwnd;
  wxFindReplaceData m_data;
  wxWeakRef<wxFindReplaceDialog> m_dialog;
};

}  // namespace

std::unique_ptr<WindowPeer> CreateControlPeer(HWND hwnd) {
  const ControlModel* m = ControlOf(hwnd);
  if (!m || m->kind == ControlKind::Dialog) return nullptr;
  if (m->kind == ControlKind::FindDialog) return std::make_unique<WxFindPeer>(hwnd);
  return std::make_unique<WxControlPeer>(hwnd);
}

wxWindow* WidgetOf(HWND hwnd) {
  for (const auto& [w, h] : Widgets())
    if (h == hwnd) return w;
  return nullptr;
}

HWND HwndOfNative(wxWindow* w) {
  if (!w) return nullptr;
  if (auto* canvas = dynamic_cast<Canvas*>(w)) return canvas->Hwnd();
  auto it = Widgets().find(w);
  return it == Widgets().end() ? nullptr : it->second;
}

}  // namespace tsr::wxb

namespace tsr::wx {

std::optional<CSize> NativeTextExtent(HWND control) {
  const wxWindow* w = wxb::WidgetOf(control);
  if (!w) return std::nullopt;
  const auto* label = dynamic_cast<const wxStaticText*>(w);
  const wxSize size = w->GetTextExtent(label ? label->GetLabelText() : wxControl::RemoveMnemonics(w->GetLabel()));
  return CSize(size.x, size.y);
}

std::optional<CRect> NativeScreenRect(HWND control) {
  const wxWindow* w = wxb::WidgetOf(control);
  if (!w || !w->IsShownOnScreen()) return std::nullopt;
  const wxPoint at = w->GetScreenPosition();
  const wxSize size = w->GetSize();
  return CRect(at.x, at.y, at.x + size.x, at.y + size.y);
}

bool NativeListOpen(HWND control) {
  const auto* combo = dynamic_cast<const wxComboCtrl*>(wxb::WidgetOf(control));
  return combo && combo->IsPopupShown();
}

}  // namespace tsr::wx
