// Asks for the number of the line the view's caret goes to.
#pragma once

#include "platform/kit/TsrDialog.h"

class CGotoLineDlg : public CTsrDialog {
  DECLARE_DYNAMIC(CGotoLineDlg)
public:
  explicit CGotoLineDlg(CWnd* pParent = nullptr);
  ~CGotoLineDlg() override;

  // 1 to start with, wherever the caret is: the first line is the likeliest
  // goal when nothing else is known.
  int m_nLineNumber = 1;

protected:
  void DoDataExchange(CDataExchange* pDX) override;
};
