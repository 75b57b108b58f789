// Which built-in language definition belongs to a file extension, and which
// language id belongs to a definition.
#pragma once

#include "platform/base/Base.h"

enum LANGUAGEID : int {
  LANGUAGE_NONE = 0,
  LANGUAGE_VBSCRIPT = 1,
  LANGUAGE_JSCRIPT = 2,
  LANGUAGE_POWERSHELL = 3,
  LANGUAGE_HTML = 4,
  LANGUAGE_CPP = 5,
  LANGUAGE_XML = 6,
  LANGUAGE_CSHARP = 7,
  LANGUAGE_SQL = 8,
  LANGUAGE_PYTHON = 9,
};

class CLanguageManager {
public:
  CLanguageManager() = default;
  virtual ~CLanguageManager() = default;

  // Refills the extension table from the settings section "Languages".
  void LoadLanguages();
  // Maps every item of the comma-separated list to the resource; the list is
  // used up. Items are taken exactly as they stand.
  void AddExtensions(CString& strList, const CString& strResourceName);
  LANGUAGEID GetLanguageId(LPCTSTR lpszResourceName) const;
  // The extension list a language has while its key is not stored; null
  // for a key no language has.
  static LPCTSTR GetDefaultExtensions(LPCTSTR lpszKey);

  // Extension without its dot, exactly as in the settings -> resource name.
  // The view looks up the lower-cased extension of a path here.
  CMapStringToString m_mapExtensions;
  // Resource name -> LANGUAGEID.
  CMap<CString, LPCTSTR, int, int> m_mapLanguageIds;
};
