// Image lists: images of one size side by side, each with a mask that makes
// some of its pixels transparent, drawn on any DC.
#pragma once

#include <memory>

#include "platform/ui/GdiObject.h"

#define ILC_MASK 0x00000001
#define ILC_COLOR 0x00000000
#define ILC_COLORDDB 0x000000FE
#define ILC_COLOR4 0x00000004
#define ILC_COLOR8 0x00000008
#define ILC_COLOR16 0x00000010
#define ILC_COLOR24 0x00000018
#define ILC_COLOR32 0x00000020

#define ILD_NORMAL 0x00000000
#define ILD_TRANSPARENT 0x00000001
#define ILD_MASK 0x00000010
#define ILD_IMAGE 0x00000020
#define ILD_BLEND25 0x00000002
#define ILD_BLEND50 0x00000004
#define ILD_FOCUS ILD_BLEND25
#define ILD_SELECTED ILD_BLEND50
#define ILD_BLEND ILD_BLEND50

struct IMAGEINFO {
  HBITMAP hbmImage;  // all images side by side (the list's own: not to be deleted)
  HBITMAP hbmMask;   // set bits are transparent; null without a mask
  int Unused1;
  int Unused2;
  RECT rcImage;  // the image within hbmImage
};

class CImageList : public CObject {
  DECLARE_DYNCREATE(CImageList)
public:
  CImageList();
  ~CImageList() override;
  CImageList(const CImageList&) = delete;
  CImageList& operator=(const CImageList&) = delete;

  HIMAGELIST m_hImageList = nullptr;
  operator HIMAGELIST() const { return m_hImageList; }
  HIMAGELIST GetSafeHandle() const { return m_hImageList; }

  // An empty list of cx by cy images. The ILC_COLOR bits are kept for the
  // asking; images are held at full colour whatever they say.
  BOOL Create(int cx, int cy, UINT nFlags, int nInitial, int nGrow);
  // A list holding the images of a bitmap resource, cx pixels wide each,
  // with crMask as the transparent colour (CLR_NONE: no mask).
  BOOL Create(UINT nBitmapID, int cx, int nGrow, COLORREF crMask);
  BOOL Create(LPCTSTR lpszBitmapID, int cx, int nGrow, COLORREF crMask);
  BOOL DeleteImageList();

  int GetImageCount() const;
  UINT GetFlags() const;
  BOOL GetImageInfo(int nImage, IMAGEINFO* pImageInfo) const;
  // Every full image width of the bitmap becomes one image; the answer is
  // the index of the first, -1 on failure. The mask bitmap's light pixels
  // (or pixels of crMask) are transparent.
  int Add(CBitmap* pbmImage, CBitmap* pbmMask);
  int Add(CBitmap* pbmImage, COLORREF crMask);
  BOOL Remove(int nImage);
  // CLR_NONE (the default of a masked list) draws transparently.
  COLORREF SetBkColor(COLORREF cr);
  COLORREF GetBkColor() const;
  BOOL Draw(CDC* pDC, int nImage, POINT pt, UINT nStyle);

  struct Data;  // what the handle stands for

private:
  std::unique_ptr<Data> m_data;
};
