// Screen captures of the view: a part of the screen copied into the view's off-screen image, the
// scans that the video overlay shows painted into it, then written as a JPEG file, a bitmap
// file or into the memory that the screen-sharing server reads.
#include <cstring>

#include "Application/Fileformats/CDIBSectionLite.h"
#include "Application/Fileformats/JpegScreenFile.h"
#include "Application/Foundation/Dialogkit/CMessagesWrapper.h"
#include "Application/MainApp/View/Menuframe/CStorageInformation.h"
#include "Application/MainApp/View/Menuframe/CVQDViewClass.h"
#include "Application/Plotcore/GViewScans.h"
#include "Platform/Gdi.h"
#include "Platform/Kernel/Files.h"
#include "Platform/Mfc/ModuleState.h"

namespace {

const WCHAR* const kScreenShotFailed = u"The screen shot cannot be saved.";

struct SCaptureArea {
  int width, height;
  POINT source;
  POINT overlay;  // the scan area's corner inside the image
};

// The scan area is (109, 81) to (799, 521); its upper part ends at 375.
SCaptureArea AreaOf(eScreenShot kind) {
  switch (kind) {
    case eScreenShot_Display: return {693, 443, {109, 81}, {0, 0}};
    case eScreenShot_DisplayAndTop: return {693, 524, {109, 0}, {0, 81}};
    case eScreenShot_UpperDisplay: return {693, 297, {109, 81}, {0, 0}};
    case eScreenShot_UpperDisplayAndTop: return {693, 378, {109, 0}, {0, 81}};
    case eScreenShot_FullScreenBitmap:
    case eScreenShot_ScreenSharing: break;
  }
  return {800, 600, {0, 0}, {109, 81}};
}

// The folder of a file path, where its volume is asked for free space.
CString FolderOf(const CString& path) {
  const int slash = path.ReverseFind(u'\\');
  return slash > 0 ? path.Left(slash + 1) : CString(u"\\");
}

}  // namespace

bool CVQDViewClass::CopyToScreenSharing(CDIBSectionLite& image, BYTE* memory, DWORD size) {
  const int width = image.GetWidth(), height = image.GetHeight();
  if (!memory || image.GetBitCount() != 24 || width <= 0 || height <= 0 || !image.GetDIBits() ||
      size < kScreenSharingHeader + static_cast<DWORD>(width) * height * 2)
    return false;
  const int stride = CDIBSectionLite::BytesPerLine(width, 24);
  const BYTE* bits = static_cast<const BYTE*>(image.GetDIBits());
  BYTE* out = memory + kScreenSharingHeader;
  for (int y = 0; y < height; ++y) {
    // Bottom-up rows: the screen's top row is the image's last.
    const BYTE* row = bits + static_cast<size_t>(height - 1 - y) * stride;
    for (int x = 0; x < width; ++x, out += 2) {
      const WORD pixel = ScreenSharingPixel(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
      out[0] = static_cast<BYTE>(pixel);
      out[1] = static_cast<BYTE>(pixel >> 8);
    }
  }
  return true;
}

bool CVQDViewClass::CanSaveScreenShot(const CString& path, unsigned long size) {
  if (m_storageInformation && m_storageInformation->GetStorageDevice() == CStorageInformation::eInternalMemory)
    return false;
  ULARGE_INTEGER available{}, total{}, free{};
  if (!::GetDiskFreeSpaceEx(FolderOf(path), &available, &total, &free)) return false;
  return available.QuadPart > size;
}

ESaveScreenShotError CVQDViewClass::SaveScreenShotForData() {
  const CString path = GetNextDataPathAndFilename();
  if (path.IsEmpty()) return eSaveScreenShotError_Failed;
  return SaveScreenShot(path, eScreenShot_Display, true);
}

ESaveScreenShotError CVQDViewClass::SaveScreenShot(const CString& path, const eScreenShot& kind,
                                                   const bool& changeColours) {
  const bool interactive = kind != eScreenShot_ScreenSharing;
  // At once and with every control: the copy below takes the screen as it stands.
  ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  if (!interactive && !m_vncView) return eSaveScreenShotError_None;
  if (interactive) {
    DisablePace();
    // A capture that has no room is refused before anything is drawn or written.
    if (!CanSaveScreenShot(path, kScreenShotSpace)) {
      EnablePace();
      Invalidate(TRUE);
      return eSaveScreenShotError_Failed;
    }
  }
  if (changeColours) ChangeDisplayColorForScreenCapture();

  const SCaptureArea area = AreaOf(kind);
  // A file that was there before is not the capture's to remove.
  const bool existed = interactive && ::GetFileAttributes(path) != INVALID_FILE_ATTRIBUTES;
  bool failed = false;
  bool waiting = false;
  try {
    if (!m_screenShot || m_screenShot->GetWidth() != area.width || m_screenShot->GetHeight() != area.height) {
      auto image = std::make_shared<CDIBSectionLite>();
      BITMAPINFO info{};
      info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
      info.bmiHeader.biWidth = area.width;
      info.bmiHeader.biHeight = area.height;
      info.bmiHeader.biPlanes = 1;
      info.bmiHeader.biBitCount = 24;
      info.bmiHeader.biCompression = BI_RGB;
      m_screenShot = image->SetBitmap(&info, nullptr) ? image : nullptr;
    }
    failed = !m_screenShot;
    if (!failed) {
      HDC window = ::GetDC(m_hWnd);
      HDC memory = window ? ::CreateCompatibleDC(window) : nullptr;
      HGDIOBJ previous = memory ? ::SelectObject(memory, m_screenShot->GetSafeHandle()) : nullptr;
      failed = !memory || !previous ||
               !::BitBlt(memory, 0, 0, area.width, area.height, window, area.source.x, area.source.y, SRCCOPY);
      if (previous) ::SelectObject(memory, previous);
      if (memory) ::DeleteDC(memory);
      if (window) ::ReleaseDC(m_hWnd, window);
    }
    if (interactive) {
      Wrapper()->WaitDlg(AfxGetStaticModuleState(), eWT_WAIT, 0);
      waiting = true;
    }
    // A scan that lies outside a partial capture leaves its place as the screen shows it; only
    // an exception spoils the picture.
    if (!failed && m_scans) m_scans->GetScreenShot(m_screenShot.get(), area.overlay);
    if (!failed) {
      if (kind == eScreenShot_FullScreenBitmap)
        failed = !m_screenShot->Save(path);
      else if (kind == eScreenShot_ScreenSharing)
        failed = !CopyToScreenSharing(*m_screenShot, m_vncView, kVncMemorySize);
      else
        failed = WriteBitmapIntoJpegFileLineByLine(path, m_screenShot->GetSafeHandle()) == 0;
    }
  } catch (...) {
    failed = true;
  }
  // Nothing half-written stays under the caller's name.
  if (failed && interactive && !existed) ::DeleteFile(path);
  if (waiting) Wrapper()->WaitDone();
  if (changeColours) ResetDisplayColorForScreenCapture();
  if (interactive) EnablePace();
  Invalidate(TRUE);
  return failed ? eSaveScreenShotError_Failed : eSaveScreenShotError_None;
}

void CVQDViewClass::DisplaySaveScreenShotError(const ESaveScreenShotError& error) {
  if (error == eSaveScreenShotError_Failed) Wrapper()->Dialogkit(kScreenShotFailed, eMT_OK);
}

long CVQDViewClass::SaveScreenShotForReport(WPARAM path, LPARAM kind) {
  try {
    if (!path) return 0;
    // The report's own wait box stays out of the picture.
    Wrapper()->WaitDone();
    DisplaySaveScreenShotError(
        SaveScreenShot(*reinterpret_cast<const CString*>(path), static_cast<eScreenShot>(kind), true));
    Wrapper()->WaitDlg(AfxGetStaticModuleState(), eWT_WAIT, 0);
  } catch (...) {
  }
  return 0;
}

long CVQDViewClass::SaveScreenShotForManual(WPARAM path, LPARAM) {
  try {
    if (path)
      DisplaySaveScreenShotError(
          SaveScreenShot(*reinterpret_cast<const CString*>(path), eScreenShot_FullScreenBitmap, false));
  } catch (...) {
  }
  return 0;
}

long CVQDViewClass::SaveScreenShotForVNC(WPARAM, LPARAM) {
  try {
    DisplaySaveScreenShotError(SaveScreenShot(CString(), eScreenShot_ScreenSharing, false));
  } catch (...) {
  }
  return 0;
}
