#include "outline/TsrOutlineNode.h"

#include "outline/OutlineCasheManager.h"
#include "outline/TsrOutlineChanges.h"

IMPLEMENT_SERIAL(CTsrOutlineBaseNode, CObject, 1)
IMPLEMENT_SERIAL(CTsrOutlineNode, CTsrOutlineBaseNode, 1)

CTsrOutlineBaseNode::CTsrOutlineBaseNode() : m_strReplace(L"...") {}
CTsrOutlineBaseNode::CTsrOutlineBaseNode(const CTsrOutlineBaseNode& src) : CObject() { CopyFrom(src); }
CTsrOutlineBaseNode::~CTsrOutlineBaseNode() { m_dwData = 0; }
void CTsrOutlineBaseNode::Serialize(CArchive&) {}
CTsrOutlineBaseNode& CTsrOutlineBaseNode::operator=(const CTsrOutlineBaseNode& src) { CopyFrom(src); return *this; }
void CTsrOutlineBaseNode::CopyFrom(const CTsrOutlineBaseNode&) {}
void CTsrOutlineBaseNode::CopyData(DWORD) {}
void CTsrOutlineBaseNode::ClearData() { m_dwData = 0; }
void CTsrOutlineBaseNode::SerializeData(CArchive&) {}
void CTsrOutlineBaseNode::Move(int) {}
int CTsrOutlineBaseNode::CompareRange(int, int) const { return 0; }
void CTsrOutlineBaseNode::OnDeleteText(int, int) {}
void CTsrOutlineBaseNode::OnInsertText(int, int) {}
void CTsrOutlineBaseNode::SetCollapsed(BOOL) {}
void CTsrOutlineBaseNode::ShiftOnInsert(int, int) {}
void CTsrOutlineBaseNode::ShiftOnDelete(int, int) {}
void CTsrOutlineBaseNode::SerializeFields(CArchive&) {}

CTsrOutlineNode::CTsrOutlineNode() {}
CTsrOutlineNode::CTsrOutlineNode(const CTsrOutlineBaseNode& src) : CTsrOutlineBaseNode(src) {}
CTsrOutlineNode::CTsrOutlineNode(const CTsrOutlineNode& src) : CTsrOutlineBaseNode(src) {}
CTsrOutlineNode& CTsrOutlineNode::operator=(const CTsrOutlineNode& src) { CopyFrom(src); return *this; }
CTsrOutlineNode::~CTsrOutlineNode() {}
void CTsrOutlineNode::Serialize(CArchive&) {}
void CTsrOutlineNode::OnDeleteText(int, int) {}
void CTsrOutlineNode::OnInsertText(int, int) {}
void CTsrOutlineNode::SetCollapsed(BOOL) {}
CTsrOutlineNode* CTsrOutlineNode::AddNodeCopy(const CTsrOutlineBaseNode*, TSR_EDIT_OUTLINE_CHANGES*) { return nullptr; }
void CTsrOutlineNode::SerializeChildren(CArchive&) {}
CTsrOutlineNode* CTsrOutlineNode::AddNode(CTsrOutlineNode* pNode, TSR_EDIT_OUTLINE_CHANGES*) { return pNode; }
CTsrOutlineNode* CTsrOutlineNode::RemoveNode(POSITION, TSR_EDIT_OUTLINE_CHANGES*, BOOL) { return nullptr; }
void CTsrOutlineNode::DeleteAllChildren() {}
CTsrOutlineNode* CTsrOutlineNode::FindCollapsedNodeCached(int) { return nullptr; }
CTsrOutlineNode* CTsrOutlineNode::FindCollapsedNodeInRange(int, int, BOOL) const { return nullptr; }
CTsrOutlineNode* CTsrOutlineNode::FindCollapsedNodeAtPoint(CPoint, int, int) const { return nullptr; }
CTsrOutlineNode* CTsrOutlineNode::FindInnermostBlockAt(int) const { return nullptr; }
void CTsrOutlineNode::GetAllNodes(CObList&, BOOL) const {}
void CTsrOutlineNode::GetNodesByState(CObList&, BOOL, BOOL) const {}
void CTsrOutlineNode::GetNodesInRangeByState(int, int, CObList&, BOOL, BOOL, BOOL) const {}
void CTsrOutlineNode::GetNodesInRange(int, int, CObList&, BOOL, BOOL) const {}
void CTsrOutlineNode::GetNodesInsideRange(int, int, CObList&) const {}
int CTsrOutlineNode::CountNodes(BOOL) const { return 0; }
int CTsrOutlineNode::RemoveNodesInRange(int, int, TSR_EDIT_OUTLINE_CHANGES*) { return 0; }
BOOL CTsrOutlineNode::RemoveInnermostNodeAt(int, TSR_EDIT_OUTLINE_CHANGES*) { return FALSE; }
void CTsrOutlineNode::ToggleNodes(CObList&) {}
int CTsrOutlineNode::ToggleNodesInRange(int, int) { return 0; }
int CTsrOutlineNode::ToggleAllNodes() { return 0; }
void CTsrOutlineNode::SetOwner(CTsrEditCtrl* pOwner, COutlineCasheManager* pCache) { m_pOwner = pOwner; m_pCache = pCache; }
void CTsrOutlineNode::InvalidateCache() const {}
CTsrOutlineNode* CTsrOutlineNode::GetChild(int) const { return nullptr; }
POSITION CTsrOutlineNode::GetFirstChildPosition() const { return nullptr; }
CTsrOutlineNode* CTsrOutlineNode::GetNextChild(POSITION&) const { return nullptr; }
POSITION CTsrOutlineNode::FindChild(const CTsrOutlineNode*) const { return nullptr; }
