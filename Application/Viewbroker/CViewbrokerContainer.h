// The view gateway: one object of each of its five COM classes, made directly (never through the
// registry), bound to the application's main view, with the acquisition's pause and resume
// notifications wired into the inspection control object. The application owns one container
// for the whole run and hands the five interfaces to the instrument container; a mode switch
// unbinds and binds it again. Used on the application's user-interface thread only.
#pragma once

#include "Application/Foundation/Events/CAsyncEvent.h"
#include "InstrumentUltrasound.h"

class CAcquisition;
class CVQDViewClass;
class CInspectionControl;
class CStorageControl;
class CTessivorSettings;
class CViewGateWay;
class CReadings;
namespace platform {
template <class T>
class ComObject;
}

class CViewbrokerContainer {
 public:
  using Caster = CAsyncEvent<unsigned int, long>;

  // Makes the five objects; a failure raises E_UNEXPECTED as a _com_error.
  CViewbrokerContainer();
  virtual ~CViewbrokerContainer();
  CViewbrokerContainer(const CViewbrokerContainer&) = delete;
  CViewbrokerContainer& operator=(const CViewbrokerContainer&) = delete;

  void Initialize(CVQDViewClass* view);
  void Uninitialize();

  // Each hands out one interface with a reference for the caller (null without the object).
  void GetInspectionControlInterface(InstrumentUltrasound::IInspectionControl** control);
  void GetStorageControlInterface(InstrumentUltrasound::IStorageControl** control);
  void GetTessivorSettingsInterface(InstrumentUltrasound::ITessivorSettings** settings);
  void GetViewGateWayInterface(InstrumentUltrasound::IViewGateWay** gateway);
  void GetReadings(InstrumentUltrasound::IReadings** readings);

  // Wires the gateway to the instrument's event manager and the acquisition (either may be
  // null), or unwires it with a null manager.
  void SetStdAsynchronousEventManager(Caster* manager, CAcquisition* acquisition);

  // The codes registered for the acquisition being paused and resumed; 0 while none is held.
  unsigned long GetPausedCode() const { return m_pausedCode; }
  unsigned long GetUnpausedCode() const { return m_unpausedCode; }

 protected:
  void CreateControlInterface();

 private:
  void RemoveCodes();

  Caster* m_manager = nullptr;
  // The acquisition reads the codes through their addresses whenever it raises them.
  unsigned long m_pausedCode = 0;
  unsigned long m_unpausedCode = 0;
  CVQDViewClass* m_view = nullptr;
  platform::ComObject<CInspectionControl>* m_inspectionControl = nullptr;
  platform::ComObject<CStorageControl>* m_storageControl = nullptr;
  platform::ComObject<CTessivorSettings>* m_settings = nullptr;
  platform::ComObject<CReadings>* m_readings = nullptr;
  platform::ComObject<CViewGateWay>* m_viewGateWay = nullptr;
};
