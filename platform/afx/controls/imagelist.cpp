// CImageList: an image list owned by its object, and lists made from
// bitmap strips of the resource chain.
#include <afxcmn.h>

IMPLEMENT_DYNAMIC(CImageList, CObject)

BOOL CImageList::Create(int cx, int cy, UINT nFlags, int nInitial, int nGrow) {
  // Creating over an existing list fails and leaves the held handle untouched. If ImageList_Create
  // fails, Attach receives null and returns FALSE.
  if (m_hImageList) {
    ::SetLastError(ERROR_ALREADY_EXISTS);
    return FALSE;
  }
  return Attach(ImageList_Create(cx, cy, nFlags, nInitial, nGrow));
}

BOOL CImageList::Create(LPCSTR lpszBitmapID, int cx, int nGrow, COLORREF crMask) {
  // A zero or negative image width would make the image count below meaningless, so it is rejected
  // before any bitmap is loaded.
  if (m_hImageList || cx <= 0) {
    ::SetLastError(m_hImageList ? ERROR_ALREADY_EXISTS : ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  CBitmap strip;
  if (!strip.LoadBitmap(lpszBitmapID)) return FALSE;
  BITMAP info{};
  strip.GetBitmap(&info);
  // As Windows' ImageList_LoadBitmap: masked when a mask colour is given.
  const UINT flags = ILC_COLOR24 | (crMask != CLR_NONE ? ILC_MASK : 0);
  // The strip is cut into images of cx pixels, and its height is the image height. For example, a
  // 160-pixel-wide strip with cx 16 reserves room for 10 images.
  if (!Attach(ImageList_Create(cx, info.bmHeight, flags, info.bmWidth / cx, nGrow))) return FALSE;
  const int added = crMask != CLR_NONE ? ImageList_AddMasked(m_hImageList, (HBITMAP)strip.m_hObject, crMask)
                                       : ImageList_Add(m_hImageList, (HBITMAP)strip.m_hObject, nullptr);
  if (added < 0) {
    // The list built above is destroyed so that a failed Create leaves the object empty, as it was
    // on entry.
    DeleteImageList();
    return FALSE;
  }
  return TRUE;
}

BOOL CImageList::Attach(HIMAGELIST hImageList) {
  // Refusing a second handle keeps the current one from being overwritten and leaked. A null
  // handle is refused as well.
  if (!hImageList || m_hImageList) return FALSE;
  m_hImageList = hImageList;
  return TRUE;
}

HIMAGELIST CImageList::Detach() {
  HIMAGELIST list = m_hImageList;
  m_hImageList = nullptr;
  return list;
}

BOOL CImageList::DeleteImageList() {
  HIMAGELIST list = Detach();
  // Returns FALSE when nothing is attached; otherwise the handle is detached before it is
  // destroyed.
  return list ? ImageList_Destroy(list) : FALSE;
}

int CImageList::Add(CBitmap* pbmImage, CBitmap* pbmMask) {
  if (!m_hImageList || !pbmImage) return -1;
  return ImageList_Add(m_hImageList, (HBITMAP)pbmImage->m_hObject, pbmMask ? (HBITMAP)pbmMask->m_hObject : nullptr);
}

int CImageList::Add(CBitmap* pbmImage, COLORREF crMask) {
  if (!m_hImageList || !pbmImage) return -1;
  return ImageList_AddMasked(m_hImageList, (HBITMAP)pbmImage->m_hObject, crMask);
}

BOOL CImageList::Draw(CDC* pDC, int nImage, POINT pt, UINT nStyle) {
  if (!m_hImageList || !pDC) return FALSE;
  return ImageList_Draw(m_hImageList, nImage, pDC->m_hDC, pt.x, pt.y, nStyle);
}
