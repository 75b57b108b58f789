#include "platform/framework/View.h"

IMPLEMENT_DYNAMIC(CView, CWnd)
