// Text files: the bytes read in the encoding their mark names (the first input
// byte may put a mark in front, so that every decoder is reached at once), the
// text written back in that encoding reads again as the same text, and reading
// line by line gives the lines the whole read joined.
#include <string>
#include <vector>

#include "app/TextFileRead.h"
#include "app/TextFileWrite.h"
#include "fuzz/FuzzSupport.h"

namespace {

struct Read {
  TEXTENCODING encoding;
  UINT codePage;
  std::wstring text;
};

Read ReadAll(const std::string& bytes) {
  CMemFile file(reinterpret_cast<const BYTE*>(bytes.data()), static_cast<UINT>(bytes.size()));
  CTextFileRead reader(&file);
  CString text;
  FUZZ_CHECK(reader.ReadAll(text, L"\r\n"), "an open file refused to be read");
  return {reader.GetEncoding(), reader.GetCodePage(), text.str()};
}

std::wstring ReadLines(const std::string& bytes) {
  CMemFile file(reinterpret_cast<const BYTE*>(bytes.data()), static_cast<UINT>(bytes.size()));
  CTextFileRead reader(&file);
  std::wstring all;
  std::wstring line;
  bool first = true;
  while (reader.ReadLine(line)) {
    if (!first) all += L"\r\n";
    all += line;
    first = false;
  }
  FUZZ_CHECK(reader.IsEof(), "the line reader stopped before the end");
  return all;
}

std::string Write(const std::wstring& text, TEXTENCODING encoding, UINT codePage, int& nLost) {
  CMemFile file;
  {
    CTextFileWrite writer(&file, encoding, codePage);
    writer.WriteString(text.data(), static_cast<int>(text.size()));
    writer.Close();
    nLost = writer.GetLostCharCount();
  }
  const auto& d = file.Data();
  return std::string(d.begin(), d.end());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  static const char* const kMarks[] = {"", "\xEF\xBB\xBF", "\xFF\xFE", "\xFE\xFF"};
  const std::string bytes =
      std::string(kMarks[data[0] & 3]) + std::string(reinterpret_cast<const char*>(data + 1), size - 1);

  const Read first = ReadAll(bytes);
  FUZZ_CHECK(ReadLines(bytes) == first.text, "lines read one by one differ from the whole read");

  int nLost = 0;
  // In the page the file was read with, as the editor saves it.
  const std::string written = Write(first.text, first.encoding, first.codePage, nLost);
  FUZZ_CHECK(nLost == 0, "a character read from the file cannot be written back");
  const Read again = ReadAll(written);
  FUZZ_CHECK(again.encoding == first.encoding, "written back, the file reads in another encoding");
  FUZZ_CHECK(again.codePage == first.codePage, "written back, the file reads in another code page");
  FUZZ_CHECK(again.text == first.text, "written back, the file reads as another text");
  return 0;
}
