// The recorder of the voice annotations. Its construction sets up the codec's record path
// (record gain 0x0707 unmuted, PCM output at full volume); recording itself does nothing here,
// and no instance is handed out.
#pragma once

#include "Platform/Kernel/WinTypes.h"

class CPlayerControl;
class CVQDDocClass;

class CRecordControl {
 public:
  static CRecordControl* GetInstance();
  static void ReleaseInstance();

  void ListenVocalAnnotation();
  DWORD EraseVocalAnnotation(int annotation);
  void SetRecordState(int state, HWND window);
  void SetDocument(CVQDDocClass* document);

 protected:
  // Something the recorder owns and deletes.
  class COwned {
   public:
    virtual ~COwned() = default;
  };

  CRecordControl();
  virtual ~CRecordControl();
  CRecordControl(const CRecordControl&) = delete;
  CRecordControl& operator=(const CRecordControl&) = delete;
  DWORD InitHeap();
  DWORD ReleaseHeap();

  CPlayerControl* m_player = nullptr;
  COwned* m_owned = nullptr;
  DWORD m_words[2] = {};

  static CRecordControl* m_gpSingletonInstance;
  static BYTE m_gbyRefCount;
};
