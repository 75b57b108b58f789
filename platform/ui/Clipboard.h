// The clipboard and global memory blocks, the currency of clipboard data.
// CF_UNICODETEXT blocks hold zero-terminated wchar_t text (32 bits here);
// CF_TEXT blocks hold zero-terminated text in the ANSI code page. Either is
// made from the other when only one was put on the clipboard.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/UiDefs.h"

HGLOBAL GlobalAlloc(UINT uFlags, SIZE_T dwBytes);
HGLOBAL GlobalReAlloc(HGLOBAL hMem, SIZE_T dwBytes, UINT uFlags);
HGLOBAL GlobalFree(HGLOBAL hMem);
LPVOID GlobalLock(HGLOBAL hMem);
BOOL GlobalUnlock(HGLOBAL hMem);
SIZE_T GlobalSize(HGLOBAL hMem);

// The same name gives the same id (0xC000 to 0xFFFF) for the life of the process.
UINT RegisterClipboardFormat(LPCTSTR lpszFormat);
int GetClipboardFormatName(UINT format, LPTSTR lpszFormatName, int cchMaxCount);
BOOL OpenClipboard(HWND hWndNewOwner);
BOOL CloseClipboard();
BOOL EmptyClipboard();
// The clipboard owns the block from here on; the answer is the block, or
// null when the clipboard is not open.
HGLOBAL SetClipboardData(UINT uFormat, HANDLE hMem);
// A block owned by the clipboard, valid until the clipboard changes.
HGLOBAL GetClipboardData(UINT uFormat);
BOOL IsClipboardFormatAvailable(UINT format);

// Where the clipboard's text meets the desktop's. The window system's text
// ends its lines with CR LF and itself with a zero; other programs on this
// desktop expect line feeds and no terminator (a command pasted into a
// terminal would end in a carriage return). A backend that hands text to
// other programs translates it with these, and what it takes from them back.
namespace tsr {
// CR LF pairs become line feeds; a lone CR or LF stays.
std::wstring DesktopText(std::wstring_view text);
// Line feeds without a CR before them get one.
std::wstring WindowsText(std::wstring_view text);
// 8-bit text: the bytes up to the terminating zero, CR LF pairs as line feeds.
std::vector<BYTE> DesktopBytes(const BYTE* data, size_t size);
// 8-bit text from another program: CR LF line ends and a terminating zero.
std::vector<BYTE> WindowsBytes(const BYTE* data, size_t size);
}  // namespace tsr
