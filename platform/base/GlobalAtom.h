// The global atom table, here one per process: a name of at most 255
// characters stands for a number from 0xC000 up, compared without case, and
// lives until it has been deleted as often as it was added. It carries a
// command line handed over from another start inside this program.
#pragma once

#include "platform/base/Win32.h"

// 0 when the name is empty or longer than 255 characters.
ATOM GlobalAddAtomW(LPCWSTR lpString);
ATOM GlobalFindAtomW(LPCWSTR lpString);
// The name's length copied into lpBuffer (nSize characters with the end);
// 0 for an unknown atom or a buffer too small.
UINT GlobalGetAtomNameW(ATOM nAtom, LPWSTR lpBuffer, int nSize);
// Takes one addition back: 0, as Windows answers success; the atom itself
// when it is no atom.
ATOM GlobalDeleteAtom(ATOM nAtom);
