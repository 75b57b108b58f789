// The tooltip control: a small pop-up that shows a text for a tool (a window
// or a rectangle of one) once the pointer has rested on it. Its owner relays
// the mouse and key messages; the text is given with the tool or asked for
// when the tip is about to show (TTN_GETDISPINFO).
#pragma once

#include <vector>

#include "platform/ui/Wnd.h"

#define TOOLTIPS_CLASS L"tooltips_class32"

#define TTS_ALWAYSTIP 0x01
#define TTS_NOPREFIX 0x02

#define TTF_IDISHWND 0x0001
#define TTF_CENTERTIP 0x0002
#define TTF_SUBCLASS 0x0010

#define TTDT_AUTOMATIC 0
#define TTDT_RESHOW 1
#define TTDT_AUTOPOP 2
#define TTDT_INITIAL 3

#define TTM_ACTIVATE (WM_USER + 1)
#define TTM_SETDELAYTIME (WM_USER + 3)
#define TTM_RELAYEVENT (WM_USER + 7)
#define TTM_GETTOOLCOUNT (WM_USER + 13)
#define TTM_GETDELAYTIME (WM_USER + 21)
#define TTM_SETMAXTIPWIDTH (WM_USER + 24)
#define TTM_GETMAXTIPWIDTH (WM_USER + 25)
#define TTM_POP (WM_USER + 28)
#define TTM_ADDTOOLW (WM_USER + 50)
#define TTM_DELTOOLW (WM_USER + 51)
#define TTM_NEWTOOLRECTW (WM_USER + 52)
#define TTM_UPDATETIPTEXTW (WM_USER + 57)
#define TTM_ADDTOOL TTM_ADDTOOLW
#define TTM_DELTOOL TTM_DELTOOLW
#define TTM_NEWTOOLRECT TTM_NEWTOOLRECTW
#define TTM_UPDATETIPTEXT TTM_UPDATETIPTEXTW

// The text is asked of the tool's window each time the tip shows.
#define LPSTR_TEXTCALLBACKW (reinterpret_cast<LPWSTR>(static_cast<LONG_PTR>(-1)))
#define LPSTR_TEXTCALLBACK LPSTR_TEXTCALLBACKW

struct TTTOOLINFOW {
  UINT cbSize;
  UINT uFlags;
  HWND hwnd;     // the tool's window, which also hears TTN_GETDISPINFO
  UINT_PTR uId;  // with TTF_IDISHWND the tool is the window uId
  RECT rect;     // the tool in hwnd's client coordinates
  HINSTANCE hinst;
  LPWSTR lpszText;  // text, LPSTR_TEXTCALLBACK, or a string resource id with hinst
  LPARAM lParam;
  void* lpReserved;
};
using TOOLINFO = TTTOOLINFOW;
using TTTOOLINFO = TTTOOLINFOW;
using LPTOOLINFO = TOOLINFO*;

// TTN_GETDISPINFO: the owner answers with lpszText (which must outlive the
// notification), the szText buffer, or a string resource id with hinst.
struct NMTTDISPINFOW {
  NMHDR hdr;
  LPWSTR lpszText;
  WCHAR szText[80];
  HINSTANCE hinst;
  UINT uFlags;
  LPARAM lParam;
};
using NMTTDISPINFO = NMTTDISPINFOW;
using LPNMTTDISPINFOW = NMTTDISPINFOW*;
using LPNMTTDISPINFO = NMTTDISPINFOW*;
using TOOLTIPTEXTW = NMTTDISPINFOW;
using TOOLTIPTEXT = NMTTDISPINFOW;

class CToolTipCtrl : public CWnd {
  DECLARE_DYNCREATE(CToolTipCtrl)
public:
  CToolTipCtrl();
  ~CToolTipCtrl() override;

  // A hidden pop-up owned by pParentWnd.
  virtual BOOL Create(CWnd* pParentWnd, DWORD dwStyle = 0);

  // A tool over lpRectTool of pWnd (all of pWnd, with TTF_IDISHWND, when the
  // rectangle is null).
  BOOL AddTool(CWnd* pWnd, LPCTSTR lpszText = LPSTR_TEXTCALLBACK, LPCRECT lpRectTool = nullptr, UINT_PTR nIDTool = 0);
  BOOL AddTool(CWnd* pWnd, UINT nIDText, LPCRECT lpRectTool = nullptr, UINT_PTR nIDTool = 0);
  void DelTool(CWnd* pWnd, UINT_PTR nIDTool = 0);
  void SetToolRect(CWnd* pWnd, UINT_PTR nIDTool, LPCRECT lpRect);
  void UpdateTipText(LPCTSTR lpszText, CWnd* pWnd, UINT_PTR nIDTool = 0);
  int GetToolCount() const;

  // The owner hands over its mouse and key messages: a rest on a tool shows
  // the tip after the initial delay; a click or a key hides it.
  void RelayEvent(LPMSG lpMsg);
  // Closes the tip; while the pointer stays on the tool the next one shows
  // after the initial delay, with the text asked for again.
  void Pop();
  void Activate(BOOL bActivate);
  // Wider texts wrap at blanks; -1: one line per line of the text.
  int SetMaxTipWidth(int iWidth);
  int GetMaxTipWidth() const;
  void SetDelayTime(UINT nDelay);
  void SetDelayTime(DWORD dwDuration, int iTime);
  int GetDelayTime(DWORD dwDuration) const;
  void SetTipBkColor(COLORREF clr);
  void SetTipTextColor(COLORREF clr);
  // How many times a rest of the pointer came to the point of showing a tip,
  // whether or not a text came with it: what a test report shows of a tip
  // that was refused.
  UINT GetShowCount() const { return m_showCount; }

protected:
  // The control's own handling of its messages (TTM_ and the paint).
  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  // Paints the tip's face: background, frame and the text lines.
  virtual void DrawTip(CDC* pDC, const CRect& rect);

  COLORREF m_clrBack;
  COLORREF m_clrText;
  COLORREF m_clrBorder;

private:
  struct Tool {
    TTTOOLINFOW info{};
    CString text;  // when the tool carries its own
  };
  static constexpr UINT_PTR kShowTimer = 1;
  static constexpr UINT_PTR kHideTimer = 2;

  Tool* FindTool(HWND hwnd, UINT_PTR id);
  Tool* ToolAt(const MSG& msg);
  bool SameTool(const Tool* t) const;
  void OnRelay(const MSG& msg);
  void Wait(UINT ms);
  void ShowTip();
  void HideTip();
  CString TextOf(Tool& tool);
  std::vector<CString> Lines(CDC& dc) const;
  // A line's width as it is drawn: tabs go to the next default stop.
  static int TextWidth(CDC& dc, const CString& line);

  std::vector<Tool> m_tools;
  HWND m_curHwnd = nullptr;  // the tool under the pointer
  UINT_PTR m_curId = 0;
  bool m_hasCurrent = false;
  bool m_dismissed = false;  // popped by a click or key: quiet until the pointer leaves the tool
  bool m_waiting = false;    // the show timer runs
  bool m_active = true;
  int m_maxWidth = -1;
  UINT m_delay[4] = {500, 100, 5000, 500};
  CString m_shown;
  POINT m_lastPos{0, 0};
  UINT m_showCount = 0;
};
