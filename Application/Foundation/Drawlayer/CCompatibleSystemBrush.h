// The brush of a system colour, kept for the owner-drawn controls. It is taken again when the
// system colours change.
#pragma once

#include "Platform/Gdi/WinGdi.h"

struct SCompatibleSystemBrushSettings {
  // A system colour index carrying SYS_COLOR_INDEX_FLAG.
  int index = SYS_COLOR_INDEX_FLAG | COLOR_WINDOW;

  bool operator==(const SCompatibleSystemBrushSettings&) const = default;
};

class CCompatibleSystemBrush {
 public:
  CCompatibleSystemBrush();
  explicit CCompatibleSystemBrush(const SCompatibleSystemBrushSettings& settings);
  CCompatibleSystemBrush(const CCompatibleSystemBrush&) = delete;
  CCompatibleSystemBrush& operator=(const CCompatibleSystemBrush&) = delete;
  virtual ~CCompatibleSystemBrush();

  virtual bool Liberate();
  // Takes the brush again when the index changed or no brush is held.
  virtual bool SetSettings(const SCompatibleSystemBrushSettings& settings);
  virtual bool OnSysColorChange();

  SCompatibleSystemBrushSettings GetSettings() const { return m_settings; }
  // Null until the brush was taken.
  HBRUSH GetHandle() const { return m_hBrush; }
  static int GetLOGObjectSize();

  // Anything but the flag with an index 0-7 or 9-26 becomes the window colour.
  static SCompatibleSystemBrushSettings ApplyRangeRule(const SCompatibleSystemBrushSettings& settings);

 protected:
  int GetHBRUSHSystemIndex() const;
  bool UpdateHBRUSHMember();

 private:
  SCompatibleSystemBrushSettings m_settings;
  HBRUSH m_hBrush = nullptr;
};
