// Text serialisation.
#include "editctrl/TsrEditCtrl.h"

void CTsrEditCtrl::Serialize(CArchive& ar) {
  if (ar.IsStoring()) SaveText(ar.GetFile());
  else LoadText(ar.GetFile());
}

BOOL CTsrEditCtrl::LoadText(CFile*) { return FALSE; }
BOOL CTsrEditCtrl::SaveText(CFile*) { return FALSE; }
