// The clipboard and global memory blocks, the currency of clipboard data.
// CF_UNICODETEXT blocks hold zero-terminated wchar_t text (32 bits here);
// CF_TEXT blocks hold zero-terminated text in the ANSI code page. Either is
// made from the other when only one was put on the clipboard.
#pragma once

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
