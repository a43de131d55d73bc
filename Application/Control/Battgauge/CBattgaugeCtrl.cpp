#include "Application/Control/Battgauge/CBattgaugeCtrl.h"

#include <algorithm>
#include <atomic>

#include "Application/Foundation/Drawlayer/CGdiObjectUtil.h"
#include "Platform/Kernel/Sound.h"

namespace {

constexpr char16_t kAlarmSound[] = u"\\Windows\\infintr.wav";
constexpr int kLowCharge = 10;
constexpr int kSoundsPerAlarm = 3;

enum Brush { kPlug = 0, kPlugFlagged, kBackground, kFillInUse, kFillOther, kBodyInUse, kBodyOther, kFillFlagged };

// Pens and brushes by scheme: style, width and colour (0x00BBGGRR) for index 0 and 1.
struct PenSpec {
  int style, width;
  COLORREF colour[2];
};
constexpr PenSpec kPens[7] = {
    {PS_SOLID, 1, {0x00C8C8, 0x00C8C8}}, {PS_SOLID, 2, {0xC7A481, 0x9E7347}}, {PS_SOLID, 2, {0x9E7347, 0x9E7347}},
    {PS_DASH, 1, {0xC7A481, 0x9E7347}},  {PS_SOLID, 2, {0x0000FF, 0x0000FF}}, {PS_DASH, 2, {0x00C8C8, 0x00C8C8}},
    {PS_DASH, 2, {0x0064FF, 0x0064FF}},
};
constexpr COLORREF kBrushes[8][2] = {{0x00C8C8, 0x00C8C8}, {0x006464, 0x006464}, {0x000000, 0xFFFFFF},
                                     {0xC7A481, 0x9E7347}, {0x9E7347, 0x9E7347}, {0x85603A, 0x85603A},
                                     {0x715233, 0x715233}, {0x0064FF, 0x0064FF}};
constexpr COLORREF kInUseText[2] = {0xFFFFFF, 0x000000};
constexpr COLORREF kChargingText[2] = {0xCDCDCD, 0x323232};

// The alarm sounds played so far of the current alarm, for every control of the process.
std::atomic<int> g_soundsPlayed{0};

CString Duration(uint16_t minutes) {
  CString text;
  text.Format(u"%u : %02u", static_cast<unsigned>(minutes / 60), static_cast<unsigned>(minutes % 60));
  return text;
}

}  // namespace

IMPLEMENT_DYNAMIC(CBattgaugeCtrl, CWnd)

BEGIN_MESSAGE_MAP(CBattgaugeCtrl, CWnd)
ON_WM_CREATE()
ON_WM_DESTROY()
ON_WM_ERASEBKGND()
ON_WM_PAINT()
ON_WM_SIZE()
ON_WM_TIMER()
END_MESSAGE_MAP()

CBattgaugeCtrl::CBattgaugeCtrl(const HANDLE& keyboard) : m_keyboard(keyboard) {}

CBattgaugeCtrl::~CBattgaugeCtrl() { DeleteObjects(); }

void CBattgaugeCtrl::DeleteObjects() {
  for (HPEN& pen : m_pens) CGdiObjectUtil::DeleteHPEN(pen);
  for (HBRUSH& brush : m_brushes) CGdiObjectUtil::DeleteHBRUSH(brush);
  CGdiObjectUtil::DeleteHFONT(m_font);
}

int CBattgaugeCtrl::SetScheme(BYTE scheme) {
  m_scheme = scheme > 1 ? 1 : scheme;
  for (HPEN& pen : m_pens) CGdiObjectUtil::DeleteHPEN(pen);
  for (HBRUSH& brush : m_brushes) CGdiObjectUtil::DeleteHBRUSH(brush);
  for (int i = 0; i < 7; ++i) m_pens[i] = ::CreatePen(kPens[i].style, kPens[i].width, kPens[i].colour[m_scheme]);
  for (int i = 0; i < 8; ++i) m_brushes[i] = ::CreateSolidBrush(kBrushes[i][m_scheme]);
  m_inUseText = kInUseText[m_scheme];
  m_chargingText = kChargingText[m_scheme];
  Repaint();
  return 1;
}

void CBattgaugeCtrl::Repaint() {
  if (m_hWnd != nullptr) Invalidate(FALSE);
}

bool CBattgaugeCtrl::IsTimerRunning(UINT_PTR id) const { return id >= 1 && id <= 3 && m_timers[id - 1] != 0; }

void CBattgaugeCtrl::StartTimer(UINT_PTR id, UINT period) {
  if (m_hWnd == nullptr || IsTimerRunning(id)) return;
  m_timers[id - 1] = SetTimer(id, period, nullptr);
}

void CBattgaugeCtrl::StopTimer(UINT_PTR id) {
  if (!IsTimerRunning(id)) return;
  if (m_hWnd != nullptr) KillTimer(id);
  m_timers[id - 1] = 0;
}

// ---- State -----------------------------------------------------------------------------------

void CBattgaugeCtrl::UpdateBattInfo(int repaint) {
  stBatteryInfo2 info{};
  // A controller that does not answer tells nothing: the indicator keeps what it showed.
  if (!m_keyboard.GetBatteryState(repaint == 0, &info)) return;
  const uint16_t times[4] = {info.remainingA, info.remainingB, info.timeToFullA, info.timeToFullB};
  for (int i = 0; i < 4; ++i) {
    if (times[i] != m_time[i] || static_cast<int16_t>(times[i]) < 0) m_timesValid = 1;
    m_time[i] = times[i];
  }
  const bool present[2] = {(info.status & KBD_BATTERY_A_PRESENT) != 0, (info.status & KBD_BATTERY_B_PRESENT) != 0};
  const bool charging[2] = {(info.status & KBD_BATTERY_A_CHARGING) != 0, (info.status & KBD_BATTERY_B_CHARGING) != 0};
  for (int b = 0; b < 2; ++b) {
    m_presence[b] = present[b];
    if (!present[b]) m_fillFlag[b] = m_outlineFlag[b] = 0;
    if (charging[b] && !m_charging[b]) m_timesValid = 0;
    m_charging[b] = charging[b];
    if (charging[b]) {
      m_outlineFlag[b] = 0;
      m_plugFlag = 0;
    }
  }
  m_charge[0] = info.chargeA;
  m_charge[1] = info.chargeB;
  ePowerSource source = m_source;
  if (info.status & KBD_RUNNING_ON_EXTERNAL) {
    source = ePowerSourceExternal;
  } else {
    m_plugFlag = 0;
    if (info.status & KBD_RUNNING_ON_BATTERY_A) {
      source = ePowerSourceA;
      m_fillFlag[0] = 0;
    } else if (info.status & KBD_RUNNING_ON_BATTERY_B) {
      source = ePowerSourceB;
      m_fillFlag[1] = 0;
    }
  }
  if (source != m_source) m_timesValid = 0;
  m_source = source;

  bool someCharge = false;
  bool blink = false;
  for (int b = 0; b < 2; ++b) {
    if (!m_presence[b]) continue;
    someCharge = someCharge || m_charge[b] > kLowCharge;
    blink = blink || m_charging[b] || m_charge[b] <= kLowCharge;
  }
  if (!someCharge && m_source != ePowerSourceExternal && m_source != ePowerSourceUnknown) {
    if (!IsTimerRunning(kAlarmTimer)) {
      OnTimer(kAlarmTimer);
      StartTimer(kAlarmTimer, kAlarmPeriod);
    }
  } else {
    StopTimer(kAlarmTimer);
  }
  if (blink) StartTimer(kBlinkTimer, kBlinkPeriod);
  UpdateFillRect(ePowerSourceA);
  UpdateFillRect(ePowerSourceB);
  if (repaint) Repaint();
}

void CBattgaugeCtrl::SetPowerSource(ePowerSource source) {
  if (source != ePowerSourceA && source != ePowerSourceB && source != ePowerSourceExternal) return;
  if (source == m_source || m_hWnd == nullptr) return;
  m_source = source;
  Repaint();
}

int CBattgaugeCtrl::GetPresence(int battery) const {
  return Valid(battery) && m_hWnd != nullptr ? m_presence[battery] : 0;
}
void CBattgaugeCtrl::SetPresence(int battery, int present) {
  if (!Valid(battery) || m_hWnd == nullptr) return;
  m_presence[battery] = present;
  Repaint();
}
int CBattgaugeCtrl::GetCharging(int battery) const {
  return Valid(battery) && m_hWnd != nullptr ? m_charging[battery] : 0;
}
void CBattgaugeCtrl::SetCharging(int battery, int charging) {
  if (!Valid(battery) || m_hWnd == nullptr) return;
  m_charging[battery] = charging;
  if (charging) m_timesValid = 0;
  Repaint();
}
uint16_t CBattgaugeCtrl::GetDuration(int battery) const {
  return Valid(battery) && m_hWnd != nullptr ? m_time[battery] : 0;
}
void CBattgaugeCtrl::SetDuration(int battery, uint16_t minutes) {
  if (!Valid(battery) || m_hWnd == nullptr) return;
  m_time[battery] = minutes;
  m_charge[battery] = std::min(m_charge[battery], minutes);
  UpdateFillRect(static_cast<ePowerSource>(battery));
  Repaint();
}
uint16_t CBattgaugeCtrl::GetSecondesLevel(int battery) const {
  return Valid(battery) && m_hWnd != nullptr ? m_charge[battery] : 0;
}
void CBattgaugeCtrl::SetSecondesLevel(int battery, uint16_t charge) {
  if (!Valid(battery) || m_hWnd == nullptr) return;
  m_charge[battery] = std::min(charge, m_time[battery]);
  Repaint();
}
double CBattgaugeCtrl::GetLevel(int battery) const {
  // No remaining time is no level rather than a division by zero.
  if (!Valid(battery) || m_hWnd == nullptr || m_time[battery] == 0) return 0.0;
  return static_cast<double>(m_charge[battery]) / m_time[battery];
}
void CBattgaugeCtrl::SetLevel(int battery, double percent) {
  if (!Valid(battery) || m_hWnd == nullptr || percent < 0.0 || percent > 100.0) return;
  m_charge[battery] = static_cast<uint16_t>(m_time[battery] * percent * 0.01);
  UpdateFillRect(static_cast<ePowerSource>(battery));
  Repaint();
}

// ---- Window ----------------------------------------------------------------------------------

int CBattgaugeCtrl::OnCreate(LPCREATESTRUCT create) {
  if (CWnd::OnCreate(create) == -1) return -1;
  m_keyboard.AddClientNotification(m_hWnd);
  UpdateBattInfo(0);
  return 0;
}

void CBattgaugeCtrl::OnDestroy() {
  m_keyboard.RemoveClientNotification(m_hWnd);
  for (UINT_PTR id = 1; id <= 3; ++id) StopTimer(id);
  CWnd::OnDestroy();
}

BOOL CBattgaugeCtrl::OnEraseBkgnd(CDC*) { return TRUE; }

void CBattgaugeCtrl::OnSize(UINT type, int cx, int cy) {
  CWnd::OnSize(type, cx, cy);
  m_width = cx;
  m_height = cy;
}

void CBattgaugeCtrl::OnTimer(UINT_PTR id) {
  switch (id) {
    case kBlinkTimer:
      if (m_source != ePowerSourceUnknown) {
        m_blink = !m_blink;
        Repaint();
      }
      break;
    case kAlarmTimer:
      StartTimer(kSoundTimer, kSoundPeriod);
      break;
    case kSoundTimer:
      PlaySound(kAlarmSound, nullptr, SND_FILENAME | SND_ASYNC);
      if (++g_soundsPlayed >= kSoundsPerAlarm) {
        StopTimer(kSoundTimer);
        g_soundsPlayed = 0;
      }
      break;
    default:
      CWnd::OnTimer(id);
      break;
  }
}

LRESULT CBattgaugeCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case kBatteryChanged:
      UpdateBattInfo(1);
      break;
    case kFillFlagA:
    case kFillFlagB:
      m_fillFlag[message - kFillFlagA] = 1;
      Repaint();
      break;
    case kOutlineFlagA:
    case kOutlineFlagB:
      m_outlineFlag[message - kOutlineFlagA] = 1;
      Repaint();
      break;
    case kPlugFlag1:
    case kPlugFlag2:
      m_plugFlag = 1;
      Repaint();
      break;
    case WM_SETFONT:
      if (wParam == 0) {
        CGdiObjectUtil::DeleteHFONT(m_font);
      } else if (::GetObject(reinterpret_cast<HFONT>(wParam), sizeof m_logFont, &m_logFont) != 0) {
        UpdateFont();
      }
      return 0;
    case WM_WINDOWPOSCHANGED:
      UpdateRects();
      break;
    default:
      break;
  }
  return CWnd::WindowProc(message, wParam, lParam);
}

// ---- Geometry and painting -------------------------------------------------------------------

void CBattgaugeCtrl::UpdateRects() {
  if (m_hWnd == nullptr) return;
  GetClientRect(&m_client);
  const int L = m_client.left, T = m_client.top, R = m_client.right, B = m_client.bottom;
  const int w = R - L - 2;
  const int h = B - T;
  const int a = static_cast<int>(w * 0.1);
  const int g = static_cast<int>((h - 2) * 0.5 - h * 0.005);
  const int x = static_cast<int>((R - a) * 0.72);
  m_body[0] = CRect(L + 14, T + 2, x, T + g);
  m_body[1] = CRect(L + 14, B - g, x, B - 2);
  for (int b = 0; b < 2; ++b) {
    const int t = static_cast<int>(m_body[b].Height() * 0.7);
    const int top = static_cast<int>(m_body[b].top + m_body[b].Height() * 0.5 - t * 0.5);
    m_terminal[b] = CRect(x, top, x + a, top + t);
    m_label[b] = CRect(L, m_body[b].top, L + 14, m_body[b].bottom);
  }
  m_plug = CRect(m_terminal[0].right + 3, T + 3, R, B - 3);
  UpdateFillRect(ePowerSourceA);
  UpdateFillRect(ePowerSourceB);
  UpdateFont();
}

void CBattgaugeCtrl::UpdateFillRect(ePowerSource battery) {
  if (!Valid(battery)) return;
  const CRect& body = m_body[battery];
  m_fill[battery] = CRect(m_client.left + 16, body.top + 2,
                          m_client.left + 16 + static_cast<int>(m_charge[battery] * 0.01 * (body.Width() - 4)),
                          body.bottom - 2);
}

void CBattgaugeCtrl::UpdateFont() {
  if (m_logFont.lfFaceName[0] == 0 && m_logFont.lfHeight == 0) return;
  CGdiObjectUtil::DeleteHFONT(m_font);
  LOGFONT font = m_logFont;
  font.lfHeight = std::abs(static_cast<int>(m_body[0].Height() * 0.8));
  m_font = ::CreateFontIndirect(&font);
  Repaint();
}

void CBattgaugeCtrl::OnPaint() {
  CPaintDC paint(this);
  CRect client;
  GetClientRect(&client);
  CDC memory;
  memory.CreateCompatibleDC(&paint);
  CBitmap bitmap;
  bitmap.CreateCompatibleBitmap(&paint, std::max(1, client.Width()), std::max(1, client.Height()));
  CBitmap* oldBitmap = memory.SelectObject(&bitmap);
  HDC dc = memory.GetSafeHdc();
  if (m_brushes[kBackground] != nullptr) ::FillRect(dc, &client, m_brushes[kBackground]);
  HGDIOBJ oldFont = m_font != nullptr ? ::SelectObject(dc, m_font) : nullptr;
  ::SetBkMode(dc, TRANSPARENT);
  ::SetTextColor(dc, m_inUseText);
  const char16_t* names[2] = {u"A", u"B"};
  for (int b = 0; b < 2; ++b) {
    CRect label = m_label[b];
    ::DrawText(dc, names[b], 1, &label, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  }
  DrawPowerSources(&memory);
  if (oldFont != nullptr) ::SelectObject(dc, oldFont);
  paint.BitBlt(0, 0, client.Width(), client.Height(), &memory, 0, 0, SRCCOPY);
  memory.SelectObject(oldBitmap);
}

void CBattgaugeCtrl::DrawBattery(CDC* memory, int b) {
  HDC dc = memory->GetSafeHdc();
  auto shape = [&](HPEN pen, HBRUSH brush) {
    HGDIOBJ oldPen = ::SelectObject(dc, pen);
    HGDIOBJ oldBrush = ::SelectObject(dc, brush);
    ::Rectangle(dc, m_body[b].left, m_body[b].top, m_body[b].right, m_body[b].bottom);
    ::Rectangle(dc, m_terminal[b].left, m_terminal[b].top, m_terminal[b].right, m_terminal[b].bottom);
    ::SelectObject(dc, oldBrush);
    ::SelectObject(dc, oldPen);
  };
  auto text = [&](uint16_t minutes, COLORREF colour) {
    if (!m_timesValid) return;
    ::SetTextColor(dc, colour);
    const CString t = Duration(minutes);
    CRect body = m_body[b];
    ::DrawText(dc, t, t.GetLength(), &body, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  };
  const bool low = m_charge[b] < kLowCharge && m_blink;
  if (!m_presence[b]) {
    shape(m_pens[3], m_brushes[kBackground]);
    return;
  }
  if (m_source == b) {
    shape(low ? m_pens[4] : m_outlineFlag[b] ? m_pens[6] : m_pens[1], m_brushes[kBodyInUse]);
    ::FillRect(dc, &m_fill[b], m_brushes[kFillInUse]);
    text(m_time[b], m_inUseText);
    return;
  }
  if (m_charging[b]) {
    shape(m_blink ? m_pens[5] : m_pens[2], m_brushes[kBodyOther]);
    ::FillRect(dc, &m_fill[b], m_brushes[m_fillFlag[b] ? kFillFlagged : kFillOther]);
    text(m_time[2 + b], m_chargingText);
    return;
  }
  shape(low ? m_pens[4] : m_outlineFlag[b] ? m_pens[6] : m_pens[2], m_brushes[kBodyOther]);
  ::FillRect(dc, &m_fill[b], m_brushes[m_fillFlag[b] ? kFillFlagged : kFillOther]);
}

void CBattgaugeCtrl::DrawPowerSources(CDC* memory) {
  HDC dc = memory->GetSafeHdc();
  if (m_source == ePowerSourceExternal) {
    const int pw = m_plug.Width();
    const int ph = m_plug.Height();
    const POINT points[7] = {
        {m_plug.left + static_cast<int>(0.4 * pw), m_plug.top + 1},
        {m_plug.left + pw - 2, m_plug.top + 1},
        {m_plug.left + static_cast<int>(0.375 * pw), m_plug.top + static_cast<int>(0.41 * ph)},
        {m_plug.left + pw - 2, m_plug.top + static_cast<int>(0.31 * ph)},
        {m_plug.left + static_cast<int>(0.2 * pw), m_plug.top + ph},
        {m_plug.left + static_cast<int>(0.55 * pw), m_plug.top + static_cast<int>(0.46 * ph)},
        {m_plug.left + 1, m_plug.top + static_cast<int>(0.55 * ph)},
    };
    HGDIOBJ oldPen = ::SelectObject(dc, m_pens[0]);
    HGDIOBJ oldBrush = ::SelectObject(dc, m_brushes[m_plugFlag ? kPlugFlagged : kPlug]);
    ::Polygon(dc, points, 7);
    ::SelectObject(dc, oldBrush);
    ::SelectObject(dc, oldPen);
  }
  DrawBattery(memory, 0);
  DrawBattery(memory, 1);
}
