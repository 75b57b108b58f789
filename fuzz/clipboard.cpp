// What any program on the desktop puts on the clipboard or offers in a drop:
// a "TSR_TEXT" block, Unicode text, rich text and a file list, in any
// mixture and with any bytes, read into the control by InsertFromDataObject
// (as a drop does) or by Paste over a selection. What goes into the text is
// what the block holds, as the model below reads it; rich text and file lists
// are never taken for text; undo takes a paste back out and redo puts it in.
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "editctrl/TsrEditCtrl.h"
#include "fuzz/FuzzSupport.h"
#include "platform/ui/Ole.h"

namespace {

using tsr::fuzz::Bytes;

constexpr int kTabSize = 4;

class PasteCtrl : public CTsrEditCtrl {
public:
  void Assign(const CString& text) {
    TextAssign(text);
    m_nRowCount = static_cast<int>(std::count(text.view().begin(), text.view().end(), L'\n')) + 1;
  }
};

// The text of a block as the model reads it: whole characters up to the
// first zero, never past the block's end.
std::wstring TextOfBlock(const std::vector<BYTE>& bytes) {
  std::wstring text(bytes.size() / sizeof(wchar_t), L'\0');
  if (!text.empty()) std::memcpy(text.data(), bytes.data(), text.size() * sizeof(wchar_t));
  text.resize(std::wcslen(text.c_str()));
  return text;
}

std::wstring WithoutReturns(std::wstring s) {
  s.erase(std::remove(s.begin(), s.end(), L'\r'), s.end());
  return s;
}

std::vector<std::wstring> Rows(const std::wstring& text) {
  std::vector<std::wstring> rows(1);
  for (wchar_t ch : text) {
    if (ch == L'\n') rows.emplace_back();
    else rows.back().push_back(ch);
  }
  return rows;
}

std::wstring Joined(const std::vector<std::wstring>& rows) {
  std::wstring text;
  for (size_t i = 0; i < rows.size(); ++i) text += (i ? L"\n" : L"") + rows[i];
  return text;
}

int NextColumn(wchar_t ch, int nColumn) { return ch == L'\t' ? (nColumn / kTabSize + 1) * kTabSize : nColumn + 1; }

// A column block: its lines go into the rows from the one at nPos down, each
// at nPos's column (or the row's end), further lines become rows of their
// own; beside a row shorter than two characters it is plain text.
std::wstring ModelBlockInsert(const std::wstring& text, size_t nPos, const std::wstring& block) {
  std::vector<std::wstring> rows = Rows(text);
  size_t nRow = static_cast<size_t>(std::count(text.begin(), text.begin() + static_cast<long>(nPos), L'\n'));
  const size_t nLineFeed = nPos == 0 ? std::wstring::npos : text.rfind(L'\n', nPos - 1);
  const size_t nInRow = nPos - (nLineFeed == std::wstring::npos ? 0 : nLineFeed + 1);
  if (rows[nRow].size() < 2) return text.substr(0, nPos) + WithoutReturns(block) + text.substr(nPos);
  const std::wstring lines = WithoutReturns(block);
  if (lines.empty()) return text;
  int nColumn = 0;
  for (size_t i = 0; i < nInRow; ++i) nColumn = NextColumn(rows[nRow][i], nColumn);

  std::vector<std::wstring> blockLines = Rows(lines);
  // A line feed that ends the block starts no further line.
  if (blockLines.size() > 1 && blockLines.back().empty()) blockLines.pop_back();
  for (const std::wstring& line : blockLines) {
    if (nRow < rows.size()) {
      std::wstring& row = rows[nRow];
      size_t nAt = 0;
      for (int nCol = 0; nAt < row.size(); ++nAt) {
        const int nNext = NextColumn(row[nAt], nCol);
        if (nNext > nColumn) break;
        nCol = nNext;
      }
      row.insert(nAt, line);
    } else {
      rows.push_back(line);
    }
    ++nRow;
  }
  return Joined(rows);
}

// A block's bytes: as they come (any length, any values, a zero or none), or
// made of characters worth meeting, with or without the closing zero.
std::vector<BYTE> BlockBytes(Bytes& in) {
  const unsigned mode = in.Byte();
  const std::string run = in.Take(in.Word() % 1024);
  if (mode & 1) return std::vector<BYTE>(run.begin(), run.end());
  std::wstring text = tsr::fuzz::TextOf(run);
  if (!(mode & 2)) text.push_back(L'\0');
  const auto* p = reinterpret_cast<const BYTE*>(text.data());
  return std::vector<BYTE>(p, p + text.size() * sizeof(wchar_t));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Bytes in(data, size);
  const unsigned flags = in.Byte();
  const std::wstring start = tsr::fuzz::TextOf(in.Run(255));
  const unsigned nAnchorPick = in.Word();
  const unsigned nEndPick = in.Word();

  // The control registers its block format when its window is made; this
  // one has none.
  g_nTsrTextFormat = static_cast<CLIPFORMAT>(::RegisterClipboardFormat(L"TSR_TEXT"));
  const UINT nRtf = ::RegisterClipboardFormat(L"Rich Text Format");
  auto offer = std::make_shared<tsr::TransferData>();
  // Rich text and a file list come first: they must not be read as text.
  if (flags & 4) offer->push_back({nRtf, L"Rich Text Format", BlockBytes(in)});
  if (flags & 8) offer->push_back({CF_HDROP, CString(), BlockBytes(in)});
  if (flags & 1) offer->push_back({g_nTsrTextFormat, L"TSR_TEXT", BlockBytes(in)});
  if (flags & 2) offer->push_back({CF_UNICODETEXT, CString(), BlockBytes(in)});

  PasteCtrl ctrl;
  ctrl.Assign(CString(WithoutReturns(start).c_str()));
  const std::wstring before = ctrl.GetText().str();
  const int nLength = static_cast<int>(before.size());
  const bool bPaste = (flags & 16) != 0;
  int nSelStart = static_cast<int>(nAnchorPick % (before.size() + 1));
  int nSelEnd = bPaste && (flags & 32) ? static_cast<int>(nEndPick % (before.size() + 1)) : nSelStart;
  if (bPaste) {
    ctrl.SetCurOffset(nSelEnd);
    if (nSelStart != nSelEnd) ctrl.SetSelection(nSelStart, nSelEnd, TRUE, FALSE);
  }
  if (nSelStart > nSelEnd) std::swap(nSelStart, nSelEnd);

  // What the control ought to take: the block of its own first, then
  // Unicode text; nothing else.
  const tsr::TransferFormat* pTaken = nullptr;
  for (const auto& f : *offer)
    if (f.id == g_nTsrTextFormat || (f.id == CF_UNICODETEXT && (pTaken == nullptr || pTaken->id != g_nTsrTextFormat)))
      pTaken = &f;
  const std::wstring kept =
      before.substr(0, static_cast<size_t>(nSelStart)) + before.substr(static_cast<size_t>(nSelEnd));
  std::wstring expected = before;
  if (pTaken != nullptr) {
    const std::wstring block = TextOfBlock(pTaken->data);
    expected = pTaken->id == g_nTsrTextFormat ? ModelBlockInsert(kept, static_cast<size_t>(nSelStart), block)
                                              : kept.substr(0, static_cast<size_t>(nSelStart)) + WithoutReturns(block) +
                                                    kept.substr(static_cast<size_t>(nSelStart));
  }

  BOOL bInserted = FALSE;
  if (bPaste) {
    COleDataSource source;
    for (const auto& f : *offer) {
      HGLOBAL h = ::GlobalAlloc(GMEM_MOVEABLE, f.data.size());
      if (!f.data.empty()) {
        std::memcpy(::GlobalLock(h), f.data.data(), f.data.size());
        ::GlobalUnlock(h);
      }
      source.CacheGlobalData(static_cast<CLIPFORMAT>(f.id), h);
    }
    source.SetClipboard();
    bInserted = ctrl.Paste();
  } else {
    COleDataObject object;
    object.Attach(offer);
    bInserted = ctrl.InsertFromDataObject(&object, nSelStart, FALSE, FALSE, TRUE, FALSE);
  }

  const std::wstring after = ctrl.GetText().str();
  const std::string what = "flags " + std::to_string(flags) + ", text of " + std::to_string(nLength) + ", place " +
                           std::to_string(nSelStart) + "-" + std::to_string(nSelEnd);
  FUZZ_CHECK(pTaken != nullptr || !bInserted, what + ": no text was offered, yet some went in");
  if (pTaken == nullptr) FUZZ_CHECK(after == before, what + ": the text changed without a text to take");
  if (bInserted) FUZZ_CHECK(after == expected, what + ": the text is not what the block holds");
  FUZZ_CHECK(ctrl.GetRowCount() == static_cast<int>(std::count(after.begin(), after.end(), L'\n')) + 1,
             what + ": the row count is not the number of line feeds and one");
  FUZZ_CHECK(ctrl.GetCurOffset() >= 0 && ctrl.GetCurOffset() <= static_cast<int>(after.size()),
             what + ": the caret left the text");

  // Plain text goes in as one step of undo, taken back with what it replaced.
  if (bInserted && pTaken != nullptr && pTaken->id == CF_UNICODETEXT && after != before) {
    FUZZ_CHECK(ctrl.Undo(TRUE, FALSE), what + ": the paste cannot be undone");
    FUZZ_CHECK(ctrl.GetText().str() == before, what + ": undo left another text");
    FUZZ_CHECK(ctrl.Redo(TRUE, FALSE), what + ": the paste cannot be redone");
    FUZZ_CHECK(ctrl.GetText().str() == after, what + ": redo left another text");
  }
  return 0;
}
