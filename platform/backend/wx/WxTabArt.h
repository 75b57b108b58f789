// How a row of document tabs looks: the kit's tab parameters, read as each
// tab is drawn, decide the tabs' shape and colours.
#pragma once

#include "platform/backend/wx/WxInternal.h"

#include <wx/aui/auibook.h>
#undef _T

#include <optional>

class CTsrMDIClientArea;

namespace tsr::wxb {

// Style 4 draws tabs with a slanted leading edge and a rounded corner, each
// laid over the right end of the one before, the active tab on top and
// joined to the strip under the row in its colour; the other styles keep the
// toolkit's shapes. With automatic colours each tab is filled with the
// colour of its place in the row. The document-list button lists the
// documents through the kit. Each row's art keeps where it last drew its
// buttons, for the test report.
class TabArt : public wxAuiGenericTabArt {
public:
  explicit TabArt(HWND client);
  wxAuiTabArt* Clone() override { return new TabArt(*this); }

  void DrawBackground(wxDC& dc, wxWindow* wnd, const wxRect& rect) override;
  void DrawTab(wxDC& dc, wxWindow* wnd, const wxAuiNotebookPage& page, const wxRect& inRect, int closeButtonState,
               wxRect* outTabRect, wxRect* outButtonRect, int* xExtent) override;
  void DrawButton(wxDC& dc, wxWindow* wnd, const wxRect& inRect, int bitmapId, int buttonState, int orientation,
                  wxRect* outRect) override;
  wxSize GetTabSize(wxDC& dc, wxWindow* wnd, const wxString& caption, const wxBitmapBundle& bitmap, bool active,
                    int closeButtonState, int* xExtent) override;
  int ShowDropDown(wxWindow*, const wxAuiNotebookPageArray&, int) override;

  // In the tab row's coordinates; empty while the row shows none.
  wxRect CloseButtonRect() const { return m_closeRect; }
  wxRect ListButtonRect() const { return m_listRect; }

private:
  const CTsrMDIClientArea* Client() const;
  bool Slanted() const;
  // The kit's colour of the tab at a place of the row; none: the row's own.
  std::optional<wxColour> PlaceColour(int place) const;
  // What a tab is filled with, its own colour or the row's.
  wxColour Fill(int place, bool active) const;
  void DrawSlantedTab(wxDC& dc, wxWindow* wnd, const wxAuiNotebookPage& page, int place, const wxRect& inRect,
                      int closeButtonState, wxRect* outTabRect, wxRect* outButtonRect, int* xExtent);

  HWND m_client;
  wxRect m_closeRect;
  wxRect m_listRect;
};

}  // namespace tsr::wxb
