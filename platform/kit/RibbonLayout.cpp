/*
 * Reads the ribbon's layout text into a ribbon bar. SplitResourceLines cuts the text into lines,
 * Nest turns their indentation into a tree of Nodes, and Reader::Top takes each top-level node,
 * building the elements below it through Element and ReadAttributes, which call each other down
 * the tree. The categories, including the main button's category, are held aside and moved into
 * the bar only after every top-level entry has been read. The first error stops the reading and
 * leaves its line number and reason in the caller's error string.
 */
#include "platform/kit/RibbonLayout.h"

#include <memory>
#include <vector>

#include "platform/base/ResourceText.h"
#include "platform/kit/RibbonBar.h"

namespace {

// A line with the lines indented under it.
struct Node {
  // Points into the line vector given to Nest, so a Node is only usable while that vector lives;
  // in Read it is a local that outlives the loop.
  const tsr::ResourceLine* line = nullptr;
  std::vector<Node> children;
};

// Nests each line under the nearest line before it that is indented less.
std::vector<Node> Nest(const std::vector<tsr::ResourceLine>& lines) {
  Node root;
  // The chain of lines still open for children, each with its indent. The root's -1 keeps it at
  // the bottom for any line of indent 0 or more. Example: indents 0, 4, 8, 4 put the 4 under the 0
  // and the 8 under the 4; the last 4 pops the 8 and the first 4 and lands under the 0.
  std::vector<std::pair<int, Node*>> open{{-1, &root}};
  for (const tsr::ResourceLine& line : lines) {
    while (open.back().first >= line.indent) open.pop_back();
    Node* parent = open.back().second;
    parent->children.push_back(Node{&line, {}});
    // This pointer into parent->children stays valid because a later sibling is pushed only after
    // this entry has been popped off the chain.
    open.emplace_back(line.indent, &parent->children.back());
  }
  return std::move(root.children);
}

// Turns nodes into ribbon objects, reporting the first error through m_error.
class Reader {
public:
  explicit Reader(CString* error) : m_error(error) {}

  // Handles one top-level entry. The backstage pointer is shared across calls: a "main" entry sets
  // it once, and the caller takes ownership of it.
  bool Top(const Node& n, CTsrRibbonBar& bar, CTsrRibbonCategory*& backstage,
           std::vector<std::unique_ptr<CTsrRibbonCategory>>& categories) {
    const CString kind = Word(n, 0);
    if (kind == L"main") {
      // A main entry has already been read if backstage is set.
      if (backstage) return Fail(n, L"a second main button");
      CString label;
      if (!Text(n, 1, &label)) return false;
      // Held in a unique_ptr so that a failing child deletes the category on return; ownership
      // passes to backstage only at the end.
      std::unique_ptr<CTsrRibbonCategory> cat(new CTsrRibbonCategory(label));
      auto* panel = new CTsrRibbonBackstageViewPanel;
      cat->AddPanel(panel);
      Attributes attrs;
      if (!ReadAttributes(n, 2, &attrs)) return false;
      bar.SetMainButtonText(label);
      // Kept in the reader until Read copies them to the bar.
      m_mainKeys = attrs.keys;
      for (const Node& c : n.children) {
        CTsrRibbonBaseElement* e = Element(c);
        if (!e) return false;
        panel->Add(e);
      }
      backstage = cat.release();
      return true;
    }
    if (kind == L"quickaccess") {
      std::vector<UINT> ids;
      // Every token after the word must be an id; "quickaccess" alone gives an empty list.
      for (size_t i = 1; i < n.line->tokens.size(); ++i) {
        UINT id = 0;
        if (!tsr::ParseResourceNumber(n.line->tokens[i].text, &id)) return Fail(n, L"a command id was expected");
        ids.push_back(id);
      }
      bar.SetQuickAccessCommands(ids);
      return NoChildren(n);
    }
    if (kind == L"tabs") {
      for (const Node& c : n.children) {
        CTsrRibbonBaseElement* e = Element(c);
        if (!e) return false;
        bar.AddToTabs(e);
      }
      return true;
    }
    if (kind == L"category") {
      CString name;
      if (!Text(n, 1, &name)) return false;
      auto cat = std::make_unique<CTsrRibbonCategory>(name);
      Attributes attrs;
      if (!ReadAttributes(n, 2, &attrs)) return false;
      // A category takes its keytip and its two image strips from the attributes.
      cat->SetKeys(attrs.keys);
      cat->SetImageStrips(attrs.smallStrip, attrs.largeStrip);
      for (const Node& c : n.children) {
        const CString ck = Word(c, 0);
        if (ck == L"panel") {
          CString panelName;
          if (!Text(c, 1, &panelName)) return false;
          Attributes pa;
          if (!ReadAttributes(c, 2, &pa)) return false;
          auto* panel = new CTsrRibbonPanel(panelName, pa.image);
          panel->SetKeys(pa.keys);
          cat->AddPanel(panel);
          for (const Node& e : c.children) {
            CTsrRibbonBaseElement* elem = Element(e);
            if (!elem) return false;
            panel->Add(elem);
          }
        } else if (ck == L"hidden") {
          for (const Node& e : c.children) {
            CTsrRibbonBaseElement* elem = Element(e);
            if (!elem) return false;
            cat->AddHidden(elem);
          }
        } else {
          // Only "panel" and "hidden" may sit under a category.
          return Fail(c, L"a panel or hidden elements were expected");
        }
      }
      categories.push_back(std::move(cat));
      return true;
    }
    return Fail(n, L"unknown entry \"" + kind + L"\"");
  }

  // Empty until a main entry with a keytip has been read.
  const CString& MainKeys() const { return m_mainKeys; }

private:
  // The attributes of one line. The value -1 (or 0 for the strips) means the attribute was not
  // given. A repeated attribute keeps its last value.
  struct Attributes {
    bool large = false;
    bool menuOnly = false;
    bool autoComplete = false;
    bool dropDownList = false;
    int image = -1;
    int largeImage = -1;
    int width = -1;
    UINT smallStrip = 0;
    UINT largeStrip = 0;
    CString keys, tooltip, description, url, icon;
  };

  // Walks the tokens from index from. Each word is either a flag or takes the next token, which
  // the number and text lambdas consume by advancing i. Example: "image 0 keytip v" read from
  // index 3 reads "0" at 4, then "keytip" at 5 takes "v" at 6.
  bool ReadAttributes(const Node& n, size_t from, Attributes* a) {
    const auto& t = n.line->tokens;
    for (size_t i = from; i < t.size(); ++i) {
      const CString w = t[i].text;
      // A quoted token where a word is expected is an error, not an attribute.
      if (t[i].quoted) return Fail(n, L"a text where an attribute was expected");
      // The value must be present, unquoted and a resource number; it is stored through an int
      // cast.
      auto number = [&](int* out) {
        UINT v = 0;
        if (i + 1 >= t.size() || t[i + 1].quoted || !tsr::ParseResourceNumber(t[i + 1].text, &v))
          return Fail(n, w + L" needs a number");
        *out = static_cast<int>(v);
        ++i;
        return true;
      };
      auto text = [&](CString* out, bool quoted) {
        // With quoted false either kind of token is taken, so keytip and icon accept a bare word
        // or a quoted one.
        if (i + 1 >= t.size() || (quoted && !t[i + 1].quoted)) return Fail(n, w + L" needs a text");
        *out = t[i + 1].text;
        ++i;
        return true;
      };
      // Scratch value for the strip ids, which are kept as UINT.
      int v = 0;
      if (w == L"large") a->large = true;
      else if (w == L"menuonly") a->menuOnly = true;
      else if (w == L"autocomplete") a->autoComplete = true;
      else if (w == L"dropdownlist") a->dropDownList = true;
      else if (w == L"image") {
        if (!number(&a->image)) return false;
      } else if (w == L"largeimage") {
        if (!number(&a->largeImage)) return false;
      } else if (w == L"width") {
        if (!number(&a->width)) return false;
      } else if (w == L"smallimages") {
        if (!number(&v)) return false;
        a->smallStrip = static_cast<UINT>(v);
      } else if (w == L"largeimages") {
        if (!number(&v)) return false;
        a->largeStrip = static_cast<UINT>(v);
      } else if (w == L"keytip") {
        if (!text(&a->keys, false)) return false;
      } else if (w == L"icon") {
        if (!text(&a->icon, false)) return false;
      } else if (w == L"tooltip") {
        if (!text(&a->tooltip, true)) return false;
      } else if (w == L"description") {
        if (!text(&a->description, true)) return false;
      } else if (w == L"url") {
        if (!text(&a->url, true)) return false;
      } else {
        return Fail(n, L"unknown attribute \"" + w + L"\"");
      }
    }
    return true;
  }

  // An element with its menu items; null (and the error set) when the line
  // is not one.
  CTsrRibbonBaseElement* Element(const Node& n) {
    // A separator is a button with id 0 and no text, and it may have no children.
    const CString kind = Word(n, 0);
    if (kind == L"separator") {
      if (!NoChildren(n)) return nullptr;
      return new CTsrRibbonButton(0, L"");
    }
    UINT id = 0;
    // The second token is the id, and it must not be quoted.
    if (n.line->tokens.size() < 2 || n.line->tokens[1].quoted) {
      Fail(n, L"a command id or '-' was expected");
      return nullptr;
    }
    const CString idWord = n.line->tokens[1].text;
    // "-" leaves id at 0.
    if (idWord != L"-" && !tsr::ParseResourceNumber(idWord, &id)) {
      Fail(n, L"a command id or '-' was expected");
      return nullptr;
    }
    CString text;
    size_t next = 2;
    // A quoted third token is the label; without one, attributes start at index 2.
    if (n.line->tokens.size() > 2 && n.line->tokens[2].quoted) {
      text = n.line->tokens[2].text;
      next = 3;
    }
    Attributes a;
    if (!ReadAttributes(n, next, &a)) return nullptr;

    // Owned here so that an early return on a bad child deletes the element being built.
    std::unique_ptr<CTsrRibbonBaseElement> e;
    // Points at the same object as e, kept so that item lines can be added to it.
    CTsrRibbonComboBox* combo = nullptr;
    if (kind == L"button") e = std::make_unique<CTsrRibbonButton>(id, text);
    else if (kind == L"check") e = std::make_unique<CTsrRibbonCheckBox>(id, text);
    else if (kind == L"link") e = std::make_unique<CTsrRibbonLinkCtrl>(id, text, a.url);
    else if (kind == L"edit") e = std::make_unique<CTsrRibbonEdit>(id, a.width < 0 ? 100 : a.width, text);
    else if (kind == L"page") e = std::make_unique<CTsrRibbonBackstagePage>(id, text);
    else if (kind == L"combo") {
      // The second argument is true unless dropdownlist was given, that is, when the combo has an
      // edit field.
      combo = new CTsrRibbonComboBox(id, !a.dropDownList, a.width, text);
      combo->EnableAutoComplete(a.autoComplete);
      e.reset(combo);
    } else {
      Fail(n, L"unknown element \"" + kind + L"\"");
      return nullptr;
    }
    e->SetToolTipText(a.tooltip);
    e->SetDescription(a.description);
    e->SetKeys(a.keys);
    e->SetIconName(a.icon);
    e->SetImageIndex(a.image, FALSE);
    e->SetImageIndex(a.largeImage, TRUE);
    e->SetLargeButton(a.large);
    for (const Node& c : n.children) {
      // Only under a combo is "item" a list entry. Elsewhere it goes to Element, which fails
      // because its second token is quoted.
      if (combo && Word(c, 0) == L"item") {
        CString item;
        if (!Text(c, 1, &item) || !NoChildren(c)) return nullptr;
        combo->AddItem(item);
        continue;
      }
      CTsrRibbonBaseElement* sub = Element(c);
      if (!sub) return nullptr;
      e->AddSubItem(sub);
    }
    // A button without a command of its own can only open its menu.
    if (a.menuOnly || (id == 0 && e->GetSubItemCount() > 0)) e->SetMenuOnly(TRUE);
    return e.release();
  }

  // Empty for a missing or quoted token, so a quoted first token matches no kind.
  static CString Word(const Node& n, size_t i) {
    const auto& t = n.line->tokens;
    return i < t.size() && !t[i].quoted ? t[i].text : CString();
  }

  bool Text(const Node& n, size_t i, CString* out) {
    const auto& t = n.line->tokens;
    if (i >= t.size() || !t[i].quoted) return Fail(n, L"a text in double quotes was expected");
    *out = t[i].text;
    return true;
  }

  // The error names the line of the first indented child.
  bool NoChildren(const Node& n) {
    if (n.children.empty()) return true;
    return Fail(n.children.front(), L"nothing may be indented here");
  }

  // Always false so that callers can return its result. The message is written only when an error
  // string was given.
  bool Fail(const Node& n, const CString& why) {
    if (m_error) m_error->Format(L"line %d: %ls", n.line->number, why.GetString());
    return false;
  }

  CString* m_error;
  CString m_mainKeys;
};

}  // namespace

// An error from the line splitter is passed on as it stands. A layout with no lines is refused.
bool RibbonLayoutReader::Read(const std::string& utf8, CTsrRibbonBar& bar, CString* error) {
  CString splitError;
  const std::vector<tsr::ResourceLine> lines = tsr::SplitResourceLines(utf8, &splitError);
  if (!splitError.IsEmpty()) {
    if (error) *error = splitError;
    return false;
  }
  if (lines.empty()) {
    if (error) *error = L"the layout is empty";
    return false;
  }
  Reader reader(error);
  CTsrRibbonCategory* backstage = nullptr;
  std::vector<std::unique_ptr<CTsrRibbonCategory>> categories;
  bool ok = true;
  for (const Node& n : Nest(lines)) {
    if (!reader.Top(n, bar, backstage, categories)) {
      ok = false;
      break;
    }
  }
  // Wrapped before the check so that a backstage read before a later failure is deleted. On
  // failure, the bar keeps what main, quickaccess and tabs entries already set on it.
  std::unique_ptr<CTsrRibbonCategory> ownedBackstage(backstage);
  if (!ok) return false;
  bar.m_backstage = std::move(ownedBackstage);
  bar.m_strMainKeys = reader.MainKeys();
  // Categories are appended in the order the layout gives them.
  for (auto& cat : categories) bar.m_categories.push_back(std::move(cat));
  return true;
}
