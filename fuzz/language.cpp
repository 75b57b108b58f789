// Language definitions: any text given to the definition reader leaves a colour
// model that colours a fixed script from any starting point, and outline block
// types that the parser (the plain one or the tag-aware one) can read that
// script and an edit of it with, keeping a sound tree.
#include <string>

#include "app/XmlOutlineParser.h"
#include "fuzz/FuzzSupport.h"
#include "outline/TsrOutlineChanges.h"
#include "outline/TsrOutlineParser.h"
#include "tests/editctrl/ColorTestSupport.h"
#include "tests/support/OutlineTreeCheck.h"

namespace {

// Something of every language the editor colours, so that the blocks and words
// a definition names have text to match.
const wchar_t kSample[] =
    L"int x = \"a//b\\\"\"; /* c\n d */ REM 'e' <!-- f --> # g\n<% h %> -- i\n\"\"\" j \"\"\"\n"
    L"function F($a) { if ($a -eq 1) { Write-Host \"@{x}\" } } <# help #>\n"
    L"<html><body class='c'>&amp; <br/></body></html> [CDATA[ ]] {\n\tregion\n@\"\nhere\n\"@\n";

class LanguageCtrl : public tsr::test::ColorCtrl {
public:
  void AttachParser(bool bTags, bool bXmlMode) {
    if (!bTags) return ColorCtrl::AttachParser();
    auto* p = new CXmlOutlineParser;
    p->SetXmlMode(bXmlMode);
    m_pOutlineParser = p;
  }
};

void CheckOutline(LanguageCtrl& ctrl, CTsrOutlineNode& root, int nOffset, int nCount) {
  TSR_EDIT_OUTLINE_CHANGES changes(nOffset, nOffset + nCount + 1);
  ctrl.GetOutlineParser()->UpdateOutlining(ctrl.GetText(), nOffset, nCount, &root, &changes);
  const std::string problem = outline_test::TreeProblem(root);
  FUZZ_CHECK(problem.empty(), problem);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const unsigned mode = data[0];
  const CString definition(tsr::Utf8ToWide(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1)));

  LanguageCtrl ctrl;
  ctrl.AttachParser((mode & 1) != 0, (mode & 2) != 0);
  ctrl.LoadXMLSettingsFromBuffer(definition);
  ctrl.SetText(kSample);
  const int nLength = ctrl.GetTextLength();

  for (int nStart : {0, 1, nLength / 3, nLength / 2, nLength - 2}) {
    CTsrEditColorWalk walk(ctrl, nStart, nLength - 1);
    const CString text = ctrl.GetText();
    for (int i = nStart; i < nLength; ++i) {
      COLORREF fore = 0, back = 0;
      walk.GetColor(i, text[i], fore, back);
    }
    TSR_EDIT_COLOR_BLOCK block;
    ctrl.FindOpenWholeTextBlock(nStart, block);
  }

  CTsrOutlineNode root;
  CheckOutline(ctrl, root, 0, nLength);
  // An edit in the middle of the text, read again from the tree the first parse left.
  const int nAt = static_cast<int>((mode >> 2) * nLength / 64);
  const CString insert(L"{ <a> /* \"");
  root.OnInsertText(nAt, insert.GetLength());
  CString text = ctrl.GetText();
  text.Insert(nAt, insert);
  ctrl.SetText(text);
  CheckOutline(ctrl, root, nAt, insert.GetLength());

  ctrl.RemoveXMLSettings();
  FUZZ_CHECK(ctrl.Blocks().GetCount() == 0, "colour blocks outlive their definition");
  return 0;
}
