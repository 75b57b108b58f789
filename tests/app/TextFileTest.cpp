/*
 * Tests for the text file reader and writer, run over in-memory and device files. ReadBytes and
 * WriteText wrap a CMemFile around one CTextFileRead or CTextFileWrite, so each case is a table
 * row of bytes against the encoding and text expected. The writer cases check that characters the
 * reader keeps from undecodable bytes or units go back out unchanged only into their own encoding.
 * The /dev/null and /dev/full tests check that read and write failures surface as CFileException
 * pointers, which the catcher must Delete. The random round trips feed whatever one side produces
 * into the other.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/TextFileRead.h"
#include "app/TextFileWrite.h"

namespace {

// What one whole read of a file gives: the encoding the reader settled on and the text with its
// line ends as CR LF.
struct Read {
  TEXTENCODING encoding;
  std::wstring text;
};

// Reads every byte of the string through a reader with CR LF as the line separator, so any line
// end in the file comes back as CR LF; a failed ReadAll is recorded as a test failure but the
// result is still returned.
Read ReadBytes(const std::string& bytes) {
  CMemFile file(reinterpret_cast<const BYTE*>(bytes.data()), static_cast<UINT>(bytes.size()));
  CTextFileRead reader(&file);
  CString text;
  EXPECT_TRUE(reader.ReadAll(text, L"\r\n"));
  return {reader.GetEncoding(), text.str()};
}

// Writes text through a writer in the given encoding and code page and returns the bytes that
// reached the file; lost, when given, receives the writer's count of characters it could not hold.
std::string WriteText(const std::wstring& text, TEXTENCODING encoding, int* lost = nullptr, UINT codePage = CP_ACP) {
  CMemFile file;
  {
    CTextFileWrite writer(&file, encoding, codePage);
    writer.WriteString(text.c_str(), static_cast<int>(text.size()));
    writer.Close();
    // The count is read after Close, while the writer still exists.
    if (lost) *lost = writer.GetLostCharCount();
  }
  const auto& d = file.Data();
  return std::string(d.begin(), d.end());
}

// Every line end as the reader gives it back with a CR LF separator.
std::wstring CrLf(const std::wstring& s) {
  std::wstring out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == L'\r' || s[i] == L'\n') {
      // A CR directly followed by LF is one line end, so the LF is skipped; any other CR or LF is
      // a line end by itself.
      if (s[i] == L'\r' && i + 1 < s.size() && s[i + 1] == L'\n') ++i;
      out += L"\r\n";
    } else {
      out += s[i];
    }
  }
  return out;
}

const std::string BOM8 = "\xEF\xBB\xBF";
const std::string BOMLE = "\xFF\xFE";
const std::string BOMBE = "\xFE\xFF";
const std::wstring FFFD = L"\xFFFD";

// The characters that keep a byte or unit the file's encoding cannot decode.
std::wstring K8(std::initializer_list<int> bytes) {
  std::wstring s;
  for (int b : bytes) s.push_back(static_cast<wchar_t>(tsr::kKeptUtf8Byte + b));
  return s;
}
// K16 keeps one UTF-16 unit and Odd keeps one trailing byte, each offset in the same way from its
// own base.
std::wstring K16(int unit) { return std::wstring(1, static_cast<wchar_t>(tsr::kKeptUtf16Unit + unit)); }
std::wstring Odd(int byte) { return std::wstring(1, static_cast<wchar_t>(tsr::kKeptOddByte + byte)); }

// Builds a byte string from ints, so a test can spell out zero bytes and UTF-16 unit halves one at
// a time.
std::string Bin(std::initializer_list<int> bytes) {
  std::string s;
  for (int b : bytes) s.push_back(static_cast<char>(b));
  return s;
}

struct ReadCase {
  const char* name;
  std::string bytes;
  TEXTENCODING encoding;
  std::wstring text;
};

// pastBoundary is a 3-byte mark plus 1020 'a', so the four-byte sequence starts at offset 1023 and
// ends at 1026, crossing offset 1024; crLfAcrossBlocks puts its CR at offset 1023 and its LF at
// 1024, and the pair must still read as one line end.
TEST(TextFileReadTest, BytesToText) {
  const std::string pastBoundary = BOM8 + std::string(1020, 'a') + "\xF0\x9F\x98\x80" + "\r\nz";
  const std::string crLfAcrossBlocks = std::string(1023, 'a') + "\r\nb";
  // Files without a mark are read as ANSI; a partial mark such as EF BB is ordinary text. With a
  // mark, each byte or unit that cannot be decoded is kept by itself and reading carries on with
  // what follows.
  const std::vector<ReadCase> cases = {
      {"empty file", "", ENCODING_ANSI, L""},
      {"UTF-8 mark alone", BOM8, ENCODING_UTF8, L""},
      {"UTF-16LE mark alone", BOMLE, ENCODING_UTF16LE, L""},
      {"UTF-16BE mark alone", BOMBE, ENCODING_UTF16BE, L""},
      {"partial mark is text",
       "\xEF\xBB"
       "A",
       ENCODING_ANSI,
       L"\u00EF\u00BB"
       L"A"},
      {"lone EF", "\xEF", ENCODING_ANSI, L"\u00EF"},
      {"lone FF", "\xFF", ENCODING_ANSI, L"\u00FF"},
      {"a CR LF b", "a\r\nb", ENCODING_ANSI, L"a\r\nb"},
      {"a LF b", "a\nb", ENCODING_ANSI, L"a\r\nb"},
      {"a CR b", "a\rb", ENCODING_ANSI, L"a\r\nb"},
      {"a LF CR b is two line ends", "a\n\rb", ENCODING_ANSI, L"a\r\n\r\nb"},
      {"a CR LF at the end", "a\r\n", ENCODING_ANSI, L"a\r\n"},
      {"a LF at the end", "a\n", ENCODING_ANSI, L"a\r\n"},
      {"only LF", "\n", ENCODING_ANSI, L"\r\n"},
      {"CR CR", "\r\r", ENCODING_ANSI, L"\r\n\r\n"},
      {"single a", "a", ENCODING_ANSI, L"a"},
      {"e acute in UTF-8", BOM8 + "\xC3\xA9", ENCODING_UTF8, L"\u00E9"},
      {"euro in UTF-8", BOM8 + "\xE2\x82\xAC", ENCODING_UTF8, L"\u20AC"},
      {"UTF-8 without mark is ANSI in UTF-8", "\xC3\xA9", ENCODING_ANSI, L"\u00E9"},
      {"ANSI high bytes through the code page", "\x80\x81\xE9", ENCODING_ANSI, L"\u20AC\u0081\u00E9"},
      {"four-byte UTF-8 is one character", BOM8 + "\xF0\x9F\x98\x80", ENCODING_UTF8, L"\U0001F600"},
      {"invalid byte kept, and what follows read",
       BOM8 + "a\xFF"
              "b",
       ENCODING_UTF8, L"a" + K8({0xFF}) + L"b"},
      {"broken sequence, each byte kept",
       BOM8 + "\xE2\x82"
              "A",
       ENCODING_UTF8, K8({0xE2, 0x82}) + L"A"},
      {"stray continuation bytes", BOM8 + "\x81\xBF\xC3\xA9", ENCODING_UTF8, K8({0x81, 0xBF}) + L"\u00E9"},
      {"sequence cut by a line end", BOM8 + "\xE2\nx", ENCODING_UTF8, K8({0xE2}) + L"\r\nx"},
      {"sequence cut by the end of the file", BOM8 + "x\xE2\x82", ENCODING_UTF8, L"x" + K8({0xE2, 0x82})},
      {"overlong form", BOM8 + "\xC0\xAF", ENCODING_UTF8, K8({0xC0, 0xAF})},
      {"encoded surrogates", BOM8 + "\xED\xA0\xBD\xED\xB8\x80", ENCODING_UTF8,
       K8({0xED, 0xA0, 0xBD, 0xED, 0xB8, 0x80})},
      {"beyond U+10FFFF", BOM8 + "\xF4\x90\x80\x80", ENCODING_UTF8, K8({0xF4, 0x90, 0x80, 0x80})},
      {"character across the block boundary", pastBoundary, ENCODING_UTF8,
       std::wstring(1020, L'a') + L"\U0001F600\r\nz"},
      {"CR LF across the block boundary", crLfAcrossBlocks, ENCODING_ANSI, std::wstring(1023, L'a') + L"\r\nb"},
      {"UTF-16LE lines", BOMLE + Bin({'a', 0, 13, 0, 10, 0, 'b', 0}), ENCODING_UTF16LE, L"a\r\nb"},
      {"UTF-16BE lines", BOMBE + Bin({0, 'a', 0, 10, 0x20, 0xAC}), ENCODING_UTF16BE, L"a\r\n\u20AC"},
      {"UTF-16LE pair", BOMLE + Bin({0x3D, 0xD8, 0x00, 0xDE}), ENCODING_UTF16LE, L"\U0001F600"},
      {"UTF-16BE pair", BOMBE + Bin({0xD8, 0x3D, 0xDE, 0x00}), ENCODING_UTF16BE, L"\U0001F600"},
      {"lone high surrogate kept, and the next unit read", BOMLE + Bin({0x3D, 0xD8, 'a', 0}), ENCODING_UTF16LE,
       K16(0xD83D) + L"a"},
      {"lone low surrogate", BOMLE + Bin({0x00, 0xDE, 'a', 0}), ENCODING_UTF16LE, K16(0xDE00) + L"a"},
      {"high surrogate at the end", BOMBE + Bin({0, 'a', 0xDB, 0xFF}), ENCODING_UTF16BE, L"a" + K16(0xDBFF)},
      {"odd last byte of UTF-16", BOMLE + Bin({'a', 0, 'b'}), ENCODING_UTF16LE, L"a" + Odd('b')},
      {"odd byte after a high surrogate", BOMBE + Bin({0xD8, 0x3D, 0x41}), ENCODING_UTF16BE, K16(0xD83D) + Odd(0x41)},
      {"NUL inside an ANSI line", std::string("ab\0cd\nx", 7), ENCODING_ANSI, std::wstring(L"ab\0cd\r\nx", 8)},
      {"NUL inside a UTF-8 line", BOM8 + std::string("a\0b", 3), ENCODING_UTF8, std::wstring(L"a\0b", 3)},
      {"NUL inside a UTF-16 line", BOMLE + Bin({'a', 0, 0, 0, 'b', 0}), ENCODING_UTF16LE, std::wstring(L"a\0b", 3)},
  };
  // SCOPED_TRACE attaches the case name to every failure inside this iteration.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Read r = ReadBytes(c.bytes);
    EXPECT_EQ(r.encoding, c.encoding);
    EXPECT_EQ(r.text, c.text);
  }
}

// The whole file decides the page, however far into it the byte that
// decides lies; written again in the page it was read with, every byte of it
// comes back.
TEST(TextFileReadTest, AnAnsiFileIsUtf8WhenAllItsBytesAreAndWindows1252Otherwise) {
  // The valid pair C3 A9 comes 70000 bytes in and the lone E9 about 140000 bytes in, so the page
  // can only be chosen after the last byte; with Windows-1252 chosen, C3 A9 reads as two
  // characters.
  const std::string lateByte = std::string(70000, 'a') + "\xC3\xA9\n" + std::string(70000, 'b') + "\xE9";
  const std::wstring lateText = std::wstring(70000, L'a') + L"\u00C3\u00A9\r\n" + std::wstring(70000, L'b') + L"\u00E9";
  // A character across the reader's first block and across its first scan block.
  const std::string across1024 = std::string(1023, 'a') + "\xE2\x82\xAC";
  // 65535 'a' put the four-byte sequence at offsets 65535 to 65538, crossing offset 65536.
  const std::string across64k = std::string(65535, 'a') + "\xF0\x9F\x98\x80";
  struct Case {
    const char* name;
    std::string bytes;
    UINT page;
    std::wstring text;
  };
  const std::vector<Case> cases = {
      {"ASCII", "a\r\nb", CP_UTF8, L"a\r\nb"},
      {"accents, CJK and emoji", "h\xC3\xA9llo\n\xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x98\x80", CP_UTF8,
       L"h\u00E9llo\r\n\u65E5\u672C \U0001F600"},
      {"Windows-1252", "caf\xE9 \x80\x81\x9F", CP_WINDOWS_1252, L"caf\u00E9 \u20AC\u0081\u0178"},
      {"UTF-8, then one byte that is not", lateByte, CP_WINDOWS_1252, lateText},
      {"a sequence cut off by the end", "x\xE2\x82", CP_WINDOWS_1252, L"x\u00E2\u201A"},
      {"a sequence cut by a line end", "\xE2\nx", CP_WINDOWS_1252, L"\u00E2\r\nx"},
      {"UTF-8 across the first block", across1024, CP_UTF8, std::wstring(1023, L'a') + L"\u20AC"},
      {"UTF-8 across the first scan", across64k, CP_UTF8, std::wstring(65535, L'a') + L"\U0001F600"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CMemFile file(reinterpret_cast<const BYTE*>(c.bytes.data()), static_cast<UINT>(c.bytes.size()));
    CTextFileRead reader(&file);
    std::wstring text;
    ASSERT_TRUE(reader.ReadAllLines(text, L"\r\n"));
    EXPECT_EQ(reader.GetEncoding(), ENCODING_ANSI);
    EXPECT_EQ(reader.GetCodePage(), c.page);
    EXPECT_TRUE(text == c.text);
    // The byte-for-byte write check is only made for files with no CR or LF, since reading turns
    // every line end into CR LF.
    if (c.bytes.find('\r') == std::string::npos && c.bytes.find('\n') == std::string::npos) {
      int lost = -1;
      // Writing in the code page the reader chose must give back the exact bytes, with no
      // character lost.
      EXPECT_TRUE(WriteText(text, ENCODING_ANSI, &lost, reader.GetCodePage()) == c.bytes);
      EXPECT_EQ(lost, 0);
    }
  }
}

TEST(TextFileReadTest, LinesOneByOne) {
  // Line ends here are CR LF, LF, CR and then the end of the file, giving "one", an empty line,
  // "two" and "three".
  const std::string bytes = BOM8 + "one\r\n\ntwo\rthree";
  CMemFile file(reinterpret_cast<const BYTE*>(bytes.data()), static_cast<UINT>(bytes.size()));
  CTextFileRead reader(&file);
  std::vector<std::wstring> lines;
  // Starting from a non-empty value shows that ReadLine replaces the line instead of appending to
  // it.
  std::wstring line = L"stale";
  while (reader.ReadLine(line)) lines.push_back(line);
  EXPECT_EQ(lines, (std::vector<std::wstring>{L"one", L"", L"two", L"three"}));
  EXPECT_TRUE(reader.IsEof());
  // After the end of the file, ReadLine returns false and leaves the line empty.
  EXPECT_FALSE(reader.ReadLine(line));
  EXPECT_TRUE(line.empty());
}

TEST(TextFileReadTest, NoFile) {
  // With no file the reader reports itself closed and at its end, and ReadAll fails without
  // touching its output.
  CTextFileRead reader(nullptr);
  EXPECT_FALSE(reader.IsOpen());
  EXPECT_TRUE(reader.IsEof());
  CString text = L"untouched";
  EXPECT_FALSE(reader.ReadAll(text, L"\r\n"));
  EXPECT_EQ(text, L"untouched");

  // A default-constructed CFile has nothing open, and reading from it fails as well.
  CFile closed;
  CTextFileRead onClosed(&closed);
  EXPECT_FALSE(onClosed.ReadAll(text, L"\r\n"));
}

TEST(TextFileReadTest, CharLengthPerEncoding) {
  // The expected lengths follow the byte counts, mark included: 5 bytes of ANSI and 3+2 bytes of
  // UTF-8 give 5, while UTF-16 files of 5 and 2 bytes give 2 and 1, half the count rounded down.
  const std::vector<std::pair<std::string, int>> cases = {
      {"abcde", 5}, {BOM8 + "ab", 5}, {BOMLE + Bin({'a', 0, 'b'}), 2}, {BOMBE, 1}};
  for (const auto& [bytes, expected] : cases) {
    CMemFile file(reinterpret_cast<const BYTE*>(bytes.data()), static_cast<UINT>(bytes.size()));
    CTextFileRead reader(&file);
    EXPECT_EQ(reader.GetCharLength(), expected);
  }
}

TEST(TextFileReadTest, FileThatCannotBeReadThrows) {
  // The file is opened for writing only, so constructing a reader on it throws.
  CFile file(L"/dev/null", CFile::modeWrite);
  bool thrown = false;
  try {
    CTextFileRead reader(&file);
  } catch (CFileException* e) {
    thrown = true;
    // The exception comes as a pointer and is released with Delete.
    e->Delete();
  }
  EXPECT_TRUE(thrown);
}

struct WriteCase {
  const char* name;
  std::wstring text;
  TEXTENCODING encoding;
  std::string bytes;
};

TEST(TextFileWriteTest, TextToBytes) {
  // An empty text still gets a mark in UTF-8 and UTF-16 but none in ANSI. A lone surrogate has no
  // UTF-8 form and goes out as EF BF BD, and ANSI with the default page writes UTF-8.
  const std::vector<WriteCase> cases = {
      {"empty ANSI", L"", ENCODING_ANSI, ""},
      {"empty UTF-8", L"", ENCODING_UTF8, BOM8},
      {"empty UTF-16LE", L"", ENCODING_UTF16LE, BOMLE},
      {"empty UTF-16BE", L"", ENCODING_UTF16BE, BOMBE},
      {"e acute", L"\u00E9", ENCODING_UTF8, BOM8 + "\xC3\xA9"},
      {"euro", L"\u20AC", ENCODING_UTF8, BOM8 + "\xE2\x82\xAC"},
      {"astral in UTF-8", L"\U0001F600", ENCODING_UTF8, BOM8 + "\xF0\x9F\x98\x80"},
      {"astral in UTF-16LE", L"\U0001F600", ENCODING_UTF16LE, BOMLE + Bin({0x3D, 0xD8, 0x00, 0xDE})},
      {"astral in UTF-16BE", L"\U0001F600", ENCODING_UTF16BE, BOMBE + Bin({0xD8, 0x3D, 0xDE, 0x00})},
      {"lone surrogate has no encoding", std::wstring(1, wchar_t(0xD83D)), ENCODING_UTF8, BOM8 + "\xEF\xBF\xBD"},
      {"line ends as they are", L"a\nb\r\n", ENCODING_UTF16BE, BOMBE + Bin({0, 'a', 0, 10, 0, 'b', 0, 13, 0, 10})},
      {"ANSI of a text read from no file is UTF-8", L"\u20AC\u00E9\n", ENCODING_ANSI, "\xE2\x82\xAC\xC3\xA9\n"},
      {"NUL is written", std::wstring(L"a\0b", 3), ENCODING_UTF8, BOM8 + std::string("a\0b", 3)},
      {"NUL in ANSI", std::wstring(L"a\0b", 3), ENCODING_ANSI, std::string("a\0b", 3)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(WriteText(c.text, c.encoding), c.bytes);
  }
}

// A unit kept as it was read goes back as it was only into a file of the
// encoding that could not decode it, an odd last byte only where it still
// ends the file; anywhere else it is written as the U+FFFD it shows as, and
// the count the save asks about before writing names each such unit.
TEST(TextFileWriteTest, KeptUnitsGoBackOnlyIntoTheirOwnEncoding) {
  // text8 keeps the bytes FF and 81 from a UTF-8 file, and text16 keeps the units D83D and DE00 as
  // two separate characters.
  const std::wstring text8 = L"a" + K8({0xFF, 0x81}) + L"b";
  const std::wstring text16 = L"a" + K16(0xD83D) + K16(0xDE00) + L"b";
  const std::string fffd8 = "\xEF\xBF\xBD";
  struct Case {
    const char* name;
    std::wstring text;
    TEXTENCODING encoding;
    std::string bytes;
    // Number of kept units that CountUnkeptUnits expects to be written as U+FFFD instead of as
    // they were read.
    int unkept;
  };
  // In UTF-16, U+FFFD appears as FD FF little-endian and FF FD big-endian. With two odd bytes, the
  // first is followed by text and becomes U+FFFD, while the second still ends the file and goes
  // out as its own byte 'c'.
  const std::vector<Case> cases = {
      {"UTF-8 bytes into UTF-8", text8, ENCODING_UTF8,
       BOM8 + "a\xFF\x81"
              "b",
       0},
      {"UTF-8 bytes into UTF-16", text8, ENCODING_UTF16LE, BOMLE + Bin({'a', 0, 0xFD, 0xFF, 0xFD, 0xFF, 'b', 0}), 2},
      {"UTF-8 bytes into ANSI", text8, ENCODING_ANSI, "a" + fffd8 + fffd8 + "b", 2},
      {"surrogates into UTF-16 LE", text16, ENCODING_UTF16LE, BOMLE + Bin({'a', 0, 0x3D, 0xD8, 0x00, 0xDE, 'b', 0}), 0},
      {"surrogates into UTF-16 BE", text16, ENCODING_UTF16BE, BOMBE + Bin({0, 'a', 0xD8, 0x3D, 0xDE, 0x00, 0, 'b'}), 0},
      {"surrogates into UTF-8", text16, ENCODING_UTF8, BOM8 + "a" + fffd8 + fffd8 + "b", 2},
      {"an odd byte at the end", L"a" + Odd('b'), ENCODING_UTF16LE, BOMLE + Bin({'a', 0, 'b'}), 0},
      {"an odd byte with text after it", Odd('b') + L"a", ENCODING_UTF16BE, BOMBE + Bin({0xFF, 0xFD, 0, 'a'}), 1},
      {"two odd bytes", Odd('b') + Odd('c'), ENCODING_UTF16LE, BOMLE + Bin({0xFD, 0xFF, 'c'}), 1},
      {"an odd byte into UTF-8", L"a" + Odd('b'), ENCODING_UTF8, BOM8 + "a" + fffd8, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(WriteText(c.text, c.encoding), c.bytes);
    // The second argument is the text that follows; an empty one means this text ends the file.
    EXPECT_EQ(CTextFileWrite::CountUnkeptUnits(c.text, L"", c.encoding), c.unkept);
  }
  // The control hands its text over in two pieces: the byte still ends the file.
  EXPECT_EQ(CTextFileWrite::CountUnkeptUnits(L"a", Odd('b'), ENCODING_UTF16LE), 0);
  EXPECT_EQ(CTextFileWrite::CountUnkeptUnits(Odd('b'), L"a", ENCODING_UTF16LE), 1);
  CMemFile file;
  {
    CTextFileWrite writer(&file, ENCODING_UTF16LE);
    const std::wstring last = Odd('b');
    writer.WriteString(L"a");
    writer.WriteString(last.c_str(), 1);
    // An empty write after the odd byte adds nothing, so the byte still ends the file; the writer
    // is flushed by its destructor, with no Close.
    writer.WriteString(L"");
  }
  EXPECT_EQ(std::string(file.Data().begin(), file.Data().end()), BOMLE + Bin({'a', 0, 'b'}));
}

TEST(TextFileWriteTest, LongTextWrittenWhole) {
  std::wstring text;
  // The pattern repeats every three characters: i = 0 gives 'a', i = 1 gives U+00E9, i = 2 gives
  // U+1F600, and i = 3 gives 'a' + 3, which is 'd'.
  for (int i = 0; i < 3000; ++i) text += static_cast<wchar_t>(i % 3 == 0 ? L'a' + i % 26 : i % 3 == 1 ? 0xE9 : 0x1F600);
  // Each astral character fits in one wchar_t here, so the text has exactly 3000 characters.
  ASSERT_EQ(text.size(), 3000u);
  const std::u16string units = tsr::WideToUtf16(text);
  std::string le = BOMLE, be = BOMBE;
  // The expected UTF-16 bytes are built unit by unit from tsr::WideToUtf16, low byte first for LE
  // and high byte first for BE.
  for (char16_t u : units) {
    le += Bin({u & 0xFF, u >> 8});
    be += Bin({u >> 8, u & 0xFF});
  }
  EXPECT_EQ(WriteText(text, ENCODING_UTF8), BOM8 + tsr::WideToUtf8(text));
  EXPECT_EQ(WriteText(text, ENCODING_UTF16LE), le);
  EXPECT_EQ(WriteText(text, ENCODING_UTF16BE), be);
  std::wstring ansi(3000, L'\u00E9');
  // 3000 copies of U+00E9 in Windows-1252 must give 3000 bytes of E9.
  EXPECT_EQ(WriteText(ansi, ENCODING_ANSI, nullptr, CP_WINDOWS_1252), std::string(3000, '\xE9'));
}

TEST(TextFileWriteTest, Windows1252ReportsCharactersItCannotHold) {
  struct Case {
    std::wstring text;
    std::string bytes;
    int lost;
  };
  // A '?' already in the text is not counted as lost. U+4E2D, an astral character, U+0100 and a
  // kept UTF-8 byte each become '?' and are counted once.
  const std::vector<Case> cases = {
      {L"plain ? text", "plain ? text", 0},
      {L"a\u4E2D?b", "a??b", 1},
      {L"\U0001F600\u0100", "??", 2},
      {L"a" + K8({0xE9}), "a?", 1},
  };
  for (const auto& c : cases) {
    int lost = -1;
    EXPECT_EQ(WriteText(c.text, ENCODING_ANSI, &lost, CP_WINDOWS_1252), c.bytes);
    EXPECT_EQ(lost, c.lost);
  }
}

// /dev/full accepts the open and refuses every byte.
class FullDiskTest : public ::testing::Test {
protected:
  // Every test in this fixture writes to the same /dev/full file, opened once per test.
  CFile m_file{L"/dev/full", CFile::modeWrite};

  // Runs f and passes only if it throws a CFileException whose cause is diskFull; the exception is
  // deleted after its cause is read.
  static void ExpectDiskFull(const std::function<void()>& f) {
    int cause = -1;
    try {
      f();
    } catch (CFileException* e) {
      cause = e->m_cause;
      e->Delete();
    }
    EXPECT_EQ(cause, CFileException::diskFull);
  }
};

TEST_F(FullDiskTest, CloseReportsTheFailedFlush) {
  ExpectDiskFull([&] {
    CTextFileWrite writer(&m_file, ENCODING_UTF8);
    writer.WriteString(L"short");
    // The text is short enough to stay in the writer's buffer, so the disk error first surfaces
    // from Close.
    writer.Close();
  });
}

TEST_F(FullDiskTest, DestructorReportsTheFailedFlush) {
  ExpectDiskFull([&] {
    CTextFileWrite writer(&m_file, ENCODING_UTF16LE);
    // Without Close, the flush and its error happen in the writer's destructor, which therefore
    // lets the exception out.
    writer.WriteString(L"short");
  });
}

TEST_F(FullDiskTest, FullBufferReportsAtOnce) {
  // 5000 characters exceed what the writer buffers, so WriteString itself must flush and throw
  // before it returns.
  const std::wstring text(5000, L'x');
  ExpectDiskFull([&] {
    CTextFileWrite writer(&m_file, ENCODING_ANSI);
    writer.WriteString(text.c_str());
    ADD_FAILURE() << "WriteString returned";
  });
}

// The writer is destroyed while a runtime_error is unwinding, with data still pending on a full
// disk; a second exception escaping the destructor would end the program through std::terminate.
TEST_F(FullDiskTest, DestructorDuringAnotherExceptionDoesNotEndTheProgram) {
  EXPECT_THROW(
      {
        CTextFileWrite writer(&m_file, ENCODING_UTF8);
        writer.WriteString(L"pending");
        throw std::runtime_error("first failure");
      },
      std::runtime_error);
}

// Texts from every plane with every kind of line end come back as written, line
// ends aside.
TEST(TextFileRoundTripTest, RandomTexts) {
  std::mt19937 rng(20240611);
  // Returns a value in [0, n) taken from the seeded generator, so each run sees the same texts.
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  const wchar_t* const kLineEnds[] = {L"\r\n", L"\n", L"\r", L"\n\r"};
  const TEXTENCODING encodings[] = {ENCODING_ANSI, ENCODING_UTF8, ENCODING_UTF16LE, ENCODING_UTF16BE};
  for (int round = 0; round < 300; ++round) {
    for (TEXTENCODING enc : encodings) {
      std::wstring text;
      // The first 20 rounds use texts of up to 7 characters, which test the edge cases; later
      // rounds go up to 2499.
      const int len = pick(round < 20 ? 8 : 2500);
      for (int i = 0; i < len; ++i) {
        // ANSI texts draw only from cases 0 to 2, printable ASCII, line ends and Windows-1252
        // characters, so a write should lose nothing.
        switch (pick(enc == ENCODING_ANSI ? 3 : 6)) {
          case 0: text += static_cast<wchar_t>(0x20 + pick(0x5F)); break;
          case 1: text += kLineEnds[pick(4)]; break;
          case 2: text += tsr::Cp1252ToWide(static_cast<unsigned char>(pick(256))); break;
          case 3: {
            // A BMP character of 0x80 or above; surrogates have no encoding by themselves, so they
            // are replaced by U+4E2D.
            wchar_t c = static_cast<wchar_t>(0x80 + pick(0xFFFE - 0x80));
            if (c >= 0xD800 && c <= 0xDFFF) c = 0x4E2D;
            text += c;
            break;
          }
          // Astral characters from U+10000 up to U+10FFFF.
          case 4: text += static_cast<wchar_t>(0x10000 + pick(0x100000)); break;
          // Control characters 0 to 0x1F, which include NUL, CR and LF.
          default: text += static_cast<wchar_t>(pick(0x20)); break;
        }
      }
      // A text that starts like a mark would be read as one: the writer adds none in ANSI.
      if (enc == ENCODING_ANSI && text.size() >= 2 &&
          ((text[0] == 0xFF && text[1] == 0xFE) || (text[0] == 0xFE && text[1] == 0xFF) ||
           (text.size() >= 3 && text[0] == 0xEF && text[1] == 0xBB && text[2] == 0xBF)))
        text[0] = L'x';
      int lost = -1;
      const Read r = ReadBytes(WriteText(text, enc, &lost));
      ASSERT_EQ(lost, 0) << round;
      ASSERT_EQ(r.encoding, enc) << round;
      // Line ends come back as CR LF, so the written text is compared after CrLf.
      ASSERT_EQ(r.text, CrLf(text)) << "round " << round << " encoding " << enc;
    }
  }
}

// Any bytes read show as what the code-page helpers give for them, line ends
// aside: nothing is skipped, nothing crashes. Written again in the encoding
// they were read in, bytes without a carriage return come back as they were.
TEST(TextFileRoundTripTest, RandomBytes) {
  std::mt19937 rng(7);
  for (int round = 0; round < 2000; ++round) {
    std::string body;
    // The first 200 rounds use up to 11 bytes, later rounds up to 2999.
    const int len = static_cast<int>(rng() % (round < 200 ? 12 : 3000));
    for (int i = 0; i < len; ++i) {
      // Skewed toward the bytes that matter: line ends, zeros, UTF-8 leads and continuations.
      const unsigned k = rng() % 8;
      // k = 0 (one in eight) gives CR, LF or NUL; k = 1 or 2 gives a byte from 0x80 to 0xFF;
      // otherwise any byte.
      body.push_back(static_cast<char>(k == 0 ? "\r\n\0"[rng() % 3] : k < 3 ? 0x80 + rng() % 0x80 : rng() % 256));
    }
    // Half the rounds without carriage returns, so that the line ends
    // come back as they were too.
    if (round % 8 >= 4) std::replace(body.begin(), body.end(), '\r', 'r');
    // The kind cycles through ANSI, UTF-8, UTF-16LE and UTF-16BE, each with the matching mark put
    // in front of the body.
    const int kind = round % 4;
    std::wstring expected;
    std::string bytes;
    if (kind == 0) {
      // A body starting with FF FE, FE FF or EF BB would be taken for a mark, or the start of one,
      // so its first byte is changed.
      if (body.size() >= 2 && ((uint8_t(body[0]) == 0xFF && uint8_t(body[1]) == 0xFE) ||
                               (uint8_t(body[0]) == 0xFE && uint8_t(body[1]) == 0xFF) ||
                               (uint8_t(body[0]) == 0xEF && uint8_t(body[1]) == 0xBB)))
        body[0] = 'x';
      bytes = body;
      expected = tsr::AnsiToWide(body);
    } else if (kind == 1) {
      bytes = BOM8 + body;
      expected = tsr::Utf8ToWide(body);
    } else {
      bytes = (kind == 2 ? BOMLE : BOMBE) + body;
      std::u16string units;
      // Whole pairs become units in the file's byte order; a last odd byte is expected to show as
      // one U+FFFD.
      for (size_t i = 0; i + 1 < body.size(); i += 2) {
        const unsigned a = uint8_t(body[i]), b = uint8_t(body[i + 1]);
        units.push_back(static_cast<char16_t>(kind == 2 ? (b << 8) | a : (a << 8) | b));
      }
      expected = tsr::Utf16ToWide(units);
      if (body.size() % 2) expected += FFFD;
    }
    const Read r = ReadBytes(bytes);
    std::wstring shown = r.text;
    // The read text is turned into its shown form before it is compared with what the code-page
    // helpers give for the same bytes.
    tsr::MakeShown(shown);
    ASSERT_EQ(shown, CrLf(expected)) << "round " << round;

    // Bodies with a CR are skipped for the byte check, since CR and CR LF would both come back as
    // LF.
    if (body.find('\r') != std::string::npos) continue;
    CMemFile file(reinterpret_cast<const BYTE*>(bytes.data()), static_cast<UINT>(bytes.size()));
    CTextFileRead reader(&file);
    std::wstring text;
    // Reading with LF as the separator keeps every line end as LF, so LF-only bodies can be
    // written back byte for byte in the encoding and page read.
    ASSERT_TRUE(reader.ReadAllLines(text, L"\n"));
    ASSERT_TRUE(WriteText(text, reader.GetEncoding(), nullptr, reader.GetCodePage()) == bytes) << "round " << round;
  }
}

}  // namespace
