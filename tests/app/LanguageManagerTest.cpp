/*
 * Checks how the language manager maps file extensions to a resource name and a language id, both
 * from its defaults and from a "Languages" settings section. Each test points the registry folder
 * and the settings location at its own temp folder, then calls LoadLanguages before any lookup,
 * because ids come only from it. ForPath repeats the view's lookup, so its results stand for what
 * a document would get. Cases that write settings write them back with a null value afterwards.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

#include "app/TessarineApp.h"
#include "platform/base/Registry.h"
#include "tests/support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

class LanguageManagerTest : public ::testing::Test {
protected:
  // The registry folder is set before the key and the settings location, so every setting the
  // tests write lands in the temp folder.
  void SetUp() override {
    tsr::SetRegistryFolder(CString::FromUtf8(m_root.string()));
    m_app.SetRegistryKey(TSR_MAKER_NAME);
    m_app.ChooseSettingsLocation(CString::FromUtf8(m_root.string()));
  }
  // An empty folder undoes the redirection for any later test.
  void TearDown() override { tsr::SetRegistryFolder(CString()); }

  // What the view does with a document path: the lower-cased text after the
  // last dot, looked up exactly.
  std::pair<std::wstring, LANGUAGEID> ForPath(const CString& path) {
    // Only the path is lower-cased, not the keys, so "/x/A.PS1" becomes "/x/a.ps1" and "ps1" after
    // the dot at index 4 is looked up.
    CString lower = path;
    lower.MakeLower();
    const int dot = lower.ReverseFind(L'.');
    CString resource;
    // No dot, or no key for the text after the last dot, gives no resource and LANGUAGE_NONE.
    // "dir.vbs/readme" looks up "vbs/readme" and misses, while "file." looks up the empty key.
    if (dot < 0 || !m_app.m_LanguageManager.m_mapExtensions.Lookup(lower.Mid(dot + 1), resource))
      return {L"", LANGUAGE_NONE};
    return {resource.str(), m_app.m_LanguageManager.GetLanguageId(resource)};
  }

  // m_tmp is declared before m_root, so the folder exists when m_root is set from it.
  tsr::test::TempFolder m_tmp{"tsr-lang"};
  const fs::path m_root = m_tmp.Path();
  CTessarineApp m_app;
};

TEST_F(LanguageManagerTest, DefaultsMapEveryLanguage) {
  m_app.m_LanguageManager.LoadLanguages();
  struct Case {
    LPCWSTR path;
    LPCWSTR resource;
    LANGUAGEID id;
  };
  const Case cases[] = {
      {L"a.vbs", L"VBScript.xml", LANGUAGE_VBSCRIPT},
      {L"a.js", L"JScript.xml", LANGUAGE_JSCRIPT},
      {L"a.ps1", L"PowerShell.xml", LANGUAGE_POWERSHELL},
      {L"a.psm1", L"PowerShell.xml", LANGUAGE_POWERSHELL},
      {L"/x/A.PS1", L"PowerShell.xml", LANGUAGE_POWERSHELL},
      {L"a.py", L"Python.xml", LANGUAGE_PYTHON},
      {L"a.htm", L"web.xml", LANGUAGE_HTML},
      {L"a.html", L"web.xml", LANGUAGE_HTML},
      {L"a.hta", L"web.xml", LANGUAGE_HTML},
      {L"a.asp", L"web.xml", LANGUAGE_HTML},
      {L"a.h", L"cpp.xml", LANGUAGE_CPP},
      {L"a.hpp", L"cpp.xml", LANGUAGE_CPP},
      {L"a.c", L"cpp.xml", LANGUAGE_CPP},
      {L"a.cpp", L"cpp.xml", LANGUAGE_CPP},
      {L"a.xml", L"markup.xml", LANGUAGE_XML},
      {L"a.cs", L"cs.xml", LANGUAGE_CSHARP},
      {L"a.sql", L"sql.xml", LANGUAGE_SQL},
      {L"a.txt", L"", LANGUAGE_NONE},
      {L"Makefile", L"", LANGUAGE_NONE},
      {L"dir.vbs/readme", L"", LANGUAGE_NONE},
      {L"file.", L"", LANGUAGE_NONE},
  };
  for (const auto& c : cases) {
    const auto [resource, id] = ForPath(c.path);
    EXPECT_EQ(resource, c.resource) << static_cast<const wchar_t*>(c.path);
    EXPECT_EQ(id, c.id) << static_cast<const wchar_t*>(c.path);
  }
}

TEST_F(LanguageManagerTest, ListsFromTheSettings) {
  struct Case {
    const char* name;
    std::vector<std::pair<LPCWSTR, LPCWSTR>> settings;
    std::vector<std::pair<LPCWSTR, LPCWSTR>> expected;  // path -> resource ("" for none)
  };
  // The expectations show that items are split on commas only. " psm1" keeps its space and matches
  // "a. psm1", and "PS1" never matches a lower-cased path. Defaults loaded later still override a
  // setting, so xml and cs stay with their own languages.
  const Case cases[] = {
      {"items are not trimmed",
       {{L"PowerShell", L"ps1, psm1"}},
       {{L"a.ps1", L"PowerShell.xml"}, {L"a.psm1", L""}, {L"a. psm1", L"PowerShell.xml"}}},
      {"capitals never match", {{L"PowerShell", L"PS1"}}, {{L"a.ps1", L""}, {L"a.PS1", L""}}},
      {"a later language wins",
       {{L"HTML", L"htm,xml"}, {L"Python", L"cs,py"}},
       {{L"a.xml", L"markup.xml"}, {L"a.cs", L"cs.xml"}, {L"a.py", L"Python.xml"}, {L"a.htm", L"web.xml"}}},
      {"an empty item is the empty key",
       {{L"VBScript", L"vbs,,txt"}},
       {{L"a.vbs", L"VBScript.xml"}, {L"a.txt", L"VBScript.xml"}, {L"file.", L"VBScript.xml"}}},
      {"a trailing comma adds nothing", {{L"VBScript", L"vbs,"}}, {{L"a.vbs", L"VBScript.xml"}, {L"file.", L""}}},
      {"an empty list maps nothing", {{L"SQL", L""}}, {{L"a.sql", L""}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& [key, value] : c.settings) m_app.WriteSettingString(L"Languages", key, value);
    m_app.m_LanguageManager.LoadLanguages();
    for (const auto& [path, resource] : c.expected)
      EXPECT_EQ(ForPath(path).first, resource) << static_cast<const wchar_t*>(path);
    // Writing a null value resets each key, so the next case starts from the defaults again.
    for (const auto& [key, value] : c.settings) m_app.WriteSettingString(L"Languages", key, nullptr);
  }
}

// LoadLanguages rebuilds the whole map, so psm1 is gone as soon as the setting drops it.
TEST_F(LanguageManagerTest, RemovedExtensionIsUnknownAtOnce) {
  m_app.m_LanguageManager.LoadLanguages();
  ASSERT_EQ(ForPath(L"a.psm1").second, LANGUAGE_POWERSHELL);
  m_app.WriteSettingString(L"Languages", L"PowerShell", L"ps1");
  m_app.m_LanguageManager.LoadLanguages();
  EXPECT_EQ(ForPath(L"a.psm1").second, LANGUAGE_NONE);
  EXPECT_EQ(ForPath(L"a.ps1").second, LANGUAGE_POWERSHELL);
}

TEST_F(LanguageManagerTest, AddExtensionsUsesUpTheList) {
  CLanguageManager manager;
  CString list = L"a,b";
  // AddExtensions empties the list it is given. Two calls, one with two items and one with one,
  // leave three keys.
  manager.AddExtensions(list, L"x.xml");
  EXPECT_TRUE(list.IsEmpty());
  CString one = L"c";
  manager.AddExtensions(one, L"y.xml");
  EXPECT_TRUE(one.IsEmpty());
  EXPECT_EQ(manager.m_mapExtensions.GetCount(), 3);
  EXPECT_EQ(manager.GetLanguageId(L"x.xml"), LANGUAGE_NONE) << "ids come only from LoadLanguages";
}

// Every resource the table names is in the program, as raw data.
TEST_F(LanguageManagerTest, IdsAndResources) {
  m_app.m_LanguageManager.LoadLanguages();
  const std::pair<LPCWSTR, LANGUAGEID> names[] = {{L"VBScript.xml", LANGUAGE_VBSCRIPT},
                                                  {L"JScript.xml", LANGUAGE_JSCRIPT},
                                                  {L"PowerShell.xml", LANGUAGE_POWERSHELL},
                                                  {L"web.xml", LANGUAGE_HTML},
                                                  {L"cpp.xml", LANGUAGE_CPP},
                                                  {L"markup.xml", LANGUAGE_XML},
                                                  {L"cs.xml", LANGUAGE_CSHARP},
                                                  {L"sql.xml", LANGUAGE_SQL},
                                                  {L"Python.xml", LANGUAGE_PYTHON}};
  for (const auto& [name, id] : names) {
    EXPECT_EQ(m_app.m_LanguageManager.GetLanguageId(name), id) << static_cast<const wchar_t*>(name);
    // The name is looked up as a raw-data resource in the program's resource handle and must be
    // non-empty.
    HRSRC res = FindResource(AfxGetResourceHandle(), name, RT_RCDATA);
    ASSERT_NE(res, nullptr) << static_cast<const wchar_t*>(name);
    EXPECT_GT(SizeofResource(AfxGetResourceHandle(), res), 0u);
  }
  // The lookup is exact and case-sensitive, so "web.XML", the empty name and null all give
  // LANGUAGE_NONE.
  EXPECT_EQ(m_app.m_LanguageManager.GetLanguageId(L""), LANGUAGE_NONE);
  EXPECT_EQ(m_app.m_LanguageManager.GetLanguageId(L"web.XML"), LANGUAGE_NONE);
  EXPECT_EQ(m_app.m_LanguageManager.GetLanguageId(nullptr), LANGUAGE_NONE);
}

}  // namespace
