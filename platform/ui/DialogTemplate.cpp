// Dialog templates in our text format. The first line is the dialog, each
// indented line after it one control, in tab order:
//
//   dialog "Caption" X Y WIDTH HEIGHT [font "Face" POINTS] [style words]
//     KIND ID "Text" X Y WIDTH HEIGHT [style words]
//     control CLASS ID "Text" X Y WIDTH HEIGHT [style words]
//
// Positions and sizes are dialog units. ID is a number or "-" for none. The
// kinds give the class and its usual style (below); the words add to it,
// and a number adds its bits as they stand.
#include <cwctype>
#include <map>

#include "platform/base/ResourceText.h"
#include "platform/ui/Dialogs.h"

namespace tsr {
namespace {

// Pairs a control kind's window class with the style bits it starts from. A null className marks
// the "control" kind, whose class name is read from the line itself.
struct Kind {
  LPCWSTR className;
  DWORD style;
};

// The table is built once, on the first call, and shared by every later lookup. Keys must match
// the first token exactly, since std::map compares the whole wstring.
const std::map<std::wstring, Kind>& Kinds() {
  static const std::map<std::wstring, Kind> kinds = {
      {L"label", {WC_STATIC, SS_LEFT}},
      {L"clabel", {WC_STATIC, SS_CENTER}},
      {L"rlabel", {WC_STATIC, SS_RIGHT}},
      {L"picture", {WC_STATIC, SS_BITMAP}},
      {L"button", {WC_BUTTON, BS_PUSHBUTTON | WS_TABSTOP}},
      {L"default", {WC_BUTTON, BS_DEFPUSHBUTTON | WS_TABSTOP}},
      {L"check", {WC_BUTTON, BS_AUTOCHECKBOX | WS_TABSTOP}},
      {L"radio", {WC_BUTTON, BS_AUTORADIOBUTTON}},
      {L"group", {WC_BUTTON, BS_GROUPBOX}},
      {L"edit", {WC_EDIT, ES_LEFT | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP}},
      {L"combo", {WC_COMBOBOX, CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL | WS_TABSTOP}},
      {L"droplist", {WC_COMBOBOX, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP}},
      {L"spin", {UPDOWN_CLASS, UDS_ARROWKEYS}},
      {L"control", {nullptr, 0}},
  };
  return kinds;
}

// Words that add style bits (ex: extended style).
struct Word {
  DWORD style;
  DWORD exStyle;
};

// Each word ORs its style and exStyle bits in, so "modalframe" sets DS_MODALFRAME and
// WS_EX_DLGMODALFRAME together. "group" is also a kind: as a line's first token it makes a group
// box, and later on the line it adds WS_GROUP.
const std::map<std::wstring, Word>& Words() {
  static const std::map<std::wstring, Word> words = {
      // windows
      {L"popup", {static_cast<DWORD>(WS_POPUP), 0}},
      {L"child", {WS_CHILD, 0}},
      {L"caption", {WS_CAPTION, 0}},
      {L"sysmenu", {WS_SYSMENU, 0}},
      {L"thickframe", {WS_THICKFRAME, 0}},
      {L"visible", {WS_VISIBLE, 0}},
      {L"disabled", {WS_DISABLED, 0}},
      {L"border", {WS_BORDER, 0}},
      {L"vscroll", {WS_VSCROLL, 0}},
      {L"hscroll", {WS_HSCROLL, 0}},
      {L"group", {WS_GROUP, 0}},
      {L"tabstop", {WS_TABSTOP, 0}},
      {L"clientedge", {0, WS_EX_CLIENTEDGE}},
      // dialogs
      {L"modalframe", {DS_MODALFRAME, WS_EX_DLGMODALFRAME}},
      {L"center", {DS_CENTER, 0}},
      {L"controlparent", {0, WS_EX_CONTROLPARENT}},
      // static controls
      {L"notify", {SS_NOTIFY, 0}},
      {L"centerimage", {SS_CENTERIMAGE, 0}},
      {L"noprefix", {SS_NOPREFIX, 0}},
      // edit fields
      {L"password", {ES_PASSWORD, 0}},
      {L"readonly", {ES_READONLY, 0}},
      {L"number", {ES_NUMBER, 0}},
      {L"multiline", {ES_MULTILINE, 0}},
      {L"uppercase", {ES_UPPERCASE, 0}},
      {L"lowercase", {ES_LOWERCASE, 0}},
      {L"wantreturn", {ES_WANTRETURN, 0}},
      // combo boxes
      {L"sort", {CBS_SORT, 0}},
      {L"ownerdrawfixed", {CBS_OWNERDRAWFIXED, 0}},
      {L"ownerdrawvariable", {CBS_OWNERDRAWVARIABLE, 0}},
      {L"hasstrings", {CBS_HASSTRINGS, 0}},
      // spin buttons
      {L"autobuddy", {UDS_AUTOBUDDY, 0}},
      {L"setbuddyint", {UDS_SETBUDDYINT, 0}},
      {L"alignright", {UDS_ALIGNRIGHT, 0}},
      {L"alignleft", {UDS_ALIGNLEFT, 0}},
      {L"nothousands", {UDS_NOTHOUSANDS, 0}},
      {L"wrap", {UDS_WRAP, 0}},
  };
  return words;
}

// Writes "line N: what" into error when error is non-null and always returns false, so callers can
// write return Fail(...) in one step.
bool Fail(CString* error, const ResourceLine& line, const CString& what) {
  if (error) error->Format(L"line %d: %s", line.number, what.GetString());
  return false;
}

// Four numbers from token i on: x, y, width, height.
bool ReadRect(const ResourceLine& line, size_t i, CRect* rect, CString* error) {
  // Checks the token count before indexing, so a short line fails with a message instead of
  // reading past the end.
  if (line.tokens.size() < i + 4) return Fail(error, line, L"a position and size are missing");
  UINT v[4];
  for (size_t k = 0; k < 4; ++k) {
    const ResourceToken& t = line.tokens[i + k];
    // Quoted tokens are rejected, and each value is capped at 0x7FFF, so x plus width stays far
    // below INT_MAX. For example, "10 20 100 50" becomes CRect(10, 20, 110, 70), because right and
    // bottom are x+width and y+height.
    if (t.quoted || !ParseResourceNumber(t.text, &v[k]) || v[k] > 0x7FFF)
      return Fail(error, line, L"\"" + t.text + L"\" is no position or size in dialog units");
  }
  *rect = CRect(static_cast<int>(v[0]), static_cast<int>(v[1]), static_cast<int>(v[0] + v[2]),
                static_cast<int>(v[1] + v[3]));
  return true;
}

// Style words from token i on; "hidden" takes WS_VISIBLE away.
bool ReadWords(const ResourceLine& line, size_t i, DWORD* style, DWORD* exStyle, CString* error) {
  // Tokens are applied left to right, so later words can undo earlier ones: "visible hidden" ends
  // without WS_VISIBLE, while "hidden visible" keeps it. Table words are tried first, then hidden
  // and notabstop, then numbers. Numbers only ever add to style, never to exStyle.
  for (; i < line.tokens.size(); ++i) {
    const ResourceToken& t = line.tokens[i];
    UINT bits = 0;
    auto it = Words().find(std::wstring(t.text.GetString()));
    // The quoted check keeps a quoted "popup" from counting as the style word. Any quoted token
    // falls through to the error.
    if (!t.quoted && it != Words().end()) {
      *style |= it->second.style;
      *exStyle |= it->second.exStyle;
    } else if (!t.quoted && t.text == L"hidden") {
      *style &= ~static_cast<DWORD>(WS_VISIBLE);
    } else if (!t.quoted && t.text == L"notabstop") {
      *style &= ~static_cast<DWORD>(WS_TABSTOP);
    } else if (!t.quoted && ParseResourceNumber(t.text, &bits)) {
      *style |= bits;
    } else {
      return Fail(error, line, L"\"" + t.text + L"\" is no style word");
    }
  }
  return true;
}

bool ReadDialog(const ResourceLine& line, DialogTemplate* out, CString* error) {
  const auto& tk = line.tokens;
  if (tk[0].quoted || tk[0].text != L"dialog") return Fail(error, line, L"a template starts with \"dialog\"");
  if (tk.size() < 2 || !tk[1].quoted) return Fail(error, line, L"the dialog's caption is missing");
  out->caption = tk[1].text;
  if (!ReadRect(line, 2, &out->rect, error)) return false;
  // Options start at token 6, after the keyword, the caption and the four rectangle numbers.
  size_t i = 6;
  if (i < tk.size() && !tk[i].quoted && tk[i].text == L"font") {
    UINT points = 0;
    // "font" needs a quoted face and a size of 1 to 72 points. For example, font "Tahoma" 8 sets
    // pointSize to 8 and adds DS_SETFONT, and style words are then read from token 9.
    if (tk.size() < i + 3 || !tk[i + 1].quoted || !ParseResourceNumber(tk[i + 2].text, &points) || points == 0 ||
        points > 72)
      return Fail(error, line, L"\"font\" takes a face in quotes and a size in points");
    out->fontFace = tk[i + 1].text;
    out->pointSize = static_cast<int>(points);
    out->style |= DS_SETFONT;
    i += 3;
  }
  return ReadWords(line, i, &out->style, &out->exStyle, error);
}

bool ReadItem(const ResourceLine& line, DialogTemplate* out, CString* error) {
  const auto& tk = line.tokens;
  auto kind = Kinds().find(std::wstring(tk[0].text.GetString()));
  if (tk[0].quoted || kind == Kinds().end()) return Fail(error, line, L"\"" + tk[0].text + L"\" is no kind of control");
  DialogItemTemplate item;
  size_t i = 1;
  // For the "control" kind the class name takes token 1, so the id, text and rectangle each shift
  // one token to the right.
  if (!kind->second.className) {
    if (tk.size() < 2 || tk[1].quoted) return Fail(error, line, L"\"control\" takes the name of its class");
    item.className = tk[1].text;
    i = 2;
  } else {
    item.className = kind->second.className;
  }
  // WS_CHILD and WS_VISIBLE are added to every kind, so a check box starts as
  // BS_AUTOCHECKBOX|WS_TABSTOP|WS_CHILD|WS_VISIBLE. Only the words "hidden" and "notabstop" can
  // take bits away from that.
  item.style = kind->second.style | WS_CHILD | WS_VISIBLE;
  if (tk.size() < i + 2) return Fail(error, line, L"an id and a text in quotes are missing");
  if (tk[i].quoted) return Fail(error, line, L"the id comes before the text");
  // "-" leaves item.id as DialogItemTemplate initializes it.
  if (tk[i].text != L"-" && !ParseResourceNumber(tk[i].text, &item.id))
    return Fail(error, line, L"\"" + tk[i].text + L"\" is no control id");
  if (!tk[i + 1].quoted) return Fail(error, line, L"the control's text goes in quotes");
  item.text = tk[i + 1].text;
  if (!ReadRect(line, i + 2, &item.rect, error)) return false;
  // Style words begin after the id, the text and the four rectangle numbers.
  if (!ReadWords(line, i + 6, &item.style, &item.exStyle, error)) return false;
  out->items.push_back(item);
  return true;
}

}  // namespace

// Everything is built in the local t, and *out is assigned only at the end, so a failure leaves
// *out as it was. On success any error text is cleared.
bool ParseDialogTemplate(const std::string& utf8, DialogTemplate* out, CString* error) {
  CString why;
  const std::vector<ResourceLine> lines = SplitResourceLines(utf8, &why);
  // SplitResourceLines reports a failure by filling why, not through its return value.
  if (!why.IsEmpty()) {
    if (error) *error = why;
    return false;
  }
  if (lines.empty()) {
    if (error) *error = L"the template is empty";
    return false;
  }
  DialogTemplate t;
  // The dialog's own line must have no indent, and it is parsed before any control.
  if (lines[0].indent != 0) return Fail(error, lines[0], L"the dialog's line is not indented");
  if (!ReadDialog(lines[0], &t, error)) return false;
  for (size_t i = 1; i < lines.size(); ++i) {
    // Each later line needs some indent, and any depth counts the same. A second unindented line
    // is an error rather than the start of another dialog.
    if (lines[i].indent == 0) return Fail(error, lines[i], L"controls are indented under their dialog");
    if (!ReadItem(lines[i], &t, error)) return false;
  }
  *out = std::move(t);
  if (error) error->Empty();
  return true;
}

bool LoadDialogTemplate(LPCWSTR lpszName, DialogTemplate* out, CString* error) {
  bool found = false;
  // Looks up the named bytes under resource type MAKEINTRESOURCE(5). found distinguishes a missing
  // resource from one that is present but empty, and an empty one goes on to fail in the parser as
  // an empty template.
  const std::string text = ResourceBytes(lpszName, MAKEINTRESOURCE(5), &found);
  if (!found) {
    if (error) *error = L"no such dialog template";
    return false;
  }
  return ParseDialogTemplate(text, out, error);
}

}  // namespace tsr
