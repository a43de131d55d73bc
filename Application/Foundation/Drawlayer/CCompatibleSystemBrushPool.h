// Shared brushes of system colours for the owner-drawn controls, taken again when the system
// colours change: a hidden window of the pool's thread hears of the change (the
// system-colour-change message) and calls OnSysColorChange.
#pragma once

#include "Application/Foundation/Drawlayer/CCompatibleObjectPool.h"
#include "Platform/Kernel/WinTypes.h"

class CCompatibleSystemBrushPool
    : public CCompatibleObjectPool<CCompatibleSystemBrush, SCompatibleSystemBrushSettings, HBRUSH> {
 public:
  CCompatibleSystemBrushPool();
  ~CCompatibleSystemBrushPool() override;

  // What the system-colour-change message does: every brush in use is taken again.
  void OnSysColorChange();

 private:
  HWND m_window = nullptr;
};
