// Text functions of the system API: string comparison in the user's sort
// order and the statistical test that tells UTF-16 text from 8-bit text.
#pragma once

#include "platform/base/Win32.h"

// Compare as a word list sorts: marks and symbols before digits, digits
// before letters, and letters by themselves whatever their case ("apple" <
// "Banana" < "cherry"); only strings that differ in nothing but case are
// ordered by it, lower case first, at the first such letter. Letter case is
// Unicode's, not the locale's. Answers below, at or above zero.
int lstrcmpW(LPCWSTR lpString1, LPCWSTR lpString2);
// The same order with case ignored entirely.
int lstrcmpiW(LPCWSTR lpString1, LPCWSTR lpString2);
#define lstrcmp lstrcmpW
#define lstrcmpi lstrcmpiW

// ---- the UTF-16 test ---------------------------------------------------------------
#define IS_TEXT_UNICODE_ASCII16 0x0001
#define IS_TEXT_UNICODE_REVERSE_ASCII16 0x0010
#define IS_TEXT_UNICODE_STATISTICS 0x0002
#define IS_TEXT_UNICODE_REVERSE_STATISTICS 0x0020
#define IS_TEXT_UNICODE_CONTROLS 0x0004
#define IS_TEXT_UNICODE_REVERSE_CONTROLS 0x0040
#define IS_TEXT_UNICODE_SIGNATURE 0x0008
#define IS_TEXT_UNICODE_REVERSE_SIGNATURE 0x0080
#define IS_TEXT_UNICODE_ILLEGAL_CHARS 0x0100
#define IS_TEXT_UNICODE_ODD_LENGTH 0x0200
#define IS_TEXT_UNICODE_NULL_BYTES 0x1000
#define IS_TEXT_UNICODE_UNICODE_MASK 0x000F
#define IS_TEXT_UNICODE_REVERSE_MASK 0x00F0
#define IS_TEXT_UNICODE_NOT_UNICODE_MASK 0x0F00
#define IS_TEXT_UNICODE_NOT_ASCII_MASK 0xF000

// TRUE when the bytes are most likely UTF-16 little-endian text. With
// lpiResult, its value on entry chooses the tests (0: all of them) and on
// return holds the flags of the tests that found something. How each test
// decides is written beside the code.
BOOL IsTextUnicode(const void* lpv, int iSize, int* lpiResult);
