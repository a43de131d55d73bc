/*
 * Lets an automation client save data, load setups and reach file names and user fields, and
 * reports setup loads back as events. SaveData and LoadSetup send messages to the view's window.
 * The end of a load comes through the event manager: LoadSetupCompleted fires at once or, in
 * managed mode, after LoadSetupReady and a wait on a separate thread. Initialize must supply the
 * manager before RegisterToLoadSetupCompleted can succeed. m_lock guards the user fields, the
 * manager and its code; m_waiterLock guards the waiter's thread handle.
 */
#include "Application/Viewbroker/CStorageControl.h"

#include "Application/Foundation/Events/IEventHandler.h"
#include "Application/Instrument/CInstrumentContainer.h"
#include "Application/MainApp/View/Menuframe/CVQDViewClass.h"
#include "Platform/Com/Bstr.h"
#include "Platform/Kernel/Sync.h"
#include "Platform/Kernel/Thread.h"
#include "Platform/Kernel/Waitable.h"
#include "Platform/Window/WindowManager.h"

namespace iu = InstrumentUltrasound;

namespace {

using Handler = TMemberEventHandler<CStorageControl, unsigned int, long>;

// The explicit length keeps embedded nulls. The string passes to the client, which frees it.
BSTR NewBstr(const CString& text) { return SysAllocStringLen(text.GetString(), static_cast<UINT>(text.GetLength())); }

HWND WindowOf(CVQDViewClass& view) {
  const HWND window = view.GetSafeHwnd();
  // A view whose window is not created yet, or is already gone, gives the client an error instead
  // of a message sent to no window.
  if (!window) HalvexComError::RaiseError(E_UNEXPECTED);
  return window;
}

}  // namespace

HRESULT CStorageControl::FinalConstruct() {
  // m_ready resets itself when a wait takes it, so one answer ends one wait. m_stop is manual and
  // stays set, so a waiter that reaches its wait late still sees it.
  m_ready = CreateEvent(nullptr, FALSE, FALSE, nullptr);
  m_stop = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  return m_ready && m_stop ? S_OK : E_OUTOFMEMORY;
}

void CStorageControl::FinalRelease() {
  // The order matters. The stop event ends a running wait at once instead of after kReadyWaitMs,
  // and the join makes sure that the waiter is done with this object and both handles before they
  // are torn down and closed.
  if (m_stop) SetEvent(m_stop);
  JoinWaiter();
  m_events.UnadviseAll();
  Uninitialize();
  if (m_ready) CloseHandle(m_ready);
  if (m_stop) CloseHandle(m_stop);
  m_ready = m_stop = nullptr;
}

// ---- IStorageControl ----------------------------------------------------------------------

STDMETHODIMP CStorageControl::SaveData() {
  // SendMessage returns only when the window's procedure has handled the message, so the client's
  // call lasts as long as that handling.
  return m_errors.Method(iu::IID_IStorageControl, [&] { ::SendMessage(WindowOf(View()), kSaveDataMessage, 0, 0); });
}

STDMETHODIMP CStorageControl::LoadSetup(BSTR name) {
  return m_errors.Method(iu::IID_IStorageControl, [&] {
    const HWND window = WindowOf(View());
    // The text lives until the view has taken its copy.
    const CString setup = instrument::FromBstr(name);
    ::SendMessage(window, kLoadSetupMessage, reinterpret_cast<WPARAM>(&setup), 0);
  });
}

STDMETHODIMP CStorageControl::get_OutputFileName(BSTR* name) {
  return m_errors.Method(iu::IID_IStorageControl, [&] {
    if (!name) HalvexComError::RaiseError(E_POINTER);
    CString text;
    View().GetFilenameTemplate(text);
    *name = NewBstr(text);
  });
}

STDMETHODIMP CStorageControl::put_OutputFileName(BSTR name) {
  return m_errors.Method(iu::IID_IStorageControl, [&] {
    CVQDViewClass& view = View();
    view.SetFilenameTemplate(instrument::FromBstr(name));
    // Asked for only after the new template is in place, so that the view works from the new text.
    view.GetNextDataPathAndFilename();
  });
}

STDMETHODIMP CStorageControl::get_UserFields(iu::IUserFields** fields) {
  const HRESULT hr = m_errors.Method(iu::IID_IStorageControl, [&] {
    if (!fields) HalvexComError::RaiseError(E_POINTER);
    iu::IUserFields* stored = nullptr;
    {
      std::lock_guard hold(m_lock);
      stored = m_userFields;
      // The reference is added under the lock; otherwise a put_UserFields on another thread could
      // release the object between the read and its use here.
      if (stored) stored->AddRef();
    }
    if (!stored) HalvexComError::RaiseError(E_POINTER);
    // Takes over the reference added above without adding another, so each raise below still
    // releases it.
    iu::IUserFieldsPtr held(stored, false);
    iu::IUserFieldsEx* extended = nullptr;
    if (FAILED(stored->QueryInterface(iu::IID_IUserFieldsEx, reinterpret_cast<void**>(&extended))) || !extended)
      HalvexComError::RaiseError(E_POINTER);
    // The fields are brought up to date before the client gets the interface. If that fails, the
    // client gets the error and no object.
    const HRESULT updated = extended->UpdateUserFields();
    extended->Release();
    if (FAILED(updated)) HalvexComError::RaiseError(updated);
    const HRESULT queried = stored->QueryInterface(iu::IID_IUserFields, reinterpret_cast<void**>(fields));
    if (FAILED(queried)) HalvexComError::RaiseError(queried);
  });
  // Anything else raised on the way still leaves the client a description.
  return hr == E_UNEXPECTED ? m_errors.ReportError(iu::IID_IStorageControl, hr) : hr;
}

STDMETHODIMP CStorageControl::get_SetupFileName(BSTR* name) {
  return m_errors.Method(iu::IID_IStorageControl, [&] {
    if (!name) HalvexComError::RaiseError(E_POINTER);
    CInstrumentContainer* container = View().GetInstrumentContainer();
    if (!container) HalvexComError::RaiseError(E_UNEXPECTED);
    *name = NewBstr(container->GetInspectionFilePathAndFilename());
  });
}

STDMETHODIMP CStorageControl::RequestManageLoadSetupCompleted() {
  // A flag, not a count: after two requests a single RequestUnmanageLoadSetupCompleted already
  // ends managed mode.
  m_managed = true;
  return S_OK;
}

STDMETHODIMP CStorageControl::RequestUnmanageLoadSetupCompleted() {
  m_managed = false;
  return S_OK;
}

STDMETHODIMP CStorageControl::ExtensionInitOnLoadSetupIsCompleted() {
  // An answer given while nobody waits leaves the event set; the next managed load clears it
  // before it asks again.
  if (m_ready) SetEvent(m_ready);
  return S_OK;
}

// ---- IStorageControlEx --------------------------------------------------------------------

STDMETHODIMP CStorageControl::put_UserFields(iu::IUserFields* fields) {
  const HRESULT hr = m_errors.Method(iu::IID_IStorageControlEx, [&] {
    if (!fields) HalvexComError::RaiseError(E_POINTER);
    // The new reference is taken before the old one is released, so putting the object that is
    // already stored does not destroy it.
    fields->AddRef();
    iu::IUserFields* old = nullptr;
    {
      std::lock_guard hold(m_lock);
      old = m_userFields;
      m_userFields = fields;
    }
    // Released outside the lock, because a last release runs the object's own code. The same holds
    // in Uninitialize.
    if (old) old->Release();
  });
  return hr == E_UNEXPECTED ? m_errors.ReportError(iu::IID_IStorageControlEx, hr) : hr;
}

STDMETHODIMP CStorageControl::OnSaveDataRequest() {
  // Without a listener the data is saved right here. With at least one, only the event goes out,
  // and a client that wants the save calls SaveData itself.
  if (m_events.SinkCount() == 0) return SaveData();
  return m_errors.Method(iu::IID_IStorageControlEx, [&] {
    FireToSinks<iu::IStorageControlEvents>(m_events, [](iu::IStorageControlEvents* sink) { sink->SaveDataRequest(); });
  });
}

STDMETHODIMP CStorageControl::RegisterToLoadSetupCompleted(LONG code) {
  return m_errors.Method(iu::IID_IStorageControlEx, [&] {
    std::lock_guard hold(m_lock);
    // The code is stored only after this test, so a call without a manager leaves m_code as it
    // was.
    if (!m_manager) HalvexComError::RaiseError(E_POINTER);
    auto* handler = new Handler(this, &CStorageControl::OnLoadSetupCompletedEvent);
    if (m_manager->Register(static_cast<DWORD>(code), handler) == 1) delete handler;
    m_code = code;
  });
}

STDMETHODIMP CStorageControl::OnLoadSetupStarted(BSTR name) {
  return m_errors.Method(iu::IID_IStorageControlEx, [&] {
    FireToSinks<iu::IStorageControlEvents>(m_events,
                                           [&](iu::IStorageControlEvents* sink) { sink->LoadSetupStarted(name); });
  });
}

// ---- binding ------------------------------------------------------------------------------

void CStorageControl::LeaveManager() {
  // Only this object's handler goes: the code is the instrument container's own event, which it
  // goes on raising for its other receivers.
  if (m_manager && m_code != -1)
    m_manager->Unregister(static_cast<DWORD>(m_code), new Handler(this, &CStorageControl::OnLoadSetupCompletedEvent));
}

// Can be called again to change the view or the manager. The view is set in every case; with the
// same manager the registration is left alone, and with another one the handler moves over under
// the remembered code.
void CStorageControl::Initialize(CVQDViewClass* view, Caster* manager) {
  SetView(view);
  LONG code = -1;
  {
    std::lock_guard hold(m_lock);
    // m_lock is released on this return too, and the code stays registered as it is.
    if (manager == m_manager) return;
    LeaveManager();
    m_manager = manager;
    code = m_code;
  }
  // Done after the lock is released, because RegisterToLoadSetupCompleted takes m_lock itself. The
  // code -1 means that none was registered yet.
  if (manager && code != -1) RegisterToLoadSetupCompleted(code);
}

void CStorageControl::Uninitialize() {
  ClearView();
  iu::IUserFields* fields = nullptr;
  {
    std::lock_guard hold(m_lock);
    fields = m_userFields;
    m_userFields = nullptr;
    LeaveManager();
    m_manager = nullptr;
    // Forgets the code, unlike a change of manager in Initialize: after this, a new manager gets
    // no handler until RegisterToLoadSetupCompleted is called again.
    m_code = -1;
  }
  if (fields) fields->Release();
}

LONG CStorageControl::GetLoadSetupCompletedCode() const {
  std::lock_guard hold(m_lock);
  return m_code;
}

// ---- end of a setup load ------------------------------------------------------------------

void CStorageControl::FireCompleted() {
  FireToSinks<iu::IStorageControlEvents>(m_events, [](iu::IStorageControlEvents* sink) { sink->LoadSetupCompleted(); });
}

void CStorageControl::OnLoadSetupCompletedEvent(unsigned int, long) {
  if (!m_managed) {
    FireCompleted();
    return;
  }
  // The extension says it is ready through the event; the wait for it runs on a thread of its
  // own, so that the event manager's worker goes on with the other notifications meanwhile.
  JoinWaiter();
  // Cleared after the previous waiter has ended, so its answer is not taken away, and before
  // LoadSetupReady is fired. An extension that answers during that event sets m_ready before the
  // thread exists, and the thread then finds it set.
  ResetEvent(m_ready);
  FireToSinks<iu::IStorageControlEvents>(m_events, [](iu::IStorageControlEvents* sink) { sink->LoadSetupReady(); });
  std::lock_guard hold(m_waiterLock);
  m_waiter = CreateThread(nullptr, 0, &CStorageControl::ReadyWaiter, this, 0, nullptr);
  // Without a thread nobody would wait for the answer, so the load is reported as completed at
  // once rather than never.
  if (!m_waiter) FireCompleted();
}

DWORD WINAPI CStorageControl::ReadyWaiter(LPVOID parameter) {
  auto* self = static_cast<CStorageControl*>(parameter);
  // If both events are set, the wait reports the lower index. With m_stop first, an ending object
  // wins over a late answer and no event is fired.
  HANDLE events[2] = {self->m_stop, self->m_ready};
  const DWORD woken = WaitForMultipleObjects(2, events, FALSE, kReadyWaitMs);
  // Ready or not after the wait, the load is over; only the object's end stops the event.
  if (woken != WAIT_OBJECT_0) self->FireCompleted();
  return 0;
}

void CStorageControl::JoinWaiter() {
  // Held during the wait as well, so two callers cannot close the same handle. The waiter itself
  // never takes this lock and so can finish.
  std::lock_guard hold(m_waiterLock);
  if (!m_waiter) return;
  // Bounded: the waiter gives up after kReadyWaitMs.
  WaitForSingleObject(m_waiter, INFINITE);
  CloseHandle(m_waiter);
  m_waiter = nullptr;
}
