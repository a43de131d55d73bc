/*
 * Runs the instrument's view: it builds the menu, parameter and reading controls, the scan
 * display, the timers and the keyboard links, and takes them down again. SetInstrumentContainer
 * has to come before Init, which takes the heartbeat and the inspection file from the container.
 * Init makes fonts, then controls, then timers, then the scan display, and Uninit releases them
 * while the window still exists. Failures go through ReportProblem; interrupt errors reach it by a
 * static callback and a static pointer to the view last attached.
 */
#include "Application/MainApp/View/Menuframe/CVQDViewClass.h"

#include <cstdio>

#include "Application/Acqengine/CAcquisition.h"
#include "Application/Control/Battgauge/CBattgaugeCtrl.h"
#include "Application/Control/Pageviewer/CPageviewerControl.h"
#include "Application/Control/Pageviewer/CPageviewerDlg.h"
#include "Application/Control/Widgetkit/CColorButton.h"
#include "Application/Foundation/Basekit/CWindowsRegistry.h"
#include "Application/Foundation/Dialogkit/CHeartbeatInterface.h"
#include "Application/Foundation/Dialogkit/CMessagesWrapper.h"
#include "Application/Instrument/CInstrumentContainer.h"
#include "Application/MainApp/App/Appframe/CVQDAppClass.h"
#include "Application/MainApp/View/Menuframe/CStorageInformation.h"
#include "Application/MainApp/View/Menuframe/MenuframeResources.h"
#include "Application/Plotcore/GViewScans.h"
#include "Platform/Kernel/FileMapping.h"
#include "Platform/Mfc.h"
#include "System/Boardaccess/ModuleIdentification.h"
#include "System/Boardservices/CSystemInfo.h"

namespace {

const WCHAR* const kSource = u"Application\\MainApp\\View\\Menuframe\\View";
// The platform type of the instrument with the touch screen.
constexpr uint8_t kTouchScreenPlatform = 3;

// The indicators' icons of this library, in the order of their states; zero ends a list.
const UINT kLockIcons[] = {8, 9, 0};
const UINT kSynchroIcons[] = {6, 7, 0};
// The position in the list selects the state, not the icon number, which is why the numbers do not
// rise steadily: index 0 is icon 19 and index 10 is icon 18.
const UINT kTemperatureIcons[] = {19, 21, 23, 25, 27, 29, 31, 33, 35, 37, 18, 20, 22, 24, 26, 28, 30, 32, 34, 36, 38, 0};

// Edges in pixels within the view's client area. Right and bottom lie just outside the control, so
// kMenuPlace is 107 wide and 217 - 143 = 74 high.
struct SPlace {
  int left, top, right, bottom;
};
constexpr SPlace kMenuPlace{0, 143, 107, 217};
// A column of five boxes, each 76 high, that starts two pixels below the menu and ends at 599,
// level with the parameter row.
constexpr SPlace kSubMenuPlaces[5] = {{0, 219, 107, 295}, {0, 295, 107, 371}, {0, 371, 107, 447},
                                      {0, 447, 107, 523}, {0, 523, 107, 599}};
constexpr SPlace kParamPlaces[6] = {{109, 523, 224, 599}, {224, 523, 339, 599}, {339, 523, 454, 599},
                                    {454, 523, 569, 599}, {569, 523, 684, 599}, {684, 523, 799, 599}};
// These lie over the top 24 pixels of the parameter row: the first spans parameters 0 and 1 (109
// to 339), the second parameters 2 and 3 (339 to 569). The step controls are therefore created
// hidden.
constexpr SPlace kStepPlaces[2] = {{109, 523, 339, 547}, {339, 523, 569, 547}};
// The index is the reading's number, not its order on screen. Readings 8, 9 and 10 sit directly
// below 1, 2 and 3 in the same columns, and 11 to 13 stack in the left column above the menu.
constexpr SPlace kReadingPlaces[14] = {
    {109, 0, 282, 40},  {282, 0, 454, 20},   {454, 0, 627, 20},   {627, 0, 799, 20},   {109, 40, 282, 79},
    {282, 40, 454, 79}, {454, 40, 627, 79},  {627, 40, 799, 79},  {282, 20, 454, 40},  {454, 20, 627, 40},
    {627, 20, 799, 40}, {0, 81, 107, 101},   {0, 101, 107, 121},  {0, 121, 107, 141}};

// Accepts a null pointer or a control without a window, so callers need not test for the optional
// battery gauge and help button.
void Place(CWnd* window, const SPlace& place) {
  if (window && window->m_hWnd) window->MoveWindow(place.left, place.top, place.right - place.left, place.bottom - place.top, TRUE);
}

}  // namespace

IMPLEMENT_DYNAMIC(CVQDViewClass, CView)

CVQDViewClass* CVQDViewClass::s_interruptReportView = nullptr;

CVQDViewClass::CVQDViewClass() {
  // Null if the running application is of another class; the methods that use m_app test for that.
  m_app = dynamic_cast<CVQDAppClass*>(AfxGetApp());
  // Windows gives every program that registers the same string the same message number, but the
  // number can differ from one session to the next. Hence the numbers are kept in members, and the
  // strings must match the sender's exactly.
  m_vncScreenShot = ::RegisterWindowMessage(u"VNC REQUEST TESSIVOR SCREEN SHOT");
  m_vncTermination = ::RegisterWindowMessage(u"VNC TERMINATION");
  m_vncActivation = ::RegisterWindowMessage(u"VNC ACTIVATION");
  try {
    CWindowsRegistry registry;
    m_scheme = static_cast<unsigned char>(registry.Read(HKEY_LOCAL_MACHINE, kSystemKey, u"SchemeIndex", DWORD{0}));
    // The icons are resources of this library, so they are loaded with its own instance handle and
    // not the program's.
    HINSTANCE own = AfxGetStaticModuleState()->m_hCurrentInstanceHandle;
    m_indicators[0].Init(own, kLockIcons, 0, BackgroundColour());
    m_indicators[1].Init(own, kSynchroIcons, 1, BackgroundColour());
    m_indicators[2].Init(own, kTemperatureIcons, 3, BackgroundColour());
  } catch (CException* exception) {
    ReportProblem(kSource, __LINE__, u"The view's display settings could not be read.");
    // An MFC exception caught by pointer belongs to the handler and has to be released with
    // Delete.
    exception->Delete();
  }
  using Callback = TCallbackFunction1P<CListSelectionEventArg>;
  // Each callback is bound to this view, so none may be called once the view is destroyed. The
  // slots run in the order selected alarm, group A, its condition, operator, group B, its
  // condition.
  m_alarmCallbacks[0] = std::make_unique<Callback>(this, &CVQDViewClass::OnAlarmSelectedAlarmSelectionChange);
  m_alarmCallbacks[1] = std::make_unique<Callback>(this, &CVQDViewClass::OnAlarmGroupASelectionChange);
  m_alarmCallbacks[2] = std::make_unique<Callback>(this, &CVQDViewClass::OnAlarmGroupAConditionSelectionChange);
  m_alarmCallbacks[3] = std::make_unique<Callback>(this, &CVQDViewClass::OnAlarmOperatorSelectionChange);
  m_alarmCallbacks[4] = std::make_unique<Callback>(this, &CVQDViewClass::OnAlarmGroupBSelectionChange);
  m_alarmCallbacks[5] = std::make_unique<Callback>(this, &CVQDViewClass::OnAlarmGroupBConditionSelectionChange);
}

CVQDViewClass::~CVQDViewClass() {
  DeActivateVNC();
  // Cleared only if it still names this view; another view may have attached since and must go on
  // receiving interrupt errors.
  if (s_interruptReportView == this) s_interruptReportView = nullptr;
  for (int i = 2; i >= 0; --i) m_indicators[i].Uninit();
  m_app = nullptr;
}

BOOL CVQDViewClass::PreCreateWindow(CREATESTRUCT& cs) {
  if (!CView::PreCreateWindow(cs)) return FALSE;
  cs.style &= ~static_cast<LONG>(WS_BORDER);
  // Without CS_DBLCLKS the window would receive no double-click messages, and the two redraw
  // styles repaint it whole when its size changes. The class is set after the base call so that it
  // replaces whatever the base chose.
  cs.lpszClass = AfxRegisterWndClass(CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS, nullptr,
                                     reinterpret_cast<HBRUSH>(static_cast<LONG_PTR>(0x40000006)), nullptr);
  return TRUE;
}

BOOL CVQDViewClass::Create(LPCTSTR className, LPCTSTR windowName, DWORD style, const RECT& rect, CWnd* parent,
                           UINT id, void* context) {
  // The result is held back until the thread settings are made. On Windows CE a lower number means
  // a higher priority, so 200 ranks above a normal thread's 251; the quantum is in milliseconds.
  const BOOL created = CView::Create(className, windowName, style, rect, parent, id, context);
  // The user-interface thread outranks the workers that feed it.
  ::CeSetThreadPriority(::GetCurrentThread(), 200);
  ::CeSetThreadQuantum(::GetCurrentThread(), 100);
  return created;
}

CAcquisition* CVQDViewClass::GetAcquisition() const { return m_app ? m_app->GetAcquisition() : nullptr; }

const IHXTIFF50Ptr& CVQDViewClass::GetInspectionFile() const {
  // The method returns a reference, so the null answer needs an object that outlives the call; a
  // local one would leave the caller with a dangling reference.
  static const IHXTIFF50Ptr none;
  return m_instrument ? m_instrument->GetInspectionFile() : none;
}

CReadingControl* CVQDViewClass::GetReading(EReadingControl reading) const {
  // An index outside the table gives null, so callers have to test the result.
  return reading >= 0 && reading < kReadings ? m_readings[reading] : nullptr;
}

CString CVQDViewClass::GetString(const unsigned int& id) { return menuframe::LoadMenuframeString(id); }

void CVQDViewClass::LoadBitmapsToButton(const unsigned long& id, CColorButton& button) {
  // Bitmap drawing is switched on only after the load succeeds.
  if (menuframe::LoadMenuframeBitmaps(static_cast<UINT>(id), button)) button.EnableBitmap(TRUE);
}

CFrontalKeyboard* CVQDViewClass::Keyboard() const { return m_app ? m_app->FrontalKeyboard() : nullptr; }

void CVQDViewClass::ReportProblem(const WCHAR* source, unsigned long line, const CString& text) {
  CString entry;
  entry.Format(u"%s(%lu): %s\n", source, line, static_cast<LPCTSTR>(text));
  ::OutputDebugString(entry);
  // The PC that drives the instrument gets the failure in its reply; no one is there to close a box.
  if (m_remoteControl) return;
  // Reached only when the instrument is not under remote control; the debug line above is written
  // in both cases.
  Wrapper()->Dialogkit(text, eMT_OK);
}

void CVQDViewClass::ReportComError(const WCHAR* source, unsigned long line, const _com_error& error) {
  CString text(static_cast<LPCTSTR>(error.Description()));
  // An error without a description is shown by its code: E_POINTER becomes "Application error.
  // Code: 80004003".
  if (text.IsEmpty()) text.Format(u"Application error.  Code: %08x", static_cast<unsigned>(error.Error()));
  ReportProblem(source, line, text);
}

void CVQDViewClass::ReportUnavailableCommand(const WCHAR* name) {
  CString text;
  text.Format(u"%s is not available on this instrument.", name);
  ReportProblem(kSource, __LINE__, text);
}

void CVQDViewClass::StopRefreshEvents() {
  if (!m_instrument) return;
  // The handler given to Register is not kept, so the registration is named here by a new one with
  // the same view and method. Both must stay identical to those in SetInstrumentContainer.
  m_instrument->GetRefreshGUIEventHandler().Unregister(
      new TMemberEventHandler<CVQDViewClass, unsigned int, long>(this, &CVQDViewClass::UpdateParamCallback));
}

void CVQDViewClass::SetInstrumentContainer(CInstrumentContainer* container) {
  // The container outlives the view: it must not call a view that is gone.
  if (container != m_instrument) StopRefreshEvents();
  m_instrument = container;
  // The alarm and output pointers were obtained from the container, so they are dropped together
  // with it.
  if (!container) {
    m_alarm = nullptr;
    m_alarmOutput = nullptr;
    m_analogOutput = nullptr;
    return;
  }
  m_alarm = container->GetAlarm();
  m_alarmOutput = container->GetAlarmOutput();
  m_analogOutput = container->GetAnalogOutput();
  // The interrupt callback is a plain function without an object, so it finds the view through
  // this pointer. It is set before the callback is handed over, so that an error arriving at once
  // already has a view to go to.
  s_interruptReportView = this;
  container->SetInterruptErrorCallback(&CVQDViewClass::ReportInterruptError);
  container->GetRefreshGUIEventHandler().Register(
      new TMemberEventHandler<CVQDViewClass, unsigned int, long>(this, &CVQDViewClass::UpdateParamCallback));
}

void CVQDViewClass::InitializeGUI() {
  InitMenuID();
  // Read after InitMenuID, as the start menu is the first entry of the list; an empty list gives
  // eMenu_None.
  m_menu = m_menuList.empty() ? eMenu_None : m_menuList.front();
  InitDisplayedStorageDevice();
  InitializeUserKeyListMembers();
}

void CVQDViewClass::MakeFonts() {
  // Zeroed first, so that without a device context or current font the height stays 0, which
  // Windows takes as its default height.
  LOGFONT model{};
  if (CDC* dc = GetDC()) {
    HGDIOBJ current = ::GetCurrentObject(dc->GetSafeHdc(), OBJ_FONT);
    if (current) ::GetObject(current, sizeof model, &model);
    ReleaseDC(dc);
  }
  // Six characters: the five letters and the terminating zero.
  std::char_traits<char16_t>::copy(model.lfFaceName, u"Arial", 6);
  model.lfWeight = 700;
  // The cast drops the fraction: a height of -13 becomes -16.25 and then -16, and the large font
  // below gets three times that, -48.
  model.lfHeight = static_cast<LONG>(model.lfHeight * 1.25);
  // The small and normal fonts come from the same model and have the same size, but they are
  // separate objects, and Uninit deletes each.
  m_smallFont = new CFont;
  m_smallFont->CreateFontIndirect(&model);
  m_normalFont = new CFont;
  m_normalFont->CreateFontIndirect(&model);
  model.lfHeight *= 3;
  m_largeFont = new CFont;
  m_largeFont->CreateFontIndirect(&model);
}

// The order of the steps matters. The controls must exist before they are placed and configured,
// the fonts before InitControl hands them out, and the heartbeat interface before its timer is
// set. Uninit is the counterpart and has to run before the window is destroyed.
void CVQDViewClass::Init() {
  InitializeGUI();
  // Nothing refreshes while the view is half built; the guards resume both on every way out.
  CParamUpdateSuspension params(*this);
  CReadingsSuspension readings(*this);
  RECT maximum = kScanRect;
  ::InflateRect(&maximum, 5, 5);
  if (!m_viewports.InitMaximumRectangle(maximum)) ReportProblem(kSource, __LINE__, u"The display area could not be reserved.");
  // RegisterToHeartBeat does nothing while this is null, so it is set well before that call.
  m_boundDocument = m_document;
  MakeFonts();
  InitControlPointers();
  MoveControls();
  InitControl();
  for (CVQDControl* control : m_subMenus) control->SetEasyViewPos(eEasyViewPos_Right);
  // The font follows the height of the box: large for the readings 39 or 40 pixels high, normal
  // for 1 to 3, small for those from 8 on.
  for (int i : {0, 4, 5, 6, 7}) m_readings[i]->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(m_largeFont->GetSafeHandle()), TRUE);
  for (int i : {1, 2, 3}) m_readings[i]->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(m_normalFont->GetSafeHandle()), TRUE);
  for (int i = 8; i < kReadings; ++i)
    m_readings[i]->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(m_smallFont->GetSafeHandle()), TRUE);
  for (int i : {0, 4, 5, 6, 7}) m_readings[i]->UseOneLineStyle(false);
  // Uninit removes these rules by their first unit, so a unit added here has to be added to the
  // list there as well.
  for (int i = 4; i <= 7; ++i) {
    m_readings[i]->AddConversionRule(u"mm", u"m", 1000.0, 0, 1000.0, u"%.3f");
    m_readings[i]->AddConversionRule(u"in", u"in", 100.0, 0, 1.0, u"%.2f");
    m_readings[i]->AddConversionRule(u"us", u"ms", 1000.0, 0, 1000.0, u"%.3f");
  }
  for (int i = 8; i < kReadings; ++i) {
    m_readings[i]->SetReadingsAlign(eREADINGS_Align_Left);
    m_readings[i]->SetUseMainBackGround(true);
  }
  m_readings[8]->SetTextColor(m_scheme == 0 ? 0x00FF00 : 0x0FCB1C);
  for (int i = 11; i < kReadings; ++i) m_readings[i]->ShowWindow(SW_HIDE);
  m_readings[2]->UpdateTime();
  // F2 to F6 on the submenus, F7 to F12 on the parameters.
  for (unsigned int i = 0; i < 11; ++i) {
    // 0x71 is the code of F2. With i = 5 the key is 0x76, F7, on m_params[0]; with i = 10 it is
    // 0x7B, F12, on m_params[5].
    const unsigned int key = 0x71 + i;
    CVQDControl* control = i < 5 ? m_subMenus[i] : m_params[i - 5];
    control->InitVirtualKey(&key, 1);
  }
  InitHeartbeatInterface();
  RegisterToHeartBeat();
  // SetTimer returns zero on failure, so the stored value tells Uninit which timers there are to
  // stop.
  m_timers[kTimerReadings] = SetTimer(kTimerReadings, kReadingsPeriod, nullptr);
  m_timers[kTimerClock] = SetTimer(kTimerClock, kMinutePeriod, nullptr);
  m_timers[kTimerHeat] = SetTimer(kTimerHeat, kMinutePeriod, nullptr);
  if (m_heartbeat) {
    unsigned long delay = 0;
    // The interval comes from the heartbeat interface itself, which is why this timer exists only
    // when there is one.
    m_heartbeat->GetMaximumDelay(delay);
    m_timers[kTimerHeartbeat] = SetTimer(kTimerHeartbeat, delay, nullptr);
  }
  if (m_scans) {
    // Both message switches are remembered, turned off while the display is created, and then put
    // back as they were, so the display sends no such messages to a view that is not finished.
    const bool owner = m_scans->IsOutMessagesActive(), ruler = m_scans->IsOutRulerMessagesActive();
    m_scans->ActivateOutMessages(false);
    m_scans->ActivateOutRulerMessages(false);
    if (m_scans->Create(kScanRect, this, kScanContainerId, CGWndObject::eDeviceContextWindow, &m_viewports) < 0)
      ReportProblem(kSource, __LINE__, u"The scan display could not be created.");
    CreateDefaultGDIComponent();
    m_scans->ActivateOutMessages(owner);
    m_scans->ActivateOutRulerMessages(ruler);
    // Borrowed from the scan display; Uninit clears it before that window is destroyed.
    m_zoomManager = m_scans->GetZoomManagerPtr();
  }
  for (unsigned char& increment : m_zoomIncrements) increment = 1;
  InitScanInfosFromZoomManager();
  m_zoomTypeNames.clear();
  // The position in this list is what counts, and the ids are not continuous: index 5 is string
  // 313, index 6 is string 318.
  for (UINT id : {308u, 309u, 310u, 311u, 312u, 313u, 318u}) m_zoomTypeNames.push_back(GetString(id));
  CWindowsRegistry registry;
  // Only the value 1 selects inches; any other value means metric.
  m_inch = registry.Read(HKEY_LOCAL_MACHINE, kSystemKey, u"Unit", DWORD{0}) == 1;
  ChangeDistanceConverter(m_inch, m_distanceFactor);
  // Both axes start with the same distance factor, so this has to follow the call that takes
  // m_distanceFactor.
  m_scanAxisFactor = m_indexAxisFactor = m_distanceFactor;
  if (m_scans && m_scans->SetImperial(m_inch, m_distanceFactor) < 0)
    ReportProblem(kSource, __LINE__, u"The scan display could not take the distance unit.");
  // Done once the controls and the scan display exist, since SetColorScheme passes over missing
  // ones. The second argument keeps it from writing back the setting that was just read.
  SetColorScheme(m_scheme, true);
  m_readings[2]->UpdateTime();
  // A null document root is the setup's own failure: it leaves Init as a COM error.
  IHXTIFF50Ptr file = GetInspectionFile();
  if (!file) _com_issue_error(E_POINTER);
  file->GetTessivorPointerValue()->SetAutoDetectProbe(FALSE);
  if (CFrontalKeyboard* keyboard = Keyboard()) {
    // Uninit withdraws this with the same window handle, which must therefore still be valid then.
    keyboard->AddClientNotification(m_hWnd);
    keyboard->SetAutomaticShutdown(false);
    keyboard->IgnoreShutdownRequest(false);
  }
  // The mode does not change here; the call passes the current one on to the application.
  ChangeMouseMode(m_mouseMode);
  FactoryMaximumTemperatureRaw();
  ResetEncoders();
  UpdateReadingSoftwareVersion();
  // Evaluation stops at the first step that fails, so the later ones are then not tried and a
  // single message covers all three.
  if (!DefaultInitializeHXTIFFAlarmQuantity(file) || !DefaultInitializeHXTIFFAlarmOutputQuantity(file) ||
      !DefaultInitializeHXTIFFAnalogOutputQuantity(file))
    ReportProblem(kSource, __LINE__, u"The setup could not take the instrument's alarms and outputs.");
  CheckForHighTemperature();
  CreateOutputSoundList();
}

void CVQDViewClass::Uninit() {
  DeleteOutputSoundList();
  m_zoomTypeNames.clear();
  UninitScanInfosFromZoomManager();
  m_zoomManager = nullptr;
  if (m_scans) {
    // Silenced before anything is taken apart, so that destroying the display sends no messages to
    // the view.
    m_scans->ActivateOutMessages(false);
    m_scans->ActivateOutRulerMessages(false);
    DeleteDefaultGDIComponent();
    if (m_scans->m_hWnd) m_scans->DestroyWindow();
  }
  if (m_heartbeat && m_timers[kTimerHeartbeat]) KillTimer(kTimerHeartbeat);
  for (UINT_PTR id : {kTimerHeat, kTimerClock, kTimerReadings}) {
    if (m_timers[id]) KillTimer(id);
    m_timers[id] = 0;
  }
  m_timers[kTimerHeartbeat] = 0;
  // Never resumed: a timer message still queued finds nothing to do.
  ++m_timerSuspend;
  // The container itself stays attached; only its refresh calls to this view end here.
  StopRefreshEvents();
  // Needs the heartbeat pointer, so that is cleared only afterwards.
  UnregisterToHeartBeat();
  m_heartbeat = nullptr;
  if (CFrontalKeyboard* keyboard = Keyboard()) keyboard->RemoveClientNotification(m_hWnd);
  for (CVQDControl* control : m_params)
    if (control) control->UninitVirtualKey();
  for (CVQDControl* control : m_subMenus)
    if (control) control->UninitVirtualKey();
  for (int i = 4; i <= 7; ++i) {
    if (!m_readings[i]) continue;
    for (const char16_t* unit : {u"mm", u"in", u"us"}) m_readings[i]->RemoveConversionRule(unit);
  }
  for (CReadingControl* reading : m_readings)
    if (reading && reading->m_hWnd) reading->SendMessage(WM_SETFONT, 0, FALSE);
  // A window does not own the font set by WM_SETFONT. The controls therefore let go of the fonts
  // first, are destroyed next, and only then are the fonts deleted.
  UninitControl();
  UninitControlPointers();
  delete m_normalFont;
  delete m_largeFont;
  delete m_smallFont;
  m_normalFont = m_largeFont = m_smallFont = nullptr;
  m_boundDocument = nullptr;
  // Comes last because the scan display was created with a pointer to m_viewports and must be gone
  // by now.
  m_viewports.UninitMaximumRectangle();
}

CVQDControl* CVQDViewClass::MakeSmartControl(UINT id) {
  // The control receives the addresses of the help and mouse modes, so a later change to either
  // member reaches it without a call. The view must outlive the control.
  auto* control = new CVQDControl(&m_helpMode, &m_mouseMode);
  control->SetKeyboardStrings(m_keypad);
  control->SetToggleStrings(&m_on, &m_off);
  // The one-pixel rectangle is a placeholder until MoveControls gives the real position.
  control->Create(nullptr, u"", WS_CHILD | WS_VISIBLE, RECT{0, 0, 1, 1}, this, id);
  return control;
}

void CVQDViewClass::InitControlPointers() {
  // The texts are loaded before any control is made, since MakeSmartControl hands them out. The
  // keypad takes the 13 strings 322 to 334.
  m_on = GetString(320);
  m_off = GetString(321);
  for (UINT i = 0; i < 13; ++i) m_keypad[i] = GetString(322 + i);
  Wrapper()->SetKeyboardStrings(m_keypad);
  // Here and below, a control that already exists is kept, so a repeated call makes only what is
  // absent.
  if (!m_menuControl) m_menuControl = MakeSmartControl(kMenuId);
  for (int i = 0; i < kSubMenus; ++i)
    if (!m_subMenus[i]) m_subMenus[i] = MakeSmartControl(kFirstSubMenuId + i);
  for (int i = 0; i < kParams; ++i)
    if (!m_params[i]) m_params[i] = MakeSmartControl(kFirstParamId + i);
  for (int i = 0; i < 2; ++i) {
    if (m_steps[i]) continue;
    m_steps[i] = MakeSmartControl(kFirstStepId + i);
    m_steps[i]->EnableWindow(FALSE);
    m_steps[i]->ShowWindow(SW_HIDE);
  }
  for (int i = 0; i < kReadings; ++i) {
    if (m_readings[i]) continue;
    m_readings[i] = new CReadingControl;
    m_readings[i]->Create(RECT{0, 0, 1, 1}, this, i);
  }
  if (IsBatterySupported() && !m_batteryGauge) {
    CFrontalKeyboard* keyboard = Keyboard();
    // Without a keyboard object the gauge is still created, but with the invalid handle value.
    m_batteryGauge = new CBattgaugeCtrl(keyboard ? keyboard->GetKeyboardHandle() : INVALID_HANDLE_VALUE);
    m_batteryGauge->Create(nullptr, u"", WS_CHILD | WS_VISIBLE, RECT{0, 0, 1, 1}, this, kBatteryGaugeId);
  }
  // The button on the screen stands in for a help key, so it is made only when the keyboard
  // reports none.
  if (!IsHardHelpButtonPresent() && !m_helpButton) {
    m_helpButton = new CColorButton;
    LoadBitmapsToButton(kHelpBitmapId, *m_helpButton);
    m_helpButton->Create(u"", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(0, 0, 1, 1), this, kHelpButtonId);
  }
}

void CVQDViewClass::MoveControls() {
  Place(m_batteryGauge, SPlace{0, 0, 90, 38});
  Place(m_helpButton, SPlace{0, 0, 107, 36});
  for (int i = 0; i < kReadings; ++i) Place(m_readings[i], kReadingPlaces[i]);
  Place(m_menuControl, kMenuPlace);
  for (int i = 0; i < kSubMenus; ++i) Place(m_subMenus[i], kSubMenuPlaces[i]);
  for (int i = 0; i < kParams; ++i) Place(m_params[i], kParamPlaces[i]);
  for (int i = 0; i < 2; ++i) Place(m_steps[i], kStepPlaces[i]);
}

// The menu, submenu, parameter and step controls are used without a test, so InitControlPointers
// must have run. Only the gauge and the help button may be absent.
void CVQDViewClass::InitControl() {
  m_menuControl->SetFont(m_normalFont);
  SetMenuControl(m_menuControl);
  m_menuControl->SetListPosition(4);
  m_menuControl->SetListOffset(2);
  for (CVQDControl* control : m_subMenus) {
    control->SetFont(m_normalFont);
    control->SetControl(u"Radio,6", VQD_NO_HELP_ID);
  }
  for (CVQDControl* control : m_params) {
    control->SetFont(m_normalFont);
    control->SetControl(u"Param,3", VQD_NO_HELP_ID);
  }
  for (int i = 0; i < 2; ++i) {
    m_steps[i]->SetFont(m_normalFont);
    m_steps[i]->SetControl(u"Step,3", VQD_NO_HELP_ID);
    m_steps[i]->SetHorizontalAlignText(i);
  }
  if (m_batteryGauge) m_batteryGauge->SetFont(m_normalFont);
  if (m_helpButton) m_helpButton->SetFont(m_normalFont);
}

// Tests each pointer and window, so it also works when only some of the controls were made.
void CVQDViewClass::UninitControl() {
  if (m_batteryGauge && m_batteryGauge->m_hWnd) m_batteryGauge->SendMessage(WM_SETFONT, 0, FALSE);
  for (CVQDControl* control : m_params)
    if (control && control->m_hWnd) control->SendMessage(WM_SETFONT, 0, FALSE);
  for (CVQDControl* control : m_subMenus)
    if (control && control->m_hWnd) control->SendMessage(WM_SETFONT, 0, FALSE);
  for (CVQDControl* control : m_steps)
    if (control && control->m_hWnd) control->SendMessage(WM_SETFONT, 0, FALSE);
  if (m_menuControl && m_menuControl->m_hWnd) m_menuControl->SendMessage(WM_SETFONT, 0, FALSE);
}

void CVQDViewClass::UninitControlPointers() {
  // Takes the pointer by reference so that the member itself becomes null. The window is destroyed
  // before the delete because, once the destructor reaches CWnd, the derived part that would
  // handle its last messages is already gone.
  auto drop = [](auto*& window) {
    if (!window) return;
    if (window->m_hWnd) window->DestroyWindow();
    delete window;
    window = nullptr;
  };
  drop(m_helpButton);
  drop(m_batteryGauge);
  drop(m_pageviewer);
  delete m_loadHtml;
  m_loadHtml = nullptr;
  m_pageStack.clear();
  m_helpMode = 0;
  for (CReadingControl*& reading : m_readings) drop(reading);
  auto dropSmart = [&](CVQDControl*& control) {
    if (!control) return;
    if (control->m_hWnd) control->DestroyWindow();
    // The control holds pointers to texts that are members of this view, so they are withdrawn
    // before it is deleted.
    control->SetKeyboardStrings(nullptr);
    control->SetToggleStrings(nullptr, nullptr);
    delete control;
    control = nullptr;
  };
  dropSmart(m_steps[1]);
  dropSmart(m_steps[0]);
  dropSmart(m_menuControl);
  for (CVQDControl*& control : m_subMenus) dropSmart(control);
  for (CVQDControl*& control : m_params) dropSmart(control);
  // The wrapper was given the view's keypad texts in InitControlPointers and must not keep them
  // once the view goes.
  Wrapper()->SetKeyboardStrings(nullptr);
}

void CVQDViewClass::SetHeartbeatThreadStatus(unsigned long status) {
  if (m_heartbeat) m_heartbeat->SetThreadStatus(m_statusId, static_cast<CStatus::eStatus>(status));
}

void CVQDViewClass::InitHeartbeatInterface() { m_heartbeat = m_instrument ? m_instrument->GetHeartbeatInterface() : nullptr; }

void CVQDViewClass::RegisterToHeartBeat() {
  if (!m_boundDocument || !m_heartbeat) return;
  // The registered thread is the one that makes this call, so it has to be made from the
  // user-interface thread. Thread and name are both kept because UnregisterToHeartBeat must pass
  // the same pair.
  m_heartbeatThread = ::GetCurrentThreadId();
  m_heartbeatName = m_storageInformation ? m_storageInformation->GetApplicationFolderName() : CString(u"Menuframe");
  m_heartbeat->RegisterThread(m_heartbeatThread, m_heartbeatName, m_statusId);
}

void CVQDViewClass::UnregisterToHeartBeat() {
  if (m_heartbeat) m_heartbeat->UnregisterThread(m_heartbeatThread, m_heartbeatName);
  m_statusId = 0;
}

bool CVQDViewClass::IsTouchScreenPresent() {
  tPlatformIdInformation2 info{};
  // Zero from ReadInfo means success; a failed read counts as no touch screen.
  return ReadInfo(&info) == 0 && info.platformType == kTouchScreenPlatform;
}

bool CVQDViewClass::LockKeyboardShutdown(bool lock) {
  CFrontalKeyboard* keyboard = Keyboard();
  // False means either that there is no keyboard object or that it turned the request down.
  return keyboard && keyboard->IgnoreShutdownRequest(lock);
}

bool CVQDViewClass::SetAutomaticShutdown(bool automatic) {
  CFrontalKeyboard* keyboard = Keyboard();
  return keyboard && keyboard->SetAutomaticShutdown(automatic);
}

bool CVQDViewClass::ChangeMouseMode(EMouseMode mode) {
  // An unknown value is refused before anything is stored, so the view and the application keep
  // the mode they had.
  if (mode != eMouseMode_Ignored && mode != eMouseMode_Normal && mode != eMouseMode_EnterEscape) return false;
  m_mouseMode = mode;
  if (m_app) m_app->SetMouseControl(mode);
  return true;
}

bool CVQDViewClass::IsHardHelpButtonPresent() {
  CFrontalKeyboard* keyboard = Keyboard();
  stKeyMapping mapping{};
  // A missing keyboard or an unreadable mapping counts as no help key, so the button on the screen
  // is then offered.
  return keyboard && keyboard->GetKeyMapping(&mapping) && mapping.hasHelpKey != 0;
}

void CVQDViewClass::UpdateReadingSoftwareVersion() {
  // The running program's own version record; the derived views add what they know of the
  // firmware.
  if (!m_readings[3]) return;
  m_readings[3]->SetCaption(u"Version");
  m_readings[3]->SetValue(CSystemInfo::GetFormatedCurrentApplicationVersion());
}

void CVQDViewClass::ActivateVNC() {
  if (m_vncMapping) return;
  // With the invalid handle value the block is backed by system memory and not by a file; its name
  // lets another process open it.
  m_vncMapping = ::CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, kVncMemorySize,
                                     u"VNC_SHARED_MEMORY");
  if (!m_vncMapping) return;
  m_vncView = static_cast<unsigned char*>(::MapViewOfFile(m_vncMapping, FILE_MAP_WRITE, 0, 0, kVncMemorySize));
  if (!m_vncView) {
    ::CloseHandle(m_vncMapping);
    // Null again, so that a later call can make a fresh attempt and is not stopped by the test at
    // the top.
    m_vncMapping = nullptr;
    return;
  }
  // The mark the screen-sharing server waits for.
  m_vncView[0] = 103;
}

// Can be called repeatedly, also when nothing was activated: both members are tested first and
// null afterwards. The destructor relies on this.
void CVQDViewClass::DeActivateVNC() {
  if (m_vncView) ::UnmapViewOfFile(m_vncView);
  if (m_vncMapping) ::CloseHandle(m_vncMapping);
  m_vncView = nullptr;
  m_vncMapping = nullptr;
}

void CVQDViewClass::OnExecuteMacro() { ReportUnavailableCommand(u"Macros"); }

void CVQDViewClass::ChangeAllControlVisibilityState(const bool& visible) {
  const int show = visible == true ? SW_SHOW : SW_HIDE;
  // Used without a test, so this is valid only between InitControlPointers and
  // UninitControlPointers. The step controls and readings are left as they are.
  m_menuControl->ShowWindow(show);
  for (CVQDControl* control : m_subMenus) control->ShowWindow(show);
  for (CVQDControl* control : m_params) control->ShowWindow(show);
  if (m_batteryGauge) m_batteryGauge->ShowWindow(show);
  if (m_helpButton) m_helpButton->ShowWindow(show);
}

void CVQDViewClass::ChangeAllReadingsVisibilityState(const bool& visible) {
  for (CReadingControl* reading : m_readings) reading->ShowWindow(visible ? SW_SHOW : SW_HIDE);
  // Showing every reading also brings up those from 11 on, which Init hid, so the contextual
  // readings are brought up to date afterwards.
  if (visible) UpdateContextualReadings();
}

void CVQDViewClass::SetGDIFullscreen(const bool& full) {
  // Without a scan display the flag stays unchanged, so it keeps matching what is on the screen.
  if (full == m_gdiFullScreen || !m_scans) return;
  const RECT& place = full ? kFullScreenRect : kScanRect;
  ::SetWindowPos(m_scans->m_hWnd, HWND_TOP, place.left, place.top, place.right - place.left, place.bottom - place.top,
                        SWP_SHOWWINDOW);
  m_gdiFullScreen = full;
}

int CVQDViewClass::SetColorScheme(unsigned char index, bool initial) {
  // Only schemes 0 and 1 exist; any other index returns -1 and changes nothing.
  if (index > 1) return -1;
  m_scheme = index;
  for (CIndicator& indicator : m_indicators) indicator.UpdateBrushAndPen(BackgroundColour());
  for (CVQDControl* control : {m_menuControl, m_subMenus[0], m_subMenus[1], m_subMenus[2], m_subMenus[3],
                               m_subMenus[4], m_params[0], m_params[1], m_params[2], m_params[3], m_params[4],
                               m_params[5], m_steps[0], m_steps[1]})
    if (control) control->SetSchemeIndex(ePackageSchemeSet_Green, index);
  for (CReadingControl* reading : m_readings)
    if (reading) reading->SetColorScheme(ePackageSchemeSet_Green, index);
  // The same two colours are used for reading 8 in Init; keep both places in step.
  if (m_readings[8]) m_readings[8]->SetTextColor(index == 0 ? 0x00FF00 : 0x0FCB1C);
  if (m_scans) m_scans->SetColorScheme(ePackageSchemeSet_Green, index);
  // Only a later change is saved; at start the value has just come from this registry entry.
  if (!initial) {
    CWindowsRegistry registry;
    registry.Write(HKEY_LOCAL_MACHINE, kSystemKey, u"SchemeIndex", DWORD{index});
  }
  if (m_hWnd) Invalidate();
  return 0;
}

void CVQDViewClass::ReportInterruptError(DWORD reason, const WCHAR* text, DWORD code) {
  // Null when no view is attached or the attached one was destroyed; the message is then dropped.
  CVQDViewClass* view = s_interruptReportView;
  const CString message = InterruptErrorText(reason, text, code);
  if (view) view->ReportProblem(kSource, __LINE__, message);
}

// Builds the text without touching a view. With no text and code 0x1F the result is "An unexpected
// error occurred in the interrupt system (0x0000001F)."; with the text "Overrun" it is "Overrun
// (0x0000001F)". Reason 27 adds the note at the end of either form. The caller's text is passed as
// an argument and not as the format, so percent signs in it are printed as they are.
CString CVQDViewClass::InterruptErrorText(DWORD reason, const WCHAR* text, DWORD code) {
  const CString note = reason == 27 ? CString(u"\n\nThe probe detection system and the digital inputs have been stopped. ")
                                    : CString();
  CString message;
  if (!text || !*text)
    message.Format(u"An unexpected error occurred in the interrupt system (0x%08X).%s", static_cast<unsigned>(code),
                   static_cast<LPCTSTR>(note));
  else
    message.Format(u"%s (0x%08X)%s", text, static_cast<unsigned>(code), static_cast<LPCTSTR>(note));
  return message;
}
