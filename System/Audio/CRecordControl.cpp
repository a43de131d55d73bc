/*
 * Sets the codec's record and output levels on construction, and on destruction removes two
 * temporary sound files and gives up the audio registers; the other methods have no effect.
 */
#include "System/Audio/CRecordControl.h"

#include "Platform/Kernel/Files.h"
#include "System/Audio/CPlayerControl.h"
#include "System/Audiochip/Audiochip.h"

namespace {

constexpr DWORD kPcmOutVolume = 0x18;
constexpr DWORD kRecordGain = 0x1C;

}  // namespace

CRecordControl* CRecordControl::m_gpSingletonInstance = nullptr;
BYTE CRecordControl::m_gbyRefCount = 0;

CRecordControl::CRecordControl() : m_player(CPlayerControl::GetInstance()) {
  // Must precede the channel calls below; the destructor pairs it with FreeAudioRegsPointer.
  InitAudiRegsPointer();
  SetChannelStatus(kRecordGain, 0x0707);
  SetChannelMute(kRecordGain, 0);
  // The level is an attenuation, so 0 is the loudest.
  SetChannelStatus(kPcmOutVolume, 0);
}

CRecordControl::~CRecordControl() {
  DeleteFileW(u"\\Temp\\ListenTemp.wav");
  DeleteFileW(u"\\Temp\\RecordTemp.wav");
  // Skipped while GetInstance returns null, as there is then no reference to give back.
  if (m_player) CPlayerControl::ReleaseInstance();
  delete m_owned;
  FreeAudioRegsPointer();
}

CRecordControl* CRecordControl::GetInstance() { return nullptr; }
void CRecordControl::ReleaseInstance() {}
void CRecordControl::ListenVocalAnnotation() {}
DWORD CRecordControl::EraseVocalAnnotation(int) { return 1; }
void CRecordControl::SetRecordState(int, HWND) {}
void CRecordControl::SetDocument(CVQDDocClass*) {}
DWORD CRecordControl::InitHeap() { return 1; }
DWORD CRecordControl::ReleaseHeap() { return 1; }
