// Printing.
#include "editctrl/TsrEditCtrl.h"

void CTsrEditCtrl::OnBeginPrinting(CDC*, CPrintInfo*) {}
void CTsrEditCtrl::OnEndPrinting(CDC*, CPrintInfo*) {}
void CTsrEditCtrl::OnPrint(CDC*, CPrintInfo*) {}
