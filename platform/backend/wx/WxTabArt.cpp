#include "platform/backend/wx/WxTabArt.h"

#include <algorithm>

#include "platform/kit/Kit.h"

namespace tsr::wxb {
namespace {

// The row's face and its active tab, as the dark frame around them.
const wxColour kRowColour(0x50, 0x50, 0x55);
const wxColour kActiveColour(0xF0, 0xC0, 0x60);

constexpr int kSlantedStyle = 4;

int PlaceOf(wxWindow* wnd, const wxAuiNotebookPage& page) {
  auto* row = dynamic_cast<wxAuiTabCtrl*>(wnd);
  return row ? row->GetIdxFromWindow(page.window) : -1;
}

// Dark text on light tabs, light text on dark ones.
wxColour TextOn(const wxColour& fill) {
  const int light = (299 * fill.Red() + 587 * fill.Green() + 114 * fill.Blue()) / 1000;
  return light > 140 ? wxColour(0x20, 0x20, 0x20) : wxColour(0xF4, 0xF4, 0xF4);
}

// The parts of a slanted tab, in the row's pixels.
struct Slant {
  int strip;  // under the tabs, in the active tab's colour
  int slant;  // how far the leading edge leans
  int text;   // from the tab's left to its text
  int gap;    // between the text and the close button
  int right;  // after the text or button; the next tab's edge lies over it
};

Slant SlantOf(wxWindow* wnd, int rowHeight) {
  Slant s{};
  s.strip = wnd->FromDIP(3);
  s.slant = std::max(wnd->FromDIP(6), (rowHeight - s.strip - wnd->FromDIP(4)) * 2 / 3);
  s.text = s.slant + wnd->FromDIP(3);
  s.gap = wnd->FromDIP(4);
  s.right = s.slant * 3 / 4 + wnd->FromDIP(4);
  return s;
}

}  // namespace

TabArt::TabArt(HWND client) : m_client(client) {
  SetColour(kRowColour);
  SetActiveColour(kActiveColour);
}

const CTsrMDIClientArea* TabArt::Client() const {
  return dynamic_cast<const CTsrMDIClientArea*>(CWnd::FromHandle(m_client));
}

bool TabArt::Slanted() const {
  const CTsrMDIClientArea* client = Client();
  return client && client->GetTabParams().m_style == kSlantedStyle;
}

std::optional<wxColour> TabArt::PlaceColour(int place) const {
  const CTsrMDIClientArea* client = Client();
  const COLORREF clr = client && place >= 0 ? client->GetTabColor(place) : static_cast<COLORREF>(-1);
  if (clr == static_cast<COLORREF>(-1)) return std::nullopt;
  return wxColour(GetRValue(clr), GetGValue(clr), GetBValue(clr));
}

wxColour TabArt::Fill(int place, bool active) const {
  if (const std::optional<wxColour> own = PlaceColour(place)) return *own;
  return active ? m_activeColour : m_baseColour.ChangeLightness(150);
}

void TabArt::DrawBackground(wxDC& dc, wxWindow* wnd, const wxRect& rect) {
  m_closeRect = m_listRect = wxRect();
  if (!Slanted()) {
    wxAuiGenericTabArt::DrawBackground(dc, wnd, rect);
    return;
  }
  const Slant s = SlantOf(wnd, rect.height);
  dc.SetPen(*wxTRANSPARENT_PEN);
  dc.SetBrush(wxBrush(m_baseColour));
  dc.DrawRectangle(rect.x, rect.y, rect.width + 1, rect.height - s.strip);
  auto* row = dynamic_cast<wxAuiTabCtrl*>(wnd);
  dc.SetBrush(wxBrush(Fill(row ? row->GetActivePage() : -1, true)));
  dc.DrawRectangle(rect.x, rect.GetBottom() + 1 - s.strip, rect.width + 1, s.strip);
}

wxSize TabArt::GetTabSize(wxDC& dc, wxWindow* wnd, const wxString& caption, const wxBitmapBundle& bitmap, bool active,
                          int closeButtonState, int* xExtent) {
  const wxSize size = wxAuiGenericTabArt::GetTabSize(dc, wnd, caption, bitmap, active, closeButtonState, xExtent);
  if (!Slanted()) return size;
  const Slant s = SlantOf(wnd, m_tabCtrlHeight);
  dc.SetFont(m_measuringFont);
  wxCoord textWidth = 0, textHeight = 0;
  dc.GetTextExtent(caption, &textWidth, &textHeight);
  int width = s.text + textWidth + s.right;
  if (closeButtonState != wxAUI_BUTTON_STATE_HIDDEN)
    width += s.gap + m_activeCloseBmp.GetBitmapFor(wnd).GetScaledWidth();
  // The next tab starts where this one's right end leans under its edge.
  *xExtent = width - s.slant;
  return wxSize(width, size.y);
}

void TabArt::DrawTab(wxDC& dc, wxWindow* wnd, const wxAuiNotebookPage& page, const wxRect& inRect, int closeButtonState,
                     wxRect* outTabRect, wxRect* outButtonRect, int* xExtent) {
  const int place = PlaceOf(wnd, page);
  if (Slanted()) {
    DrawSlantedTab(dc, wnd, page, place, inRect, closeButtonState, outTabRect, outButtonRect, xExtent);
  } else if (const std::optional<wxColour> own = PlaceColour(place)) {
    // The toolkit's shape, in the tab's own colour.
    const wxColour row = m_baseColour, active = m_activeColour;
    SetColour(*own);
    SetActiveColour(*own);
    wxAuiGenericTabArt::DrawTab(dc, wnd, page, inRect, closeButtonState, outTabRect, outButtonRect, xExtent);
    SetColour(row);
    SetActiveColour(active);
  } else {
    wxAuiGenericTabArt::DrawTab(dc, wnd, page, inRect, closeButtonState, outTabRect, outButtonRect, xExtent);
  }
  if (closeButtonState != wxAUI_BUTTON_STATE_HIDDEN) m_closeRect = *outButtonRect;
}

void TabArt::DrawSlantedTab(wxDC& dc, wxWindow* wnd, const wxAuiNotebookPage& page, int place, const wxRect& inRect,
                            int closeButtonState, wxRect* outTabRect, wxRect* outButtonRect, int* xExtent) {
  int extent = 0;
  const wxSize size = GetTabSize(dc, wnd, page.caption, page.bitmap, page.active, closeButtonState, &extent);
  const Slant s = SlantOf(wnd, m_tabCtrlHeight);
  const int left = inRect.x, right = inRect.x + size.x - 1;
  const int top = inRect.y + wnd->FromDIP(page.active ? 2 : 4);
  // The active tab runs on into the strip under the row, which has its colour.
  const int bottom = inRect.y + inRect.height - (page.active ? 0 : s.strip);
  const int corner = wnd->FromDIP(3);
  const wxPoint outline[] = {
      {left, bottom},        {left + s.slant - corner, top + corner},
      {left + s.slant, top}, {right - corner, top},
      {right, top + corner}, {right, bottom},
  };
  const wxColour fill = Fill(place, page.active);
  dc.SetPen(*wxTRANSPARENT_PEN);
  dc.SetBrush(wxBrush(fill));
  dc.DrawPolygon(WXSIZEOF(outline), outline);
  dc.SetPen(wxPen(fill.ChangeLightness(60)));
  dc.DrawLines(WXSIZEOF(outline), outline);

  dc.SetFont(page.active ? m_selectedFont : m_normalFont);
  dc.SetTextForeground(TextOn(fill));
  wxCoord textWidth = 0, textHeight = 0;
  dc.GetTextExtent(page.caption, &textWidth, &textHeight);
  const int middle = (top + inRect.y + inRect.height - s.strip) / 2;
  dc.DrawText(page.caption, left + s.text, middle - textHeight / 2);

  if (closeButtonState != wxAUI_BUTTON_STATE_HIDDEN) {
    const bool lit = closeButtonState == wxAUI_BUTTON_STATE_HOVER || closeButtonState == wxAUI_BUTTON_STATE_PRESSED;
    const wxBitmap bmp = (lit ? m_activeCloseBmp : m_disabledCloseBmp).GetBitmapFor(wnd);
    wxRect button(left + s.text + textWidth + s.gap, middle - bmp.GetScaledHeight() / 2, bmp.GetScaledWidth(),
                  bmp.GetScaledHeight());
    const int pressed = closeButtonState == wxAUI_BUTTON_STATE_PRESSED ? wnd->FromDIP(1) : 0;
    dc.DrawBitmap(bmp, button.x + pressed, button.y + pressed, true);
    *outButtonRect = button;
  }
  // A click lands on the part no later tab lies over; the last tab has no
  // later one.
  auto* row = dynamic_cast<wxAuiTabCtrl*>(wnd);
  const bool last = row && place == static_cast<int>(row->GetPageCount()) - 1;
  *outTabRect = wxRect(left, inRect.y, last ? size.x : extent, inRect.height);
  *xExtent = extent;
}

void TabArt::DrawButton(wxDC& dc, wxWindow* wnd, const wxRect& inRect, int bitmapId, int buttonState, int orientation,
                        wxRect* outRect) {
  wxAuiGenericTabArt::DrawButton(dc, wnd, inRect, bitmapId, buttonState, orientation, outRect);
  if (bitmapId == wxAUI_BUTTON_WINDOWLIST) m_listRect = *outRect;
}

int TabArt::ShowDropDown(wxWindow*, const wxAuiNotebookPageArray&, int) {
  const wxPoint at = wxGetMousePosition();
  const HWND h = m_client;
  // The list runs a menu loop of its own: the kit shows it once the toolkit
  // is done with the click.
  wxTheApp->CallAfter([h, at] {
    if (auto* client = dynamic_cast<CTsrMDIClientArea*>(CWnd::FromHandle(h)))
      client->ShowDocumentList(CPoint(at.x, at.y));
  });
  return -1;
}

}  // namespace tsr::wxb
