// The battery indicator: both battery positions and the external supply, each battery an outlined
// symbol with a bar of its charge and its remaining time, a plug while the instrument runs on
// external power, blinking outlines and a sounding alarm when the charge runs low. It reads the
// keyboard/power controller itself and follows the controller's notifications.
#pragma once

#include <cstdint>

#include "Platform/Mfc.h"
#include "System/Boardservices/CFrontalKeyboard.h"

enum ePowerSource : int { ePowerSourceA = 0, ePowerSourceB = 1, ePowerSourceExternal = 2, ePowerSourceUnknown = 4 };

class CBattgaugeCtrl : public CWnd {
  DECLARE_DYNAMIC(CBattgaugeCtrl)

 public:
  // Messages of the controller's driver, and what the control does with them.
  static constexpr UINT kBatteryChanged = WM_USER + 208;
  static constexpr UINT kFillFlagA = WM_USER + 227;
  static constexpr UINT kFillFlagB = WM_USER + 228;
  static constexpr UINT kOutlineFlagA = WM_USER + 229;
  static constexpr UINT kOutlineFlagB = WM_USER + 230;
  static constexpr UINT kPlugFlag1 = WM_USER + 233;
  static constexpr UINT kPlugFlag2 = WM_USER + 234;
  static constexpr UINT_PTR kBlinkTimer = 1;
  static constexpr UINT_PTR kAlarmTimer = 2;
  static constexpr UINT_PTR kSoundTimer = 3;
  static constexpr UINT kBlinkPeriod = 1000;
  static constexpr UINT kAlarmPeriod = 30000;
  static constexpr UINT kSoundPeriod = 500;

  explicit CBattgaugeCtrl(const HANDLE& keyboard);
  ~CBattgaugeCtrl() override;

  int SetScheme(BYTE scheme);
  BYTE GetScheme() const { return m_scheme; }
  void UpdateBattInfo(int repaint);
  ePowerSource GetPowerSource() const { return m_source; }
  void SetPowerSource(ePowerSource source);
  int GetPresence(int battery) const;
  void SetPresence(int battery, int present);
  int GetCharging(int battery) const;
  void SetCharging(int battery, int charging);
  uint16_t GetDuration(int battery) const;
  void SetDuration(int battery, uint16_t minutes);
  uint16_t GetSecondesLevel(int battery) const;
  void SetSecondesLevel(int battery, uint16_t charge);
  double GetLevel(int battery) const;
  void SetLevel(int battery, double percent);

 protected:
  int OnCreate(LPCREATESTRUCT create);
  void OnDestroy();
  BOOL OnEraseBkgnd(CDC* dc);
  void OnPaint();
  void OnSize(UINT type, int cx, int cy);
  void OnTimer(UINT_PTR id);
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  DECLARE_MESSAGE_MAP()

  void UpdateRects();
  void UpdateFillRect(ePowerSource battery);
  void UpdateFont();
  void DrawPowerSources(CDC* dc);

  // What the tests look at.
  bool TimesValid() const { return m_timesValid != 0; }
  bool IsTimerRunning(UINT_PTR id) const;
  bool BlinkPhase() const { return m_blink != 0; }
  const CRect& Body(int battery) const { return m_body[battery]; }
  const CRect& Fill(int battery) const { return m_fill[battery]; }
  const CRect& Terminal(int battery) const { return m_terminal[battery]; }
  const CRect& PlugArea() const { return m_plug; }

 private:
  static bool Valid(int battery) { return battery == 0 || battery == 1; }
  void StartTimer(UINT_PTR id, UINT period);
  void StopTimer(UINT_PTR id);
  void Repaint();
  void DeleteObjects();
  void DrawBattery(CDC* dc, int battery);

  CFrontalKeyboard m_keyboard;
  int m_timesValid = 0;
  ePowerSource m_source = ePowerSourceUnknown;
  int m_presence[2] = {};
  int m_charging[2] = {};
  uint16_t m_time[4] = {};  // remaining A, B; time to full A, B (minutes)
  uint16_t m_charge[2] = {};
  int m_fillFlag[2] = {};
  int m_outlineFlag[2] = {};
  int m_plugFlag = 0;
  CRect m_client;
  CRect m_body[2];
  CRect m_terminal[2];
  CRect m_fill[2];
  CRect m_plug;
  CRect m_label[2];
  BYTE m_scheme = 0;
  int m_blink = 0;
  int m_width = 0;
  int m_height = 0;
  HPEN m_pens[7] = {};
  HBRUSH m_brushes[8] = {};
  COLORREF m_inUseText = 0;
  COLORREF m_chargingText = 0;
  LOGFONT m_logFont{};
  HFONT m_font = nullptr;
  UINT_PTR m_timers[3] = {};
};
