// The version record of a module of this process: its fixed part and the
// first language and code page it names.
#pragma once

#include "platform/base/Version.h"

class CModuleVersion : public VS_FIXEDFILEINFO {
public:
  CModuleVersion();
  virtual ~CModuleVersion();
  CModuleVersion(const CModuleVersion&) = delete;
  CModuleVersion& operator=(const CModuleVersion&) = delete;

  // Null reads the program's own file. FALSE when the module is unknown, has
  // no version record, or the record's signature is wrong.
  BOOL ReadVersionInfo(LPCWSTR lpszModuleName);

  // The whole record as GetFileVersionInfoW gave it; null until read.
  BYTE* m_pVersionInfo = nullptr;
  struct Translation {
    WORD langID;
    WORD charset;
  } m_translation;

  // "major.minor.build" of the file version.
  CString GetFileVersionText() const;
};
