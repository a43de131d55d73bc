/*
 * Runs an acquisition with two threads that share one set of events. The interrupt thread turns
 * each board interrupt into the data-ready event; the acquisition thread waits for that event in
 * slices, hands the due data to ProcessData and answers the control calls. Start, Stop, Pause and
 * Resume change a nesting count, set a request event and wait for the thread's acknowledge event.
 * The DSP fills a common buffer of two halves, each with a count word that says when its cycles
 * are due. The note methods record what was stored and detect when unread data have gone round the
 * patch.
 */
#include "Application/Acqengine/CAcquisition.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "Application/Acqengine/CAcquisitionDataLink.h"
#include "Application/Acqengine/FatalErrorSites.h"
#include "Application/Foundation/Basekit/IThreadHeartbeat.h"
#include "Application/Foundation/Dialogkit/ShowFatalError.h"
#include "Platform/Devices/AcqIoControls.h"
#include "Platform/Devices/DmaBuffers.h"
#include "Platform/Devices/Interrupts.h"
#include "Platform/Kernel/Clock.h"
#include "Platform/Kernel/DeviceIo.h"
#include "Platform/Kernel/KernelObject.h"
#include "Platform/Kernel/Sync.h"
#include "Platform/Kernel/Thread.h"
#include "Platform/Kernel/Waitable.h"
#include "Platform/Kernel/WinError.h"
#include "System/Boardservices/CMemoryInfo.h"

namespace {

constexpr const char16_t* kUnit = u"Acquisition";
constexpr const char16_t* kThreadUnit = u"UTThreadFunctions";
// The thread procedures' common top, where an exception that left a thread's work is caught.
constexpr const char16_t* kThreadTemplateUnit = u"Template";
// The acquisition thread looks at the kill event at least once per slice while it waits, so this
// also bounds how late it notices a missed wake-up.
constexpr DWORD kThreadSliceMs = 250;
constexpr DWORD kInterruptSliceMs = 200;

// A null handle counts as not set, so this can be asked before Start has created the events. The
// zero-timeout wait consumes the signal of an auto-reset event; only a manual-reset event is left
// as it was.
bool IsSet(HANDLE event) { return event && WaitForSingleObject(event, 0) == WAIT_OBJECT_0; }

// The acquire load keeps later reads of the half's cycles from moving ahead of the read of its
// count.
std::uint16_t LoadCount(BYTE* word) {
  return std::atomic_ref<std::uint16_t>(*reinterpret_cast<std::uint16_t*>(word)).load(std::memory_order_acquire);
}

// The release store makes earlier accesses to the half complete before the new count can be seen;
// a zero written too early would give the half away while it is still being read.
void StoreCount(BYTE* word, std::uint16_t value) {
  std::atomic_ref<std::uint16_t>(*reinterpret_cast<std::uint16_t*>(word)).store(value, std::memory_order_release);
}

DMA_ADAPTER_OBJECT Adapter() {
  DMA_ADAPTER_OBJECT adapter{};
  adapter.ObjectSize = sizeof(DMA_ADAPTER_OBJECT);
  adapter.InterfaceType = PCIBus;
  adapter.BusNumber = 0;
  return adapter;
}

}  // namespace

// Gives 0 when the query fails, so a caller has to treat 0 as unknown.
unsigned long long InstrumentPhysicalMemory() {
  CMemoryInfo memory;
  CMemoryInfo::SMemoryInfo info{};
  return memory.GetMemoryInfo(&info) ? info.totalPhysical : 0;
}

CAcquisition::CAcquisition(CAcquisitionDataLink* dataLink) : m_dataLink(dataLink) {
  m_alarmOnId = m_alarmCaster.RegisterEvent();
  m_alarmOffId = m_alarmCaster.RegisterEvent();
  InitializeCriticalSection(&m_acquisitionLock);
  InitializeCriticalSection(&m_paceMutex);
  InitializeCriticalSection(&m_storageLock);
  // The engine reads its own zone of new data too.
  if (m_dataLink) m_zoneClient = m_dataLink->RegisterClient();
}

// The threads must be gone before anything below is torn down, since they use the data link and
// the three locks.
CAcquisition::~CAcquisition() {
  // Derived engines end the threads in their own destructor, while their steps still exist;
  // this one only finds what is left.
  EndThreads();
  if (m_dataLink && m_zoneClient != CAcquisitionDataLink::kNoClient) m_dataLink->UnregisterClient(m_zoneClient);
  m_dataLink = nullptr;
  m_alarmCaster.UnregisterAll();
  m_alarmCaster.StopWorker();
  DeleteCriticalSection(&m_storageLock);
  DeleteCriticalSection(&m_paceMutex);
  DeleteCriticalSection(&m_acquisitionLock);
}

// ---- set-up -------------------------------------------------------------------------------

bool CAcquisition::InitACQMgr(void* driver, const CString& storageFolder, bool* patchChanged) {
  m_driver = driver;
  m_storageFolder = storageFolder;
  FindPrimaryBufferSize();
  return ValidateAllPatchParameters(patchChanged);
}

void CAcquisition::InitializeStdEventCaster(CAsyncEvent<unsigned int, long>* caster) { m_stdCaster = caster; }
// Only the address of the id is kept, and FireStd reads it at each firing. The caller's variable
// therefore has to outlive the engine, and a later change of the id takes effect at once.
void CAcquisition::InitializeAcquisitionPausedEvent(unsigned long* id) { m_pausedId = id; }
void CAcquisition::InitializeAcquisitionUnpausedEvent(unsigned long* id) { m_unpausedId = id; }
void CAcquisition::InitializeResetPatchStartedEvent(CMultiCastEvent<unsigned int, long>* event) { m_resetStarted = event; }
void CAcquisition::InitializeResetPatchCompletedEvent(unsigned long* id) { m_resetCompletedId = id; }
void CAcquisition::InitializePatchChangedEvent(unsigned long* id) { m_patchChangedId = id; }
void CAcquisition::InitializeDataGroupChangedEvent(unsigned long* id) { m_dataGroupChangedId = id; }

long CAcquisition::RegisterToAlarmOutputOnEvent(IEventHandler<SAlarmOutputParam, long>* handler) {
  long result = m_alarmCaster.Register(m_alarmOnId, handler);
  // Only a registration the caster accepted is counted; FireAlarmOutput uses the count to skip
  // firing when nobody listens.
  if (result == 0) ++m_alarmOnHandlers;
  return result;
}

long CAcquisition::UnregisterFromAlarmOutputOnEvent(IEventHandler<SAlarmOutputParam, long>* handler) {
  if (m_alarmOnHandlers == 0) return 0;
  long result = m_alarmCaster.Unregister(m_alarmOnId, handler);
  if (result == 0) --m_alarmOnHandlers;
  return result;
}

long CAcquisition::RegisterToAlarmOutputOffEvent(IEventHandler<SAlarmOutputParam, long>* handler) {
  long result = m_alarmCaster.Register(m_alarmOffId, handler);
  if (result == 0) ++m_alarmOffHandlers;
  return result;
}

long CAcquisition::UnregisterFromAlarmOutputOffEvent(IEventHandler<SAlarmOutputParam, long>* handler) {
  if (m_alarmOffHandlers == 0) return 0;
  long result = m_alarmCaster.Unregister(m_alarmOffId, handler);
  if (result == 0) --m_alarmOffHandlers;
  return result;
}

void CAcquisition::SetInversePolarity(unsigned long encoder) {
  // Encoders are numbered 0 and 1 here; any other number is ignored.
  if (encoder < 2) m_inversePolarity[encoder] = true;
}

void CAcquisition::SetNormalPolarity(unsigned long encoder) {
  if (encoder < 2) m_inversePolarity[encoder] = false;
}

// ---- notifications ------------------------------------------------------------------------

void CAcquisition::FireStd(unsigned long* id) {
  if (m_stdCaster && id) m_stdCaster->Fire(static_cast<DWORD>(*id), 0, 0);
}

void CAcquisition::FirePausedEvent() {
  // Stops and pauses share one level, so listeners hear only the outermost change. Pause then Stop
  // takes the level to 2 and fires once; Start then Resume brings it back to 0 and fires the
  // unpaused event once.
  if (m_pausedLevel++ == 0) FireStd(m_pausedId);
}

void CAcquisition::FireUnpausedEvent() {
  if (m_pausedLevel == 0) return;
  if (--m_pausedLevel == 0) FireStd(m_unpausedId);
}

void CAcquisition::FirePatchChangedEventIfNeeded() {
  // Compared with the size last announced, so laying out the patch again with the same columns and
  // rows stays silent.
  if (m_columns == m_notifiedColumns && m_rows == m_notifiedRows) return;
  m_notifiedColumns = m_columns;
  m_notifiedRows = m_rows;
  FireStd(m_patchChangedId);
}

void CAcquisition::FireDataGroupChangedIfNeeded(unsigned long groupsWithContexts) {
  // Without a caster or an id the group count is not recorded, so a change made before they are
  // set is still announced by the first call after that.
  if (!m_stdCaster || !m_dataGroupChangedId || groupsWithContexts == m_notifiedGroups) return;
  FireStd(m_dataGroupChangedId);
  m_notifiedGroups = groupsWithContexts;
}

void CAcquisition::FireAlarmOutput(bool on, const SAlarmOutputParam& value) {
  if (on ? m_alarmOnHandlers == 0 : m_alarmOffHandlers == 0) return;
  m_alarmCaster.Fire(on ? m_alarmOnId : m_alarmOffId, value, 0);
}

void CAcquisition::FireResetPatchStarted() {
  if (m_resetStarted) m_resetStarted->Fire(0, 0);
}

void CAcquisition::FireResetPatchCompleted() { FireStd(m_resetCompletedId); }

// ---- module seams ---------------------------------------------------------------------------

bool CAcquisition::QueryBoardType(WORD& boardType) {
  DWORD returned = 0;
  return DeviceIoControl(static_cast<HANDLE>(m_driver), kAcqIoGetBoardType, nullptr, 0, &boardType, sizeof(boardType),
                         &returned, nullptr) != FALSE;
}

bool CAcquisition::QueryInterruptLine(BYTE& line) {
  DWORD returned = 0;
  return DeviceIoControl(static_cast<HANDLE>(m_driver), kAcqIoGetInterruptLine, nullptr, 0, &line, sizeof(line),
                         &returned, nullptr) != FALSE;
}

void* CAcquisition::AllocateCommonBuffer(DWORD& physicalAddress) {
  DMA_ADAPTER_OBJECT adapter = Adapter();
  PHYSICAL_ADDRESS address{};
  void* buffer = HalAllocateCommonBuffer(&adapter, kCommonBufferBytes, &address, FALSE);
  // Only the low 32 bits of the physical address are kept; FreeCommonBuffer rebuilds the address
  // from them with a zero high part.
  physicalAddress = address.LowPart;
  return buffer;
}

void CAcquisition::FreeCommonBuffer(void* buffer, DWORD physicalAddress) {
  // The adapter description and the size have to match those used for the allocation.
  DMA_ADAPTER_OBJECT adapter = Adapter();
  PHYSICAL_ADDRESS address{};
  address.LowPart = physicalAddress;
  HalFreeCommonBuffer(&adapter, kCommonBufferBytes, address, buffer, FALSE);
}

bool CAcquisition::BindInterrupt(DWORD sysintr, HANDLE event) {
  return InterruptInitialize(sysintr, event, nullptr, 0) != FALSE;
}

void CAcquisition::UnbindInterrupt(DWORD sysintr) { InterruptDisable(sysintr); }

void CAcquisition::InterruptHandled(DWORD sysintr) { InterruptDone(sysintr); }

void CAcquisition::ReportFatalError(const char16_t* unit, unsigned long line) { ShowFatalError(unit, line, nullptr); }

// ---- control ------------------------------------------------------------------------------

bool CAcquisition::IsRunning() const { return IsSet(m_events[evRun]); }

bool CAcquisition::IsInAnalysisMode() const { return IsSet(m_events[evAnalysis]); }

// True only when there is a buffer and the thread is not transferring through it: it is held in a
// pause, its layout failed, or the engine is not running.
bool CAcquisition::IsCommonBufferIdle() const {
  return m_commonBuffer && (m_threadPaused || m_prepareFailed || !IsSet(m_events[evRun]));
}

// The thread counts as gone once its handle is signalled, or already when evThreadEnded is set
// just before it returns, so no handshake waits for a thread on its way out.
bool CAcquisition::AcquisitionThreadAlive() const {
  return m_acquisitionThread && WaitForSingleObject(m_acquisitionThread, 0) == WAIT_TIMEOUT &&
         !IsSet(m_events[evThreadEnded]);
}

// Waits in slices so that a thread that died is noticed before the full timeout. A timeout, a
// failed wait and a dead thread all end the same way: reported under the caller's line, with false
// returned.
bool CAcquisition::WaitAcknowledge(int event, const char16_t* unit, unsigned long line) {
  DWORD waited = 0;
  while (waited < m_handshakeTimeoutMs) {
    DWORD result = WaitForSingleObject(m_events[event], kHandshakeSliceMs);
    if (result == WAIT_OBJECT_0) return true;
    if (result != WAIT_TIMEOUT) break;
    if (!AcquisitionThreadAlive()) break;
    waited += kHandshakeSliceMs;
  }
  ReportFatalError(unit, line);
  return false;
}

// Serves two purposes: with no thread and create true it builds the whole engine, otherwise it
// undoes one Stop. After two Stops the first Start only lowers the count and gives 0; the second
// really starts. The result is 1 only when this call set the acquisition going with a usable
// layout.
int CAcquisition::Start(const bool& create) {
  if (m_killPending) {
    // A thread of the last kill that is still inside a step keeps the engine's events in use.
    if (!create) return 0;
    Kill();
    if (m_killPending) return 0;
  }
  if (!m_acquisitionThread) {
    if (!create) return 0;
    WORD boardType = 0;
    if (!QueryBoardType(boardType)) {
      ReportFatalError(kUnit, acq::kFatalStartBoardType);
      return 0;
    }
    // One flag per event, in the order of the ev indexes; the table must change together with
    // them. A true entry stays signalled until ResetEvent, a false one lets a single wait through.
    static const bool kManual[13] = {false, false, false, true, true, false, false, false, true, true, true, false, true};
    for (int i = 0; i < 13; ++i) {
      // The run event is created signalled, so the acquisition thread goes straight into its first
      // run once resumed.
      m_events[i] = CreateEvent(nullptr, kManual[i] ? TRUE : FALSE, i == evRun ? TRUE : FALSE, nullptr);
      if (!m_events[i]) {
        ReportFatalError(kUnit, acq::kFatalStartEvents);
        Kill();
        return 0;
      }
    }
    m_threadCleanedUp = false;
    // Both threads are created suspended, so the common buffer and the interrupt binding are in
    // place before either runs. Each failure below goes through Kill, which copes with a
    // half-built engine.
    m_acquisitionThread = CreateAcquisitionThread(boardType);
    if (!m_acquisitionThread) {
      ReportFatalError(kUnit, acq::kFatalStartThread);
      Kill();
      return 0;
    }
    if (!QueryInterruptLine(m_interruptLine)) {
      ReportFatalError(kUnit, acq::kFatalStartInterruptLine);
      Kill();
      return 0;
    }
    m_commonBuffer = static_cast<BYTE*>(AllocateCommonBuffer(m_commonBufferPhysical));
    if (!m_commonBuffer) {
      ReportFatalError(kUnit, acq::kFatalStartCommonBuffer);
      Kill();
      return 0;
    }
    // The offset of 16 is added to the line wherever it is bound, acknowledged or unbound; the
    // three places must agree.
    if (!BindInterrupt(m_interruptLine + 16u, m_events[evInterrupt])) {
      ReportFatalError(kUnit, acq::kFatalStartInterruptBinding);
      Kill();
      return 0;
    }
    m_interruptBound = true;
    if (m_interruptThread) ResumeThread(m_interruptThread);
    ResumeThread(m_acquisitionThread);
    if (!WaitAcknowledge(evThreadReady, kUnit, acq::kFatalStartThreadReady)) {
      Kill();
      return 0;
    }
    // The thread settles m_prepareFailed before it signals ready, so the flag is valid here. A
    // failed layout gives 0 but leaves the thread alive, so the engine counts as created and can
    // still be stopped or killed.
    return m_prepareFailed ? 0 : 1;
  }
  if (m_stopCount == 0) return 0;
  if (--m_stopCount > 0) return 0;
  // A ready signal left from the previous run would end the wait below before the thread had
  // prepared the new one.
  ResetEvent(m_events[evThreadReady]);
  SetEvent(m_events[evRun]);
  // With a pause outstanding the thread is expected to go on into its hold, so the pause
  // acknowledge is the answer waited for.
  bool acknowledged = WaitAcknowledge(m_pauseCount > 0 ? evPausedAck : evThreadReady, kUnit, acq::kFatalStartRunAcknowledge);
  FireUnpausedEvent();
  return acknowledged && !m_prepareFailed ? 1 : 0;
}

int CAcquisition::Stop() {
  if (!IsCreated()) return 0;
  // Only the first Stop acts; a nested one is counted and succeeds at once, and needs its own
  // Start.
  if (++m_stopCount > 1) return 1;
  if (!IsSet(m_events[evRun])) {
    ReportFatalError(kUnit, acq::kFatalStopNotRunning);
    m_stopCount = 0;
    return 0;
  }
  // Answers left over from a handshake that failed must not stand for this one.
  ResetEvent(m_events[evResumedAck]);
  ResetEvent(m_events[evStoppedAck]);
  // The run event is cleared before the stop is requested: a thread that left its run and found
  // the event still set would begin another one.
  ResetEvent(m_events[evRun]);
  SetEvent(m_events[evStopRequest]);
  bool acknowledged = true;
  if (m_threadPaused) {
    // A held thread waits on the pause request alone, so that event has to wake it. It leaves the
    // hold with evResumedAck, then finds the stop request in its loop and answers with
    // evStoppedAck; hence the two waits.
    SetEvent(m_events[evPauseRequest]);
    acknowledged = WaitAcknowledge(evResumedAck, kUnit, acq::kFatalStopResumeAcknowledge);
  } else {
    // Cuts short the wait for data, so the stop is seen now and not at the end of the slice.
    SetEvent(m_events[evDataReady]);
  }
  acknowledged = acknowledged && WaitAcknowledge(evStoppedAck, kUnit, acq::kFatalStopAcknowledge);
  // Fired even when the thread did not answer: the stop stays counted, and the Start that undoes
  // it fires the matching unpaused event.
  FirePausedEvent();
  return acknowledged ? 1 : 0;
}

int CAcquisition::Pause() {
  if (!IsCreated()) return 0;
  if (++m_pauseCount > 1) return 1;
  ResetEvent(m_events[evPausedAck]);
  // The same event asks for a pause and for its end: the run loop consumes one signal to enter the
  // hold, and PauseHold waits for the next to leave it. While the engine is stopped the request
  // stays pending, and the next run takes it.
  SetEvent(m_events[evPauseRequest]);
  bool acknowledged = true;
  if (IsSet(m_events[evRun])) {
    SetEvent(m_events[evDataReady]);
    acknowledged = WaitAcknowledge(evPausedAck, kUnit, acq::kFatalPauseAcknowledge);
  }
  FirePausedEvent();
  return acknowledged ? 1 : 0;
}

int CAcquisition::Resume() {
  if (!IsCreated()) return 0;
  if (m_pauseCount == 0) {
    ReportFatalError(kUnit, acq::kFatalResumeNotPaused);
    return 0;
  }
  if (--m_pauseCount > 0) return 1;
  bool acknowledged = true;
  if (IsSet(m_events[evRun])) {
    // Comes before the signal that lets the thread out of its hold.
    ActionOnUnPause();
    if (m_threadPaused) {
      ResetEvent(m_events[evResumedAck]);
      SetEvent(m_events[evPauseRequest]);
      acknowledged = WaitAcknowledge(evResumedAck, kUnit, acq::kFatalResumeAcknowledge);
    } else {
      // The thread never took the pause: withdraw it instead of waiting for an answer.
      ResetEvent(m_events[evPauseRequest]);
    }
  } else {
    // Withdraws the request that Pause left pending, so the next run does not go into a hold
    // nobody would end.
    ResetEvent(m_events[evPauseRequest]);
  }
  FireUnpausedEvent();
  return acknowledged ? 1 : 0;
}

// Drops all nested pauses at once, whatever their number. Gives 0 when there is no thread or no
// run to release, and 1 when the thread was not held.
int CAcquisition::HardUnPause() {
  m_pauseCount = 0;
  if (!IsCreated()) return 0;
  if (!IsSet(m_events[evRun])) {
    ResetEvent(m_events[evPauseRequest]);
    return 0;
  }
  if (!m_threadPaused) {
    ResetEvent(m_events[evPauseRequest]);
    return 1;
  }
  ResetEvent(m_events[evResumedAck]);
  SetEvent(m_events[evPauseRequest]);
  // Makes the first wait after the hold return at once, so data are looked for without waiting out
  // a slice.
  SetEvent(m_events[evDataReady]);
  return WaitAcknowledge(evResumedAck, kUnit, acq::kFatalHardUnPauseAcknowledge) ? 1 : 0;
}

void CAcquisition::SetAnalysisMode(const bool& on) {
  if (on) {
    // The pause comes first, so that IsInAnalysisMode turns true only after the thread has been
    // asked to hold. It counts like any other pause and is given back by the Resume below.
    Pause();
    if (m_events[evAnalysis]) SetEvent(m_events[evAnalysis]);
    ActionOnSwitchToAnalysis();
  } else {
    Resume();
    if (m_events[evAnalysis]) ResetEvent(m_events[evAnalysis]);
  }
}

void CAcquisition::SetStorageMode(e_StoreMode mode) {
  if (!IsCreated()) {
    ReportFatalError(kUnit, acq::kFatalStorageModeWithoutThread);
    m_storeMode = mode;
    return;
  }
  if (IsSet(m_events[evRun])) {
    // A stop and a start around the change send the thread through the whole preparation of a run
    // again under the new mode. When the engine is already stopped, its next start does that
    // anyway.
    Stop();
    m_storeMode = mode;
    Start(false);
  } else {
    m_storeMode = mode;
  }
}

void CAcquisition::Kill() {
  if (m_acquisitionThread && !m_killPending) {
    if (IsSet(m_events[evRun])) {
      ResetEvent(m_events[evRun]);
      SetEvent(m_events[evStopRequest]);
      if (m_threadPaused) SetEvent(m_events[evPauseRequest]);
    }
    // The kill event has to be set before the run event. A thread waiting for a run looks at the
    // kill event right after it wakes; in the other order it could miss it and begin a new run.
    SetEvent(m_events[evKill]);
    SetEvent(m_events[evRun]);
    SetEvent(m_events[evDataReady]);
    if (m_threadPaused) SetEvent(m_events[evPauseRequest]);
    // Threads that never ran (a start that failed half-way) are let go so they can end.
    ResumeThread(m_acquisitionThread);
  }
  // Every wait of the thread is bounded and looks at the kill event, but a processing step is not
  // interrupted and no thread can be ended from outside. One still inside a step after the wait
  // is reported and left to end by itself at its next look at the kill event: the engine keeps
  // the events, the common buffer and the storage it uses until then (the thread frees the last
  // two as it ends), and EndThreads waits for it before the engine goes.
  bool ended = true;
  if (m_acquisitionThread) {
    DWORD waited = 0;
    while (WaitForSingleObject(m_acquisitionThread, kThreadSliceMs) == WAIT_TIMEOUT) {
      waited += kThreadSliceMs;
      if (waited >= kKillWaitMs) {
        ended = false;
        break;
      }
    }
  }
  // Reported once for each kill that overruns, not again when Kill is repeated while the same
  // thread is still pending.
  if (!ended && !m_killPending) ReportFatalError(kUnit, acq::kFatalKillAcquisitionThread);
  m_killPending = !ended;
  // The interrupt thread uses nothing the acquisition thread still needs: it ends either way.
  if (m_events[evThreadEnded]) SetEvent(m_events[evThreadEnded]);
  // Set after evThreadEnded, so the woken interrupt thread finds the end flag and does not take
  // this for an interrupt.
  if (m_events[evInterrupt]) SetEvent(m_events[evInterrupt]);
  if (m_interruptThread) {
    ResumeThread(m_interruptThread);
    DWORD waited = 0;
    // This wait has no limit: it is reported once and goes on. The equality test only hits when
    // kInterruptThreadWaitMs is a multiple of the slice.
    while (WaitForSingleObject(m_interruptThread, kInterruptSliceMs) == WAIT_TIMEOUT) {
      waited += kInterruptSliceMs;
      if (waited == kInterruptThreadWaitMs) ReportFatalError(kUnit, acq::kFatalKillInterruptThread);
    }
    CloseHandle(m_interruptThread);
    m_interruptThread = nullptr;
  }
  // The binding is undone after its thread has ended and before CloseEngineHandles closes the
  // event it refers to.
  if (m_interruptBound) {
    UnbindInterrupt(m_interruptLine + 16u);
    m_interruptBound = false;
  }
  if (m_killPending) return;
  // The thread normally releases these itself as it ends. This covers one that ended through an
  // exception and so skipped the end of its body.
  if (!m_threadCleanedUp) ReleaseThreadResources();
  CloseEngineHandles();
}

// Waits without limit for a thread still inside a step. Once its handle is signalled, the repeated
// Kill finds it ended, clears m_killPending and closes the handles.
void CAcquisition::EndThreads() {
  Kill();
  while (m_killPending) {
    if (WaitForSingleObject(m_acquisitionThread, kThreadSliceMs) != WAIT_TIMEOUT) Kill();
  }
}

void CAcquisition::CloseEngineHandles() {
  for (HANDLE& event : m_events) {
    if (event) CloseHandle(event);
    // The null handles make IsSet answer false and let Start build everything anew; the stop count
    // goes to 0 because a new engine has no stop outstanding.
    event = nullptr;
  }
  if (m_acquisitionThread) CloseHandle(m_acquisitionThread);
  if (m_interruptThread) CloseHandle(m_interruptThread);
  m_acquisitionThread = nullptr;
  m_interruptThread = nullptr;
  m_threadPaused = false;
  m_stopCount = 0;
}

// Runs on the acquisition thread as it ends, or in Kill once that thread is gone, so the two never
// free the buffer at the same time. The flag set last keeps Kill from repeating it.
void CAcquisition::ReleaseThreadResources() {
  DestroyPrimaryStorage();
  if (m_commonBuffer) {
    FreeCommonBuffer(m_commonBuffer, m_commonBufferPhysical);
    m_commonBuffer = nullptr;
    m_commonBufferPhysical = 0;
  }
  m_threadCleanedUp = true;
}

// ---- threads ------------------------------------------------------------------------------

// A thread's registration with the diagnostic service, for as long as the thread runs; a thread
// without a name reports nothing.
class CAcquisition::ThreadReport : public CThreadHeartbeatReport {
 public:
  ThreadReport(IThreadHeartbeat* heartbeat, const char16_t* name)
      : CThreadHeartbeatReport(name ? heartbeat : nullptr, CString(name ? name : u"")) {}
};

// An exception that leaves a thread's work ends that thread alone, reported; never the process.
DWORD WINAPI CAcquisition::AcquisitionThreadEntry(LPVOID self) {
  auto* engine = static_cast<CAcquisition*>(self);
  ThreadReport report(engine->m_heartbeat, u"AcqThread");
  try {
    return engine->AcquisitionThreadBody(report);
  } catch (...) {
    // The end of the body is skipped, so evThreadEnded stays unset. WaitAcknowledge still notices
    // the dead thread by its handle, and Kill releases what it held.
    engine->ReportFatalError(kThreadTemplateUnit, acq::kFatalThreadException);
    return 0;
  }
}

DWORD WINAPI CAcquisition::InterruptThreadEntry(LPVOID self) {
  auto* engine = static_cast<CAcquisition*>(self);
  ThreadReport report(engine->m_heartbeat, engine->m_interruptThreadName);
  try {
    return engine->InterruptThreadBody(report);
  } catch (...) {
    engine->ReportFatalError(kThreadTemplateUnit, acq::kFatalThreadException);
    return 0;
  }
}

HANDLE CAcquisition::CreateAcquisitionThread(unsigned long boardType) {
  (void)boardType;
  DWORD id = 0;
  m_interruptThread = CreateThread(nullptr, 0, &CAcquisition::InterruptThreadEntry, this, CREATE_SUSPENDED, &id);
  // A null result makes Start call Kill, which also ends an interrupt thread that was created
  // before the second creation failed.
  if (!m_interruptThread) return nullptr;
  // On Windows CE a lower number is a higher priority, so the interrupt thread at 75 preempts the
  // acquisition thread at 125 and interrupts are acknowledged during long processing.
  CeSetThreadPriority(m_interruptThread, 75);
  HANDLE thread = CreateThread(nullptr, 0, &CAcquisition::AcquisitionThreadEntry, this, CREATE_SUSPENDED, &id);
  if (thread) {
    CeSetThreadPriority(thread, 125);
    CeSetThreadQuantum(thread, 250);
  }
  return thread;
}

DWORD CAcquisition::InterruptThreadBody(ThreadReport& report) {
  for (;;) {
    report.AliveWhenDue();
    DWORD result = WaitForSingleObject(m_events[evInterrupt], kInterruptSliceMs);
    if (result == WAIT_OBJECT_0) {
      if (IsSet(m_events[evThreadEnded])) break;
      SetEvent(m_events[evDataReady]);
      // The kernel does not signal the event for this interrupt again until it is told that the
      // last one is done, so leaving this out would stop the data after one interrupt.
      InterruptHandled(m_interruptLine + 16u);
    } else if (result != WAIT_TIMEOUT) {
      ReportFatalError(kThreadUnit, acq::kFatalInterruptWait);
      // A failing wait returns at once; the sleep keeps this high-priority loop from taking the
      // whole processor.
      Sleep(kInterruptSliceMs);
    }
    if (IsSet(m_events[evThreadEnded])) break;
  }
  return 0;
}

// Returns whether the event came and tells separately whether a kill is set; both can be true, so
// callers look at killed too. The kill event is read after the wait, which catches a kill that
// caused the wake-up.
bool CAcquisition::WaitOrKill(int event, DWORD sliceMs, bool& killed) {
  DWORD result = WaitForSingleObject(m_events[event], sliceMs);
  killed = IsSet(m_events[evKill]);
  return result == WAIT_OBJECT_0;
}

DWORD CAcquisition::AcquisitionThreadBody(ThreadReport& report) {
  ThreadStop();
  for (;;) {
    bool killed = false;
    report.Status(IThreadHeartbeat::eBusy);
    while (!WaitOrKill(evRun, kThreadSliceMs, killed) && !killed) {
    }
    report.Status(IThreadHeartbeat::eReady);
    if (killed || IsSet(m_events[evKill])) break;
    if (!RunAcquisition(report)) break;
  }
  // From here the thread answers no more handshakes. The end is signalled last, when the temporary
  // buffer, the storage and the common buffer have been released.
  ResetEvent(m_events[evThreadReady]);
  DeleteTMPAcquisitionBuffer();
  ReleaseThreadResources();
  SetEvent(m_events[evThreadEnded]);
  return 0;
}

// One run, from the run event to a stop or a kill. True means stopped, and the caller waits for
// the next run; false means killed, and the thread ends.
bool CAcquisition::RunAcquisition(ThreadReport& report) {
  EnterCriticalSection(&m_acquisitionLock);
  m_wrapValidationPending = true;
  LeaveCriticalSection(&m_acquisitionLock);
  DSPInit();
  DeleteTMPAcquisitionBuffer();
  ResetReadPosition();
  GetHXTIFFSettings();
  GetMaxCycleDSPTransferAllowed();
  // A layout that cannot be made leaves the DSP and the pace off; the thread still answers the
  // handshakes so that the engine can be stopped, re-laid out or killed.
  const bool active = Prepare();
  m_prepareFailed = !active;
  if (active) ThreadStart(false);
  // Signalled after a failed layout too; Start then learns of the failure from m_prepareFailed
  // instead of running into a timeout.
  SetEvent(m_events[evThreadReady]);
  for (;;) {
    report.AliveWhenDue();
    bool killed = false;
    const bool dataReady = WaitOrKill(evDataReady, kThreadSliceMs, killed);
    if (killed) {
      if (active) ThreadStop();
      return false;
    }
    // Looked at before the pause request and before the data, so a stop is answered without
    // processing another half.
    if (IsSet(m_events[evStopRequest])) break;
    if (WaitForSingleObject(m_events[evPauseRequest], 0) == WAIT_OBJECT_0) {
      // The hardware is stopped and m_threadPaused set before the acknowledge, because the caller
      // of Pause relies on both as soon as its wait ends.
      if (active) ThreadStop();
      m_threadPaused = true;
      SetEvent(m_events[evPausedAck]);
      if (!PauseHold(report)) return false;
      // Goes back to the wait and the stop check, as it may have been Stop that ended the hold.
      continue;
    }
    if (!active) continue;
    if (dataReady) {
      ProcessData();
    } else if (!IsDspAcquiring()) {
      ThreadStop();
      ThreadStart(true);
    }
  }
  if (active) ThreadStop();
  // Cleared before the acknowledge: once that is out, another start and stop may follow, and a
  // late reset would wipe out the new request.
  ResetEvent(m_events[evStopRequest]);
  SetEvent(m_events[evStoppedAck]);
  return true;
}

// Holds the thread until the next pause request signal or a kill, and gives false for a kill. The
// hardware is running again before evResumedAck is set, so Resume returns to a working
// acquisition.
bool CAcquisition::PauseHold(ThreadReport& report) {
  bool killed = false;
  report.Status(IThreadHeartbeat::eBusy);
  while (!WaitOrKill(evPauseRequest, kThreadSliceMs, killed)) {
    if (killed) {
      m_threadPaused = false;
      return false;
    }
  }
  report.Status(IThreadHeartbeat::eReady);
  m_threadPaused = false;
  ResetEvent(m_events[evPausedAck]);
  if (!m_prepareFailed) {
    DSPInit();
    ThreadStart(false);
  }
  SetEvent(m_events[evResumedAck]);
  return !IsSet(m_events[evKill]);
}

// ---- transfers ----------------------------------------------------------------------------

unsigned long CAcquisition::TakeDueHalfCount() {
  if (!m_commonBuffer) return 0;
  // Selector 1 stands for the half whose count word is at offset 0, any other value for the one at
  // kCountSlotBytes. ReleaseDueHalf uses the same mapping, and the two must stay in step.
  BYTE* word = m_commonBuffer + (m_halfSelector == 1 ? 0 : kCountSlotBytes);
  const unsigned long count = LoadCount(word);
  // A zero count means that the half is not filled yet, which is the ordinary answer to a wake-up
  // without data.
  if (count == 0) return 0;
  if (count > m_maxCyclesPerHalf) {
    // A count the half cannot hold: report it, drop it and restart the DSP, so that the
    // acquisition goes on instead of looking at the same half for ever.
    ReportFatalError(kUnit, acq::kFatalDueHalfCount);
    StoreCount(word, 0);
    ThreadStop();
    ThreadStart(true);
    return 0;
  }
  return count;
}

void CAcquisition::ReleaseDueHalf() {
  if (!m_commonBuffer) return;
  // Zeroing the count gives the half back to be filled, so its cycles must not be read after this.
  StoreCount(m_commonBuffer + (m_halfSelector == 1 ? 0 : kCountSlotBytes), 0);
  m_halfSelector = m_halfSelector == 1 ? 0 : 1;
  // Two interrupts close together can leave a single data-ready signal. If the other half is
  // already filled, the event is set again here, otherwise that half would wait for the next
  // interrupt.
  if (LoadCount(m_commonBuffer + (m_halfSelector == 1 ? 0 : kCountSlotBytes)) != 0) SetEvent(m_events[evDataReady]);
}

void CAcquisition::CountTransfer(DWORD milliseconds) {
  if (!m_statisticsEnabled) return;
  ++m_statsTransfers;
  m_statsMs += milliseconds;
}

// ---- counters -----------------------------------------------------------------------------

bool CAcquisition::IsTimeOverrun() {
  EnterCriticalSection(&m_acquisitionLock);
  bool overrun = m_timeOverrun;
  // Moves the base up to the present quantity, so the next overrun is measured from this question
  // on. The flag itself stays until the next note works it out again.
  m_overrunBase = m_newDataQty;
  LeaveCriticalSection(&m_acquisitionLock);
  return overrun;
}

unsigned long CAcquisition::GetNewDataQtyWithReset() {
  EnterCriticalSection(&m_acquisitionLock);
  unsigned long quantity = m_newDataQty;
  // The quantity, the overrun flag and the base are cleared under one lock, so a note from the
  // acquisition thread falls wholly before or wholly after the reading.
  m_newDataQty = 0;
  m_timeOverrun = false;
  m_overrunBase = 0;
  LeaveCriticalSection(&m_acquisitionLock);
  return quantity;
}

void CAcquisition::ResetReadPosition() {
  EnterCriticalSection(&m_acquisitionLock);
  if (m_dataLink) m_dataLink->ResetDataPositions();
  m_newDataQty = 0;
  m_overrunBase = 0;
  m_acquisitionQty = 0;
  m_rotationCount = 0;
  LeaveCriticalSection(&m_acquisitionLock);
}

bool CAcquisition::IsDataPartSizeChange() {
  unsigned long size = GetDataPartSize();
  // Measured against the size at the last call, so each change is told once, to whichever caller
  // asks first.
  bool changed = size != m_lastDataPartSize;
  m_lastDataPartSize = size;
  return changed;
}

void CAcquisition::PutLastPositionWritten(const POINT& cell, const unsigned long& context) {
  EnterCriticalSection(&m_acquisitionLock);
  // The note methods take no lock and use the check that PrepareCellNotes sets, so whoever calls
  // them must hold m_acquisitionLock and prepare first. Preparing once serves many notes as long
  // as the geometry stays the same.
  PrepareCellNotes();
  NoteCellWritten(cell, context);
  LeaveCriticalSection(&m_acquisitionLock);
}

void CAcquisition::PrepareCellNotes() {
  // The check stays off for modes whose scan axis is not time, and while the geometry is
  // incomplete, which also keeps zero divisors out of UnreadCells.
  m_overrunCheck = {false, 0};
  const double cells = static_cast<double>(m_columns) * m_rows;
  if (m_patch.cyclesPerCell > 0 && m_contextsPerCycle > 0 && cells > 0) {
    double limit = 0;
    if (m_scanMode == acq::eTimeTime || m_scanMode == acq::eTimeOff) {
      // When time fills the whole patch, unread data overrun after all its cells; when time only
      // scans along a row, after one row. With 100 columns and 50 rows the limits are 5000 and 100
      // cells.
      limit = cells;
    } else if (m_scanMode == acq::eTimeEnc1 || m_scanMode == acq::eTimeEnc2 || m_scanMode == acq::eTimeDigitalTopTurn) {
      limit = m_columns;
    }
    if (limit > 0) m_overrunCheck = {true, OverrunThreshold(limit)};
  }
}

void CAcquisition::NoteCellWritten(const POINT& cell, unsigned long context) {
  bool sequenceOverflow = false;
  // Only beam 0 reports the cell, so a cycle enters the data link once, while m_newDataQty counts
  // every beam. Cells are numbered row by row: with 100 columns, x 7 and y 3 give 307.
  if (context == 0 && m_dataLink) {
    m_dataLink->SetNewDataPosition(cell, true);
    sequenceOverflow = m_dataLink->AddData(m_columns * static_cast<unsigned long>(cell.y) + static_cast<unsigned long>(cell.x));
  }
  ++m_newDataQty;
  const bool overrun = m_overrunCheck.active && m_newDataQty - m_overrunBase >= m_overrunCheck.threshold;
  m_timeOverrun = overrun || sequenceOverflow;
}

// Leaves the same state as NoteCellWritten called for beams 0 to contexts - 1, with one addition
// and one test.
void CAcquisition::NoteCycleWritten(const POINT& cell, unsigned long contexts) {
  if (contexts == 0) return;
  bool sequenceOverflow = false;
  if (m_dataLink) {
    m_dataLink->SetNewDataPosition(cell, true);
    sequenceOverflow = m_dataLink->AddData(m_columns * static_cast<unsigned long>(cell.y) + static_cast<unsigned long>(cell.x));
  }
  m_newDataQty += contexts;
  const bool overrun = m_overrunCheck.active && m_newDataQty - m_overrunBase >= m_overrunCheck.threshold;
  // Each later beam's note sets the flag again from the overrun alone, as NoteCellWritten does.
  m_timeOverrun = overrun || (contexts == 1 && sequenceOverflow);
}

// Does for a run of consecutive time cycles what would otherwise take one note per cycle; the data
// link gets the first cell, the length and the row width.
void CAcquisition::NoteTimeRingRun(unsigned long firstCell, unsigned long run, unsigned long contexts) {
  if (contexts == 0 || run == 0 || m_columns == 0) return;
  const bool sequenceOverflow = m_dataLink && m_dataLink->AddDataRun(firstCell, run, m_columns);
  // Only the last cycle's note decides the flag, as it would one cycle at a time: the new data
  // only grow meanwhile.
  m_newDataQty += run * contexts;
  const bool overrun = m_overrunCheck.active && m_newDataQty - m_overrunBase >= m_overrunCheck.threshold;
  m_timeOverrun = overrun || (contexts == 1 && sequenceOverflow);
}

// The unread cells of `unread` new data, rounded as the display counts them.
unsigned long CAcquisition::UnreadCells(unsigned long unread) const {
  // With 2 cycles per cell and 4 contexts, 12 new data are 1.5 cells and count as 2, while 11 are
  // 1.375 cells and count as 1. Both divisors must be above zero.
  return static_cast<unsigned long>(unread / m_patch.cyclesPerCell / m_contextsPerCycle + 0.5);
}

// The fewest new data whose unread cells reach `limit`. Found once per geometry from the rounding
// itself, so that the test per stored context needs no division and gives the same answer.
unsigned long CAcquisition::OverrunThreshold(double limit) {
  // The stored threshold holds only for exactly these three values; anything else that comes to
  // influence UnreadCells has to join the comparison.
  if (m_overrunFor.cyclesPerCell == m_patch.cyclesPerCell && m_overrunFor.contexts == m_contextsPerCycle &&
      m_overrunFor.limit == limit) {
    return m_overrunFor.threshold;
  }
  // Solves the rounding for the count that just reaches the limit. With a limit of 100, 1 cycle
  // per cell and 4 contexts it gives 99.5 * 4 = 398: 398 new data round to 100 cells, 397 only to
  // 99.
  const double estimate = (limit - 0.5) * m_patch.cyclesPerCell * m_contextsPerCycle;
  constexpr double kLargest = 9.0e18;
  // The cap keeps the conversion within a 64-bit unsigned long. Floating-point error can put the
  // estimate slightly off, so the two loops step down and then up to the exact first count.
  unsigned long threshold = estimate > 1 ? static_cast<unsigned long>(std::min(estimate, kLargest)) : 0;
  while (threshold > 0 && UnreadCells(threshold - 1) >= limit) --threshold;
  while (UnreadCells(threshold) < limit && threshold < static_cast<unsigned long>(kLargest)) ++threshold;
  m_overrunFor = {m_patch.cyclesPerCell, m_contextsPerCycle, limit, threshold};
  return threshold;
}

void CAcquisition::EnableStatisticalServices() {
  // The present tick and quantity become the base, so the first GetStatistics covers only the time
  // since this call.
  m_statsLastTick = GetTickCount();
  m_statsLastAcqQty = m_acquisitionQty;
  m_statsTransfers = 0;
  m_statsMs = 0;
  m_statisticsEnabled = true;
}

void CAcquisition::DisableStatisticalServices() { m_statisticsEnabled = false; }

void CAcquisition::GetStatistics(unsigned long& transfersPerSecond, unsigned long& processingMsPerSecond,
                                 unsigned long& cycles) {
  // Each call closes one interval and opens the next, so two callers would shorten each other's
  // intervals. 50 transfers in 2000 ms give 25 per second; cycles is the plain count of the
  // interval, not a rate.
  const DWORD now = GetTickCount();
  const double seconds = (now - m_statsLastTick) * 0.001;
  // No time elapsed: no rate can be told yet.
  transfersPerSecond = seconds > 0 ? static_cast<unsigned long>(m_statsTransfers / seconds) : 0;
  processingMsPerSecond = seconds > 0 ? static_cast<unsigned long>(m_statsMs / seconds) : 0;
  cycles = m_acquisitionQty - m_statsLastAcqQty;
  m_statsTransfers = 0;
  m_statsMs = 0;
  m_statsLastTick = now;
  m_statsLastAcqQty = m_acquisitionQty;
}

// ---- pace ---------------------------------------------------------------------------------

void CAcquisition::DisablePace(const bool& stopDsp) {
  EnterCriticalSection(&m_paceMutex);
  // Disables nest, and only the first touches the hardware. The pace goes off before the DSP here
  // and comes on after it in EnablePace, so the DSP is not switched while the pace runs.
  if (m_paceDisableCount == 0) {
    DisablePaceGeneration();
    if (stopDsp) DisableDSP();
  }
  ++m_paceDisableCount;
  LeaveCriticalSection(&m_paceMutex);
}

void CAcquisition::EnablePace(const bool& startDsp, const bool& quickStart) {
  EnterCriticalSection(&m_paceMutex);
  // Only the call that takes back the last disable starts the hardware; with a count of 0 the call
  // does nothing.
  if (m_paceDisableCount == 1) {
    if (startDsp) EnableDSP(quickStart);
    EnablePaceGeneration();
  }
  if (m_paceDisableCount > 0) --m_paceDisableCount;
  LeaveCriticalSection(&m_paceMutex);
}

bool CAcquisition::IsPaceDisabled() const {
  auto* self = const_cast<CAcquisition*>(this);
  EnterCriticalSection(&self->m_paceMutex);
  bool disabled = m_paceDisableCount > 0;
  LeaveCriticalSection(&self->m_paceMutex);
  return disabled;
}

bool CAcquisition::RequestPauseIfPaused() {
  // With no pause outstanding nothing is changed, and false tells the caller so.
  if (m_pauseCount == 0) return false;
  // The pace stays off: the count falls without the hardware transition.
  EnterCriticalSection(&m_paceMutex);
  // Gives back one disable as EnablePace would, so the count stays balanced although the pace is
  // not started.
  if (m_paceDisableCount > 0) --m_paceDisableCount;
  LeaveCriticalSection(&m_paceMutex);
  SetEvent(m_events[evDataReady]);
  // The run loop takes this signal and goes into its hold; the data-ready signal spares it the
  // rest of its slice.
  SetEvent(m_events[evPauseRequest]);
  return true;
}
