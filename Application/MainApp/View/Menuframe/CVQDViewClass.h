// The view base of every main view of the instrument applications: the menu, submenu and
// parameter controls of the screen, the readings and indicators, the display timers and the
// binding of the screen to the instrument container and the open setup.
#pragma once

#include <cstdint>

#include "Platform/Mfc/View.h"

class CStorageInformation;

class CVQDViewClass : public CView {
 public:
  ~CVQDViewClass() override;

  CStorageInformation* GetStorageInformation() { return m_storageInformation; }

  // Arguments of a remote command's text by position (0 = the first after the command name).
  static void GetParam(unsigned short position, double* value, CString text);
  static void GetParam(unsigned short position, long* value, CString text);
  static void GetParam(unsigned short position, unsigned char* bytes, unsigned long count, CString text);
  static void GetParam(unsigned short position, CString* value, CString text);
  static bool IsHex(CString& text);

 protected:
  CVQDViewClass();

  // Created by the derived view before it calls the base Init, cleared by its Uninit.
  CStorageInformation* m_storageInformation = nullptr;
};
