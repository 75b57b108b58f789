/*
 * Builds two tables: one from file extensions to built-in language definition resources, and one
 * from those resources to language ids. LoadLanguages reads each language's extension list from
 * the settings, falls back to the built-in list, and splits it through AddExtensions. Because the
 * table is filled in kLanguages order, a later language takes over an extension that an earlier
 * one also lists. GetDefaultExtensions answers from the built-in table alone.
 */
#include "app/LanguageManager.h"

#include "app/TessarineApp.h"

namespace {

struct Language {
  LPCTSTR key;  // in section "Languages"
  LPCTSTR defaultList;
  LPCTSTR resource;  // raw-data resource of the definition
  LANGUAGEID id;
};

// In load order: an extension listed twice belongs to the later language.
constexpr Language kLanguages[] = {
    {L"VBScript", L"vbs", L"VBScript.xml", LANGUAGE_VBSCRIPT},
    {L"JScript", L"js", L"JScript.xml", LANGUAGE_JSCRIPT},
    {L"PowerShell", L"ps1,psm1", L"PowerShell.xml", LANGUAGE_POWERSHELL},
    {L"Python", L"py", L"Python.xml", LANGUAGE_PYTHON},
    {L"HTML", L"htm,html,hta,asp", L"web.xml", LANGUAGE_HTML},
    {L"CPP", L"h,hpp,c,cpp", L"cpp.xml", LANGUAGE_CPP},
    {L"XML", L"xml", L"markup.xml", LANGUAGE_XML},
    {L"CSHARP", L"cs", L"cs.xml", LANGUAGE_CSHARP},
    {L"SQL", L"sql", L"sql.xml", LANGUAGE_SQL},
};

}  // namespace

// Only the extension map is emptied; the id map is overwritten key by key, which is enough because
// its keys are the fixed resource names of kLanguages.
void CLanguageManager::LoadLanguages() {
  m_mapExtensions.RemoveAll();
  // Without the application object, or with one of another class, every language keeps its
  // built-in list.
  auto* pApp = DYNAMIC_DOWNCAST(CTessarineApp, AfxGetApp());
  for (const Language& lang : kLanguages) {
    CString strList =
        pApp ? pApp->GetSettingString(L"Languages", lang.key, lang.defaultList) : CString(lang.defaultList);
    AddExtensions(strList, lang.resource);
    m_mapLanguageIds.SetAt(lang.resource, lang.id);
  }
}

void CLanguageManager::AddExtensions(CString& strList, const CString& strResourceName) {
  if (strList.IsEmpty()) return;
  if (strList.Find(L',') < 0) {
    m_mapExtensions.SetAt(strList, strResourceName);
    strList.Empty();
    return;
  }
  // Takes the text before each comma in turn: "ps1,psm1" yields "ps1" and leaves "psm1", which the
  // next pass takes whole before it empties the list. A doubled comma, as in "a,,b", stores an
  // empty item as a key; a trailing comma adds nothing.
  while (!strList.IsEmpty()) {
    CString strItem;
    const int nComma = strList.Find(L',');
    if (nComma >= 0) {
      strItem = strList.Left(nComma);
      strList = strList.Mid(nComma + 1);
    } else {
      strItem = strList;
      strList.Empty();
    }
    m_mapExtensions.SetAt(strItem, strResourceName);
  }
}

LPCTSTR CLanguageManager::GetDefaultExtensions(LPCTSTR lpszKey) {
  if (!lpszKey) return nullptr;
  for (const Language& lang : kLanguages)
    if (CString(lang.key) == lpszKey) return lang.defaultList;
  return nullptr;
}

// A null name, or one without an entry, gives LANGUAGE_NONE.
LANGUAGEID CLanguageManager::GetLanguageId(LPCTSTR lpszResourceName) const {
  int nId = LANGUAGE_NONE;
  if (!lpszResourceName || !m_mapLanguageIds.Lookup(lpszResourceName, nId)) return LANGUAGE_NONE;
  return static_cast<LANGUAGEID>(nId);
}
