// CCmdTarget and the message maps: each class lists the messages it handles;
// a message not in a class's map is looked up in its base class's map, and
// one that no map handles goes to default handling.
#pragma once

#include "platform/ui/UiDefs.h"

// Forward declaration so that TSR_MSG_THUNK and the entry table can name CCmdTarget before the
// class is defined further down.
class CCmdTarget;
class CWnd;

// Filled by OnCmdMsg when it is asked only whether a handler exists: the
// object whose map holds it. The handler does not run.
struct AFX_CMDHANDLERINFO {
  CCmdTarget* pTarget = nullptr;
};

// One message on its way to a handler. Commands and notifications also carry
// the control id, the notification code and a pointer the handler reads.
struct TSR_MSGCALL {
  // The raw message number. For commands and notifications this is WM_COMMAND or WM_NOTIFY, and
  // nCode and nID carry the details.
  UINT message = 0;
  // Unpacked by the ON_WM_ macros into typed arguments, for example the virtual key for keys or
  // the key flags for the mouse.
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  // Starts at 0. Only thunks for handlers that return something write it. ON_NOTIFY handlers get
  // its address and fill it in themselves. A void handler such as OnPaint leaves the 0 in place.
  LRESULT lResult = 0;
  // The id that matched. The range and _EX thunks pass it on, so one handler over ids 100..110 can
  // tell that, say, 104 was the one sent.
  UINT nID = 0;
  UINT nCode = 0;
  void* pExtra = nullptr;
};

// Entries match on message, code and an id range; a registered message is
// matched through the variable that holds its id, because that id is only
// known at run time.
struct TSR_MSGMAP_ENTRY {
  // The message this entry answers. ON_REGISTERED_MESSAGE stores the fixed marker 0xFFFFFFFFu here
  // and puts the real number in pnRegisteredMessage.
  UINT nMessage;
  // 0 for plain window messages. CN_COMMAND for ON_COMMAND forms. The notification code for
  // ON_CONTROL and ON_NOTIFY forms, so BN_CLICKED and EN_CHANGE from the same id reach different
  // entries.
  UINT nCode;
  // First id of an inclusive range that ends at nLastID. The single-id macros put the same id in
  // both. Plain and reflected messages leave both at 0.
  UINT nID;
  UINT nLastID;
  // Address of the variable that holds a registered message's number, read when the entry is
  // matched. It is null for every other macro.
  const UINT* pnRegisteredMessage;
  // Returns FALSE when the handler declined (the _EX forms), so the search
  // goes on.
  BOOL (*pfn)(CCmdTarget* pTarget, TSR_MSGCALL& call);
};

// One class's map. Lookup goes from a map to its base's map, most derived first.
struct TSR_MSGMAP {
  // A function rather than a map pointer, so the base map is fetched when the search reaches it.
  // BEGIN_MESSAGE_MAP fills in the base class's GetThisMessageMap here.
  const TSR_MSGMAP* (*pfnGetBaseMap)();
  // Points at the first entry of a static array. The array ends with the entry END_MESSAGE_MAP
  // adds, whose pfn is null.
  const TSR_MSGMAP_ENTRY* lpEntries;
};

#define afx_msg

// Base of every object that can receive messages through a map. The virtual GetMessageMap picks
// the map of the object's most derived class, and the maps chain to their bases from there.
class CCmdTarget : public CObject {
  DECLARE_DYNAMIC(CCmdTarget)
public:
  CCmdTarget() = default;
  ~CCmdTarget() override = default;

  // Routes a command (nCode CN_COMMAND), an update request (CN_UPDATE_COMMAND_UI)
  // or a notification to this object's map. With pHandlerInfo the handler is
  // only looked for, not run.
  virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);

  // Finds the first entry of this object's maps, most derived first, that
  // takes the call and runs it.
  BOOL DispatchToMap(TSR_MSGCALL& call, UINT nMessage, UINT nCode, UINT nID);
  // Whether one of this object's maps has an entry for the command.
  BOOL HasCommandEntry(UINT nCode, UINT nID) const;

  // The hourglass while something long runs: Begin and End nest; Restore
  // shows it again after something else changed the cursor.
  void BeginWaitCursor();
  void EndWaitCursor();
  void RestoreWaitCursor();

protected:
  // Static, so a derived class's BEGIN_MESSAGE_MAP can take &TheBaseClass::GetThisMessageMap
  // without an object. Each class using DECLARE_MESSAGE_MAP hides it with its own.
  static const TSR_MSGMAP* GetThisMessageMap();
  // Virtual, so dispatch through a CCmdTarget* starts at the map of the object's real class.
  // DECLARE_MESSAGE_MAP overrides it, and BEGIN_MESSAGE_MAP makes it return GetThisMessageMap().
  virtual const TSR_MSGMAP* GetMessageMap() const;
};

// ---- declaring a map -----------------------------------------------------------
#define DECLARE_MESSAGE_MAP()                   \
protected:                                      \
  static const TSR_MSGMAP* GetThisMessageMap(); \
  const TSR_MSGMAP* GetMessageMap() const override;

// Defines both functions declared by DECLARE_MESSAGE_MAP and leaves the static entry array open
// for the ON_ macros. ThisClass is the type TSR_MSG_THUNK casts the target to, and END_MESSAGE_MAP
// reads TheBaseClass. Every BEGIN_MESSAGE_MAP must be closed by END_MESSAGE_MAP, which supplies
// the closing braces. The array and the map are function-local statics, built on the first call
// and shared by every object of the class.
#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                      \
  const TSR_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
  const TSR_MSGMAP* theClass::GetThisMessageMap() {                                 \
    using ThisClass [[maybe_unused]] = theClass;                                    \
    typedef baseClass TheBaseClass;                                                 \
    static const TSR_MSGMAP_ENTRY _messageEntries[] = {
// Adds the all-zero entry that ends the array, then builds the map that links this array to the
// base class's map.
#define END_MESSAGE_MAP()                                                                       \
  { 0, 0, 0, 0, nullptr, nullptr }                                                              \
  }                                                                                             \
  ;                                                                                             \
  static const TSR_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, &_messageEntries[0]}; \
  return &messageMap;                                                                           \
  }

// The handler thunk: `T` is the handling class, `c` the call.
#define TSR_MSG_THUNK(body)                           \
  [](CCmdTarget* pTarget_, TSR_MSGCALL& c) -> BOOL {  \
    ThisClass* t = static_cast<ThisClass*>(pTarget_); \
    (void)t;                                          \
    (void)c;                                          \
    body                                              \
  }

// A plain message entry: code 0, id range 0..0, no registered variable. The trailing comma lets
// entries follow one another inside the array without separators.
#define TSR_ON_MSG(msg, body) {static_cast<UINT>(msg), 0, 0, 0, nullptr, TSR_MSG_THUNK(body)},

namespace tsr {
// Turns a window handle from wParam or lParam into a CWnd* for the focus, cursor, capture,
// context-menu and activation handlers.
CWnd* WndFromHandle(HWND hWnd);
class CDCAccess;
}  // namespace tsr

class CDC;
class CScrollBar;
// Gives OnEraseBkgnd and OnPrintClient a CDC* for the device-context handle that arrives in
// wParam.
CDC* TsrDCFromHandle(HDC hDC);
// Gives the scroll handlers a CScrollBar* for the handle in lParam.
CScrollBar* TsrScrollBarFromHandle(HWND hWnd);

// ---- general messages ----------------------------------------------------------
#define ON_MESSAGE(message, memberFxn) TSR_ON_MSG(message, c.lResult = t->memberFxn(c.wParam, c.lParam); return TRUE;)
// Takes the variable itself, not its value. The entry stores the variable's address because the
// table is built before the number is known, so the variable must stay alive as long as the map.
#define ON_REGISTERED_MESSAGE(nMessageVariable, memberFxn)                        \
  {                                                                               \
    0xFFFFFFFFu, 0, 0, 0, &(nMessageVariable),                                    \
        TSR_MSG_THUNK(c.lResult = t->memberFxn(c.wParam, c.lParam); return TRUE;) \
  }                                                                               \
  ,

// ---- commands and notifications --------------------------------------------------
#define ON_COMMAND(id, memberFxn)                                                  \
  {                                                                                \
    WM_COMMAND, CN_COMMAND, static_cast<UINT>(id), static_cast<UINT>(id), nullptr, \
        TSR_MSG_THUNK(t->memberFxn(); return TRUE;)                                \
  }                                                                                \
  ,
// Matches any id from id to idLast inclusive. The handler receives the id that was actually sent.
#define ON_COMMAND_RANGE(id, idLast, memberFxn)                                        \
  {                                                                                    \
    WM_COMMAND, CN_COMMAND, static_cast<UINT>(id), static_cast<UINT>(idLast), nullptr, \
        TSR_MSG_THUNK(t->memberFxn(c.nID); return TRUE;)                               \
  }                                                                                    \
  ,
// Single id like ON_COMMAND, but the handler gets the id and its BOOL result becomes the thunk's
// own.
#define ON_COMMAND_EX(id, memberFxn)                                               \
  {                                                                                \
    WM_COMMAND, CN_COMMAND, static_cast<UINT>(id), static_cast<UINT>(id), nullptr, \
        TSR_MSG_THUNK(return t->memberFxn(c.nID);)                                 \
  }                                                                                \
  ,
// Matches the pair of notification code and control id, so the same handler name can serve only
// one notification of one control.
#define ON_CONTROL(wNotifyCode, id, memberFxn)                                                         \
  {                                                                                                    \
    WM_COMMAND, static_cast<UINT>(wNotifyCode), static_cast<UINT>(id), static_cast<UINT>(id), nullptr, \
        TSR_MSG_THUNK(t->memberFxn(); return TRUE;)                                                    \
  }                                                                                                    \
  ,
// The ON_BN_, ON_LBN_ and ON_EN_ forms are ON_CONTROL with the notification code filled in.
#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(BN_CLICKED, id, memberFxn)
#define ON_LBN_SELCHANGE(id, memberFxn) ON_CONTROL(LBN_SELCHANGE, id, memberFxn)
#define ON_LBN_DBLCLK(id, memberFxn) ON_CONTROL(LBN_DBLCLK, id, memberFxn)
#define ON_LBN_SETFOCUS(id, memberFxn) ON_CONTROL(LBN_SETFOCUS, id, memberFxn)
#define ON_LBN_KILLFOCUS(id, memberFxn) ON_CONTROL(LBN_KILLFOCUS, id, memberFxn)
// A control's own notification, handled in the control's class before its
// parent sees it; the _EX form lets the parent see it too when the handler
// answers FALSE.
#define ON_CONTROL_REFLECT(wNotifyCode, memberFxn)                               \
  {                                                                              \
    WM_REFLECT_BASE + WM_COMMAND, static_cast<UINT>(wNotifyCode), 0, 0, nullptr, \
        TSR_MSG_THUNK(t->memberFxn(); return TRUE;)                              \
  }                                                                              \
  ,
// Reflected entries keep the id range at 0..0 and match on the message and notification code only.
#define ON_CONTROL_REFLECT_EX(wNotifyCode, memberFxn)                                                                  \
  {                                                                                                                    \
    WM_REFLECT_BASE + WM_COMMAND, static_cast<UINT>(wNotifyCode), 0, 0, nullptr, TSR_MSG_THUNK(return t->memberFxn();) \
  }                                                                                                                    \
  ,
#define ON_EN_CHANGE(id, memberFxn) ON_CONTROL(EN_CHANGE, id, memberFxn)
// lParam is taken as the NMHDR the sender filled in. The handler writes its answer through the
// pointer to lResult.
#define ON_NOTIFY(wNotifyCode, id, memberFxn)                                                         \
  {                                                                                                   \
    WM_NOTIFY, static_cast<UINT>(wNotifyCode), static_cast<UINT>(id), static_cast<UINT>(id), nullptr, \
        TSR_MSG_THUNK(t->memberFxn(reinterpret_cast<NMHDR*>(c.lParam), &c.lResult); return TRUE;)     \
  }                                                                                                   \
  ,
// Id range form of ON_NOTIFY. The handler gets the matching id first, since several controls share
// it.
#define ON_NOTIFY_RANGE(wNotifyCode, id, idLast, memberFxn)                                               \
  {                                                                                                       \
    WM_NOTIFY, static_cast<UINT>(wNotifyCode), static_cast<UINT>(id), static_cast<UINT>(idLast), nullptr, \
        TSR_MSG_THUNK(t->memberFxn(c.nID, reinterpret_cast<NMHDR*>(c.lParam), &c.lResult); return TRUE;)  \
  }                                                                                                       \
  ,
// The handler's BOOL decides whether the search stops here or goes on to other maps.
#define ON_NOTIFY_EX(wNotifyCode, id, memberFxn)                                                      \
  {                                                                                                   \
    WM_NOTIFY, static_cast<UINT>(wNotifyCode), static_cast<UINT>(id), static_cast<UINT>(id), nullptr, \
        TSR_MSG_THUNK(return t->memberFxn(c.nID, reinterpret_cast<NMHDR*>(c.lParam), &c.lResult);)    \
  }                                                                                                   \
  ,
// Combines the id range with the _EX return, so a handler for ids 200..220 can decline some of
// them.
#define ON_NOTIFY_EX_RANGE(wNotifyCode, id, idLast, memberFxn)                                            \
  {                                                                                                       \
    WM_NOTIFY, static_cast<UINT>(wNotifyCode), static_cast<UINT>(id), static_cast<UINT>(idLast), nullptr, \
        TSR_MSG_THUNK(return t->memberFxn(c.nID, reinterpret_cast<NMHDR*>(c.lParam), &c.lResult);)        \
  }                                                                                                       \
  ,

// ---- window messages with their unpacked arguments ---------------------------------
#define ON_WM_CREATE() \
  TSR_ON_MSG(WM_CREATE, c.lResult = t->OnCreate(reinterpret_cast<LPCREATESTRUCT>(c.lParam)); return TRUE;)
// For void handlers the thunk returns TRUE, so handling stops here and lResult stays 0.
#define ON_WM_DESTROY() TSR_ON_MSG(WM_DESTROY, t->OnDestroy(); return TRUE;)
#define ON_WM_NCDESTROY() TSR_ON_MSG(WM_NCDESTROY, t->OnNcDestroy(); return TRUE;)
#define ON_WM_CLOSE() TSR_ON_MSG(WM_CLOSE, t->OnClose(); return TRUE;)
// The new client width and height are in the low and high words of lParam, both unsigned. wParam
// is the kind of sizing.
#define ON_WM_SIZE() \
  TSR_ON_MSG(WM_SIZE, t->OnSize(static_cast<UINT>(c.wParam), LOWORD(c.lParam), HIWORD(c.lParam)); return TRUE;)
// GET_X_LPARAM and GET_Y_LPARAM sign-extend, so a position left of or above the origin reaches
// OnMove as a negative number.
#define ON_WM_MOVE() TSR_ON_MSG(WM_MOVE, t->OnMove(GET_X_LPARAM(c.lParam), GET_Y_LPARAM(c.lParam)); return TRUE;)
#define ON_WM_SHOWWINDOW() \
  TSR_ON_MSG(WM_SHOWWINDOW, t->OnShowWindow(static_cast<BOOL>(c.wParam), static_cast<UINT>(c.lParam)); return TRUE;)
#define ON_WM_ENABLE() TSR_ON_MSG(WM_ENABLE, t->OnEnable(static_cast<BOOL>(c.wParam)); return TRUE;)
#define ON_WM_WINDOWPOSCHANGED() \
  TSR_ON_MSG(WM_WINDOWPOSCHANGED, t->OnWindowPosChanged(reinterpret_cast<WINDOWPOS*>(c.lParam)); return TRUE;)
#define ON_WM_WINDOWPOSCHANGING() \
  TSR_ON_MSG(WM_WINDOWPOSCHANGING, t->OnWindowPosChanging(reinterpret_cast<WINDOWPOS*>(c.lParam)); return TRUE;)
#define ON_WM_STYLECHANGING()                                                                           \
  TSR_ON_MSG(WM_STYLECHANGING,                                                                          \
             t->OnStyleChanging(static_cast<int>(c.wParam), reinterpret_cast<LPSTYLESTRUCT>(c.lParam)); \
             return TRUE;)
#define ON_WM_STYLECHANGED()                                                                           \
  TSR_ON_MSG(WM_STYLECHANGED,                                                                          \
             t->OnStyleChanged(static_cast<int>(c.wParam), reinterpret_cast<LPSTYLESTRUCT>(c.lParam)); \
             return TRUE;)
// OnPaint gets no arguments. Any device context for painting has to be obtained inside the
// handler.
#define ON_WM_PAINT() TSR_ON_MSG(WM_PAINT, t->OnPaint(); return TRUE;)
#define ON_WM_DRAWITEM()                                                                                           \
  TSR_ON_MSG(WM_DRAWITEM, t->OnDrawItem(static_cast<int>(c.wParam), reinterpret_cast<LPDRAWITEMSTRUCT>(c.lParam)); \
             return TRUE;)
#define ON_WM_MEASUREITEM()                                                                                 \
  TSR_ON_MSG(WM_MEASUREITEM,                                                                                \
             t->OnMeasureItem(static_cast<int>(c.wParam), reinterpret_cast<LPMEASUREITEMSTRUCT>(c.lParam)); \
             return TRUE;)
#define ON_WM_COMPAREITEM()                                                                                 \
  TSR_ON_MSG(WM_COMPAREITEM, c.lResult = t->OnCompareItem(static_cast<int>(c.wParam),                       \
                                                          reinterpret_cast<LPCOMPAREITEMSTRUCT>(c.lParam)); \
             return TRUE;)
#define ON_WM_DELETEITEM()                                                                                \
  TSR_ON_MSG(WM_DELETEITEM,                                                                               \
             t->OnDeleteItem(static_cast<int>(c.wParam), reinterpret_cast<LPDELETEITEMSTRUCT>(c.lParam)); \
             return TRUE;)
// Stores OnEraseBkgnd's result in lResult. By Win32 convention a nonzero value means the
// background was erased.
#define ON_WM_ERASEBKGND() \
  TSR_ON_MSG(WM_ERASEBKGND, c.lResult = t->OnEraseBkgnd(TsrDCFromHandle(reinterpret_cast<HDC>(c.wParam))); return TRUE;)
#define ON_WM_PRINTCLIENT()                                                                                   \
  TSR_ON_MSG(WM_PRINTCLIENT,                                                                                  \
             t->OnPrintClient(TsrDCFromHandle(reinterpret_cast<HDC>(c.wParam)), static_cast<UINT>(c.lParam)); \
             return TRUE;)
#define ON_WM_NCPAINT() TSR_ON_MSG(WM_NCPAINT, t->OnNcPaint(); return TRUE;)
#define ON_WM_NCCALCSIZE()                                                                                 \
  TSR_ON_MSG(WM_NCCALCSIZE,                                                                                \
             t->OnNcCalcSize(static_cast<BOOL>(c.wParam), reinterpret_cast<NCCALCSIZE_PARAMS*>(c.lParam)); \
             return TRUE;)
// lParam holds screen coordinates. The hit-test code the handler returns becomes lResult.
#define ON_WM_NCHITTEST() TSR_ON_MSG(WM_NCHITTEST, c.lResult = t->OnNcHitTest(CPoint(c.lParam)); return TRUE;)
#define ON_WM_SYSCOLORCHANGE() TSR_ON_MSG(WM_SYSCOLORCHANGE, t->OnSysColorChange(); return TRUE;)
#define ON_WM_SETTINGCHANGE()                                                                                        \
  TSR_ON_MSG(WM_SETTINGCHANGE, t->OnSettingChange(static_cast<UINT>(c.wParam), reinterpret_cast<LPCTSTR>(c.lParam)); \
             return TRUE;)
// The DLGC_ flags that OnGetDlgCode returns become lResult, which dialog keyboard handling reads.
#define ON_WM_GETDLGCODE() TSR_ON_MSG(WM_GETDLGCODE, c.lResult = static_cast<LRESULT>(t->OnGetDlgCode()); return TRUE;)
#define ON_WM_TIMER() TSR_ON_MSG(WM_TIMER, t->OnTimer(static_cast<UINT_PTR>(c.wParam)); return TRUE;)
#define ON_WM_SETFOCUS() \
  TSR_ON_MSG(WM_SETFOCUS, t->OnSetFocus(tsr::WndFromHandle(reinterpret_cast<HWND>(c.wParam))); return TRUE;)
#define ON_WM_KILLFOCUS() \
  TSR_ON_MSG(WM_KILLFOCUS, t->OnKillFocus(tsr::WndFromHandle(reinterpret_cast<HWND>(c.wParam))); return TRUE;)
// The hit-test code is cast through SHORT so negative codes such as HTERROR keep their sign. The
// mouse message is in the high word. The handler's BOOL becomes lResult.
#define ON_WM_SETCURSOR()                                                                                      \
  TSR_ON_MSG(WM_SETCURSOR, c.lResult = t->OnSetCursor(tsr::WndFromHandle(reinterpret_cast<HWND>(c.wParam)),    \
                                                      static_cast<SHORT>(LOWORD(c.lParam)), HIWORD(c.lParam)); \
             return TRUE;)
// Same packing as WM_SETCURSOR: the top-level window in wParam, the hit-test code in the low word
// and the mouse message in the high word. The activation code returned becomes lResult.
#define ON_WM_MOUSEACTIVATE()                                                                                          \
  TSR_ON_MSG(WM_MOUSEACTIVATE, c.lResult = t->OnMouseActivate(tsr::WndFromHandle(reinterpret_cast<HWND>(c.wParam)),    \
                                                              static_cast<SHORT>(LOWORD(c.lParam)), HIWORD(c.lParam)); \
             return TRUE;)
// The window gaining capture is in lParam here, not wParam as for the focus messages.
#define ON_WM_CAPTURECHANGED() \
  TSR_ON_MSG(WM_CAPTURECHANGED, t->OnCaptureChanged(tsr::WndFromHandle(reinterpret_cast<HWND>(c.lParam))); return TRUE;)
#define ON_WM_CANCELMODE() TSR_ON_MSG(WM_CANCELMODE, t->OnCancelMode(); return TRUE;)
// lParam carries screen coordinates. In Win32 both halves are -1 when the menu key was used
// instead of the mouse.
#define ON_WM_CONTEXTMENU()                                                                                            \
  TSR_ON_MSG(WM_CONTEXTMENU, t->OnContextMenu(tsr::WndFromHandle(reinterpret_cast<HWND>(c.wParam)), CPoint(c.lParam)); \
             return TRUE;)
// The activation state is in the low word of wParam and the minimized flag in the high word. The
// other window is in lParam.
#define ON_WM_ACTIVATE()                                                                                        \
  TSR_ON_MSG(WM_ACTIVATE, t->OnActivate(LOWORD(c.wParam), tsr::WndFromHandle(reinterpret_cast<HWND>(c.lParam)), \
                                        static_cast<BOOL>(HIWORD(c.wParam)));                                   \
             return TRUE;)

// Shared by the key and character messages: the virtual key or character from wParam, the repeat
// count from the low word and the key flags from the high word of lParam.
#define TSR_ON_KEY(msg, fn) \
  TSR_ON_MSG(msg, t->fn(static_cast<UINT>(c.wParam), LOWORD(c.lParam), HIWORD(c.lParam)); return TRUE;)
#define ON_WM_KEYDOWN() TSR_ON_KEY(WM_KEYDOWN, OnKeyDown)
#define ON_WM_KEYUP() TSR_ON_KEY(WM_KEYUP, OnKeyUp)
#define ON_WM_SYSKEYDOWN() TSR_ON_KEY(WM_SYSKEYDOWN, OnSysKeyDown)
#define ON_WM_SYSKEYUP() TSR_ON_KEY(WM_SYSKEYUP, OnSysKeyUp)
#define ON_WM_CHAR() TSR_ON_KEY(WM_CHAR, OnChar)
#define ON_WM_SYSCHAR() TSR_ON_KEY(WM_SYSCHAR, OnSysChar)

// Key and button flags come from wParam. lParam gives client coordinates, turned into a CPoint.
#define TSR_ON_MOUSE(msg, fn) TSR_ON_MSG(msg, t->fn(static_cast<UINT>(c.wParam), CPoint(c.lParam)); return TRUE;)
#define ON_WM_MOUSEMOVE() TSR_ON_MOUSE(WM_MOUSEMOVE, OnMouseMove)
#define ON_WM_LBUTTONDOWN() TSR_ON_MOUSE(WM_LBUTTONDOWN, OnLButtonDown)
#define ON_WM_LBUTTONUP() TSR_ON_MOUSE(WM_LBUTTONUP, OnLButtonUp)
#define ON_WM_LBUTTONDBLCLK() TSR_ON_MOUSE(WM_LBUTTONDBLCLK, OnLButtonDblClk)
#define ON_WM_RBUTTONDOWN() TSR_ON_MOUSE(WM_RBUTTONDOWN, OnRButtonDown)
#define ON_WM_RBUTTONUP() TSR_ON_MOUSE(WM_RBUTTONUP, OnRButtonUp)
#define ON_WM_RBUTTONDBLCLK() TSR_ON_MOUSE(WM_RBUTTONDBLCLK, OnRButtonDblClk)
#define ON_WM_MBUTTONDOWN() TSR_ON_MOUSE(WM_MBUTTONDOWN, OnMButtonDown)
#define ON_WM_MBUTTONUP() TSR_ON_MOUSE(WM_MBUTTONUP, OnMButtonUp)
#define ON_WM_MOUSEHOVER() TSR_ON_MOUSE(WM_MOUSEHOVER, OnMouseHover)
#define ON_WM_MOUSELEAVE() TSR_ON_MSG(WM_MOUSELEAVE, t->OnMouseLeave(); return TRUE;)
// GET_WHEEL_DELTA_WPARAM gives a signed delta, usually a multiple of WHEEL_DELTA, with the key
// state from the low word. Only the vertical wheel stores the handler's BOOL in lResult.
#define ON_WM_MOUSEWHEEL()                                                                                   \
  TSR_ON_MSG(WM_MOUSEWHEEL, c.lResult = t->OnMouseWheel(GET_KEYSTATE_WPARAM(c.wParam),                       \
                                                        GET_WHEEL_DELTA_WPARAM(c.wParam), CPoint(c.lParam)); \
             return TRUE;)
#define ON_WM_MOUSEHWHEEL()                                                                                       \
  TSR_ON_MSG(WM_MOUSEHWHEEL,                                                                                      \
             t->OnMouseHWheel(GET_KEYSTATE_WPARAM(c.wParam), GET_WHEEL_DELTA_WPARAM(c.wParam), CPoint(c.lParam)); \
             return TRUE;)

// wParam carries the hit-test code, not key flags. The point is in screen coordinates.
#define TSR_ON_NCMOUSE(msg, fn) TSR_ON_MSG(msg, t->fn(static_cast<UINT>(c.wParam), CPoint(c.lParam)); return TRUE;)
#define ON_WM_NCMOUSEMOVE() TSR_ON_NCMOUSE(WM_NCMOUSEMOVE, OnNcMouseMove)
#define ON_WM_NCLBUTTONDOWN() TSR_ON_NCMOUSE(WM_NCLBUTTONDOWN, OnNcLButtonDown)
#define ON_WM_NCLBUTTONUP() TSR_ON_NCMOUSE(WM_NCLBUTTONUP, OnNcLButtonUp)
#define ON_WM_NCRBUTTONDOWN() TSR_ON_NCMOUSE(WM_NCRBUTTONDOWN, OnNcRButtonDown)
#define ON_WM_NCRBUTTONUP() TSR_ON_NCMOUSE(WM_NCRBUTTONUP, OnNcRButtonUp)

// The scroll request is in the low word and the 16-bit thumb position in the high word. lParam is
// the scroll bar or spin control that sent it. ControlSpun sends exactly this shape.
#define TSR_ON_SCROLL(msg, fn)                                                     \
  TSR_ON_MSG(msg, t->fn(LOWORD(c.wParam), static_cast<UINT>(HIWORD(c.wParam)),     \
                        TsrScrollBarFromHandle(reinterpret_cast<HWND>(c.lParam))); \
             return TRUE;)
#define ON_WM_VSCROLL() TSR_ON_SCROLL(WM_VSCROLL, OnVScroll)
#define ON_WM_HSCROLL() TSR_ON_SCROLL(WM_HSCROLL, OnHScroll)
