#include "outline/TsrOutlineChanges.h"

#include "outline/TsrOutlineNode.h"

TSR_EDIT_OUTLINE_CHANGES::TSR_EDIT_OUTLINE_CHANGES() : m_nStart(0), m_nEnd(0) {}
TSR_EDIT_OUTLINE_CHANGES::TSR_EDIT_OUTLINE_CHANGES(int nStart, int nEnd) : m_nStart(nStart), m_nEnd(nEnd) {}
TSR_EDIT_OUTLINE_CHANGES::~TSR_EDIT_OUTLINE_CHANGES() {}
void TSR_EDIT_OUTLINE_CHANGES::AddAddedNode(CTsrOutlineNode*) {}
BOOL TSR_EDIT_OUTLINE_CHANGES::RemoveAddedNode(CTsrOutlineNode*) { return FALSE; }
BOOL TSR_EDIT_OUTLINE_CHANGES::IsAddedNode(const CTsrOutlineNode*) { return FALSE; }
void TSR_EDIT_OUTLINE_CHANGES::AddRemovedNode(CTsrOutlineNode*) {}
BOOL TSR_EDIT_OUTLINE_CHANGES::RemoveRemovedNode(CTsrOutlineNode*) { return FALSE; }
BOOL TSR_EDIT_OUTLINE_CHANGES::IsRemovedNode(const CTsrOutlineNode*) { return FALSE; }
void TSR_EDIT_OUTLINE_CHANGES::TakeRemovedNodes(TSR_EDIT_OUTLINE_CHANGES&) {}
void TSR_EDIT_OUTLINE_CHANGES::ForgetAddedSubtree(const CTsrOutlineNode*) {}
void TSR_EDIT_OUTLINE_CHANGES::Include(int, int) {}
