// The program's own COM server: the start and end of COM, its registration ("RegServer",
// "UnregServer", or after the system's components were registered), and the class objects of its
// object map offered to the other programs through the registration functions of "ole32.dll".
#include <string>

#include "Application/Ultrasound/CControlUltrasound.h"
#include "Application/Ultrasound/CWinAppUltrasound.h"
#include "Platform/Kernel/Module.h"
#include "Platform/Registry/Registry.h"

namespace iu = InstrumentUltrasound;

namespace {

constexpr const char16_t* kAppId = u"{A7974CFC-7A61-46C7-9169-826D3F0A1CCC}";
constexpr const char16_t* kAppIdName = u"Ultrasound";
constexpr const char16_t* kProgramAppIdKey = u"AppID\\Ultrasound.EXE";

// The program's object map: its one class.
const CLSID* const kObjectMap[] = {&iu::CLSID_ControlUltrasound};
constexpr size_t kClasses = sizeof kObjectMap / sizeof kObjectMap[0];

using RegisterFunction = HRESULT (*)(REFCLSID, IUnknown*, DWORD, DWORD, LPDWORD);
using RevokeFunction = HRESULT (*)(DWORD);

std::u16string Text(REFGUID guid) {
  OLECHAR text[40] = {};
  StringFromGUID2(guid, text, 40);
  return text;
}

// Writes `value` as the named value (the default one for null) of the key, made when missing.
bool WriteText(const std::u16string& key, LPCWSTR name, const std::u16string& value) {
  HKEY handle = nullptr;
  if (RegCreateKeyEx(HKEY_CLASSES_ROOT, key.c_str(), 0, nullptr, 0, 0, nullptr, &handle, nullptr) != ERROR_SUCCESS) {
    return false;
  }
  const LONG written = RegSetValueEx(handle, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                                     static_cast<DWORD>((value.size() + 1) * sizeof(char16_t)));
  RegCloseKey(handle);
  return written == ERROR_SUCCESS;
}

// The program's application identity (the AppID root stays when it goes).
bool RegisterAppId() {
  return WriteText(std::u16string(u"AppID\\") + kAppId, nullptr, kAppIdName) &&
         WriteText(kProgramAppIdKey, u"AppID", kAppId);
}
void UnregisterAppId() {
  RegDeleteKey(HKEY_CLASSES_ROOT, (std::u16string(u"AppID\\") + kAppId).c_str());
  RegDeleteKey(HKEY_CLASSES_ROOT, kProgramAppIdKey);
}

// The class as a local server of this program, with its ProgIDs (the CLSID root stays when it
// goes).
bool RegisterControlClass() {
  char16_t path[MAX_PATH] = {};
  if (GetModuleFileName(nullptr, path, MAX_PATH) == 0) return false;
  const std::u16string clsid = Text(iu::CLSID_ControlUltrasound);
  const std::u16string key = u"CLSID\\" + clsid;
  const std::u16string progId = kControlUltrasoundProgId;
  const std::u16string independent = kControlUltrasoundIndependentProgId;
  return WriteText(key, nullptr, kControlUltrasoundDescription) && WriteText(key, u"AppID", kAppId) &&
         WriteText(key + u"\\LocalServer32", nullptr, path) && WriteText(key + u"\\ProgID", nullptr, progId) &&
         WriteText(key + u"\\VersionIndependentProgID", nullptr, independent) &&
         WriteText(key + u"\\TypeLib", nullptr, Text(iu::LIBID_UltrasoundLib)) &&
         WriteText(progId, nullptr, kControlUltrasoundDescription) && WriteText(progId + u"\\CLSID", nullptr, clsid) &&
         WriteText(independent, nullptr, kControlUltrasoundDescription) &&
         WriteText(independent + u"\\CLSID", nullptr, clsid) && WriteText(independent + u"\\CurVer", nullptr, progId);
}
void UnregisterControlClass() {
  RegDeleteKey(HKEY_CLASSES_ROOT, (u"CLSID\\" + Text(iu::CLSID_ControlUltrasound)).c_str());
  RegDeleteKey(HKEY_CLASSES_ROOT, kControlUltrasoundProgId);
  RegDeleteKey(HKEY_CLASSES_ROOT, kControlUltrasoundIndependentProgId);
}

// The program carries no type library of its own: registering one fails, and nothing is done
// about it.
bool RegisterTypeLibrary() { return false; }

char16_t Lower(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c; }

bool EqualNoCase(const char16_t* a, const char16_t* b) {
  for (; *a && *b; ++a, ++b) {
    if (Lower(*a) != Lower(*b)) return false;
  }
  return *a == *b;
}

// What the command line asks of the server: a switch after "-" or "/" is the whole rest of the
// line, so it is recognised only as the line's last item.
enum class ServerRequest { None, Register, Unregister };
ServerRequest RequestOf(LPCWSTR line) {
  for (const char16_t* at = line; at && *at; ++at) {
    if (*at != u'-' && *at != u'/') continue;
    if (EqualNoCase(at + 1, u"UnregServer")) return ServerRequest::Unregister;
    if (EqualNoCase(at + 1, u"RegServer")) return ServerRequest::Register;
  }
  return ServerRequest::None;
}

}  // namespace

void CWinAppUltrasound::SetControlUltrasound(CControlUltrasound* control) {
  std::lock_guard hold(m_controlLock);
  m_controlUltrasound = control;
}

CControlUltrasound* CWinAppUltrasound::GetControlUltrasound() {
  std::lock_guard hold(m_controlLock);
  return m_controlUltrasound;
}

void CWinAppUltrasound::FireTessivorClosing() {
  CControlUltrasound* control = nullptr;
  {
    // An object on its way out is still known until its release tells the application: it is
    // taken only while it has references.
    std::lock_guard hold(m_controlLock);
    if (m_controlUltrasound && m_controlUltrasound->TryAddRef()) control = m_controlUltrasound;
  }
  if (!control) return;
  control->FireTessivorClosing();
  static_cast<InstrumentUltrasound::IControlUltrasound*>(control)->Release();
}

BOOL CWinAppUltrasound::InitATL(bool registerNeeded) {
  m_comInitialised = true;
  if (FAILED(CoInitializeEx(nullptr, COINIT_MULTITHREADED))) {
    m_comInitialised = false;
    return FALSE;
  }
  m_classCookies.assign(kClasses, 0);

  const ServerRequest request = RequestOf(m_lpCmdLine);
  if (request != ServerRequest::None) {
    if (request == ServerRequest::Unregister) {
      UnregisterAppId();
      UnregisterControlClass();
    } else {
      RegisterAppId();
      if (RegisterControlClass()) RegisterTypeLibrary();
    }
    m_classCookies.clear();
    CoUninitialize();
    m_comInitialised = false;
    return FALSE;
  }
  if (registerNeeded) {
    RegisterAppId();
    if (RegisterControlClass()) RegisterTypeLibrary();
  }

  HRESULT hr = S_OK;
  for (size_t i = 0; i < kClasses && SUCCEEDED(hr); ++i) {
    IUnknown* factory = nullptr;
    hr = platform::ThisModule().GetClassObject(*kObjectMap[i], IID_IUnknown, reinterpret_cast<void**>(&factory));
    if (FAILED(hr)) break;
    hr = E_NOTIMPL;
    if (HMODULE ole32 = LoadLibrary(u"ole32.dll")) {
      if (auto offer = reinterpret_cast<RegisterFunction>(GetProcAddress(ole32, "CoRegisterClassObject"))) {
        hr = offer(*kObjectMap[i], factory, CLSCTX_LOCAL_SERVER, REGCLS_MULTIPLEUSE, &m_classCookies[i]);
      }
      FreeLibrary(ole32);
    }
    factory->Release();
  }
  if (FAILED(hr)) {
    RevokeClassObjects();
    m_classCookies.clear();
    m_comInitialised = false;
    CoUninitialize();
    return FALSE;
  }
  return TRUE;
}

void CWinAppUltrasound::RevokeClassObjects() {
  HMODULE ole32 = LoadLibrary(u"ole32.dll");
  auto revoke = ole32 ? reinterpret_cast<RevokeFunction>(GetProcAddress(ole32, "CoRevokeClassObject")) : nullptr;
  for (DWORD& cookie : m_classCookies) {
    if (cookie == 0) continue;
    // The first failure leaves the rest offered.
    if (!revoke || FAILED(revoke(cookie))) break;
    cookie = 0;
  }
  if (ole32) FreeLibrary(ole32);
}

void CWinAppUltrasound::UninitATL() {
  if (!m_comInitialised) return;
  RevokeClassObjects();
  m_classCookies.clear();
  CoUninitialize();
  m_comInitialised = false;
}
