#include "outline/OutlineCasheManager.h"

#include "outline/TsrOutlineNode.h"

COutlineCasheManager::COutlineCasheManager() {}
COutlineCasheManager::~COutlineCasheManager() {}
CTsrOutlineNode* COutlineCasheManager::Lookup(int, BOOL& bFound) { bFound = FALSE; return nullptr; }
void COutlineCasheManager::Rebuild(CTsrOutlineNode*, int) {}
void COutlineCasheManager::Rebuild(CTsrOutlineNode*, int, int) {}
void COutlineCasheManager::FillFromNodes(int, int, const CObList&) {}
void COutlineCasheManager::FillRange(int, int, CTsrOutlineNode*) {}
void COutlineCasheManager::Clear() {}
