/*
 * Keeps run-time class records and a process-wide map from class name to record, so objects can be
 * tested for their class and created from a name. AFX_CLASSINIT fills the map; FromName looks
 * names up in it, and CreateObject by name calls the found record's creation function.
 */
#include "platform/base/Object.h"

#include <cstring>
#include <map>
#include <string>

#include "platform/base/Archive.h"
#include "platform/base/CodePage.h"

namespace {

// A function-local static is built on first use, so registrations from static initialisers in
// other files find the map ready whatever order those initialisers run in.
std::map<std::string, const CRuntimeClass*>& Registry() {
  static std::map<std::string, const CRuntimeClass*> classes;
  return classes;
}

}  // namespace

const CRuntimeClass CObject::classCObject = {"CObject", static_cast<int>(sizeof(CObject)), 0xFFFF, nullptr, nullptr};

const CRuntimeClass* CObject::GetRuntimeClass() const { return &classCObject; }
void CObject::Serialize(CArchive&) {}
BOOL CObject::IsSerializable() const { return GetRuntimeClass()->m_wSchema != 0xFFFF; }

BOOL CObject::IsKindOf(const CRuntimeClass* pClass) const { return GetRuntimeClass()->IsDerivedFrom(pClass); }

CObject* CRuntimeClass::CreateObject() const { return m_pfnCreateObject ? m_pfnCreateObject() : nullptr; }

// Follows m_pBaseClass links up to a null one, so a record counts as derived from itself and from
// every class above it.
BOOL CRuntimeClass::IsDerivedFrom(const CRuntimeClass* pBaseClass) const {
  for (const CRuntimeClass* c = this; c; c = c->m_pBaseClass)
    if (c == pBaseClass) return TRUE;
  return FALSE;
}

const CRuntimeClass* CRuntimeClass::FromName(const char* lpszClassName) {
  if (!lpszClassName) return nullptr;
  auto& reg = Registry();
  auto it = reg.find(lpszClassName);
  return it == reg.end() ? nullptr : it->second;
}

// The map is keyed by narrow names, so a wide name is converted to UTF-8 before the lookup.
const CRuntimeClass* CRuntimeClass::FromName(const wchar_t* lpszClassName) {
  if (!lpszClassName) return nullptr;
  return FromName(tsr::WideToUtf8(lpszClassName).c_str());
}

CObject* CRuntimeClass::CreateObject(const char* lpszClassName) {
  const CRuntimeClass* c = FromName(lpszClassName);
  return c ? c->CreateObject() : nullptr;
}

CObject* CRuntimeClass::CreateObject(const wchar_t* lpszClassName) {
  const CRuntimeClass* c = FromName(lpszClassName);
  return c ? c->CreateObject() : nullptr;
}

// A second registration under the same name replaces the first.
AFX_CLASSINIT::AFX_CLASSINIT(const CRuntimeClass* pNewClass) { Registry()[pNewClass->m_lpszClassName] = pNewClass; }
