/*
 * Makes, binds, wires and releases the gateway's five COM objects. Construction takes one
 * reference to each, Initialize and Uninitialize set and clear the view in all five, and
 * SetStdAsynchronousEventManager registers the pause and resume codes that the inspection control
 * subscribes to. The view and the manager may arrive in either order, because each is stored and
 * passed to the storage control again when the other comes. Clients hold their own references, so
 * an object can outlive the container.
 */
#include "Application/Viewbroker/CViewbrokerContainer.h"

#include "Application/Acqengine/CAcquisition.h"
#include "Application/Viewbroker/CInspectionControl.h"
#include "Application/Viewbroker/CStorageControl.h"
#include "Application/Viewbroker/CTessivorSettings.h"
#include "Application/Viewbroker/CViewGateWay.h"
#include "Application/Viewbroker/HalvexComError.h"

namespace iu = InstrumentUltrasound;

namespace {

// A success that yields no object counts as a failure too. The reference obtained here is the
// container's own and is given up in Drop.
template <class Class>
void Make(platform::ComObject<Class>*& object) {
  if (FAILED(platform::CreateComObject(&object)) || !object) HalvexComError::RaiseError(E_UNEXPECTED);
}

// Accepts an object that was never made, and leaves null behind so that nothing is released twice.
template <class Object>
void Drop(Object*& object) {
  if (object) object->Release();
  object = nullptr;
}

template <class Object, class Interface>
void Give(Object* object, Interface** out) {
  *out = object;
  if (object) object->AddRef();
}

}  // namespace

CViewbrokerContainer::CViewbrokerContainer() {
  try {
    CreateControlInterface();
  } catch (...) {
    // The destructor does not run when the constructor throws, so the objects already made are
    // released here. If the third Make fails, two are released and the remaining pointers are
    // still null.
    Drop(m_inspectionControl);
    Drop(m_storageControl);
    Drop(m_settings);
    Drop(m_viewGateWay);
    Drop(m_readings);
    throw;
  }
}

CViewbrokerContainer::~CViewbrokerContainer() {
  // The manager's handlers point into the objects: they leave before the objects may go.
  if (m_manager) {
    RemoveCodes();
    // The null manager ends the load-completion subscription; the view is passed on unchanged.
    if (m_storageControl) m_storageControl->Initialize(m_view, nullptr);
  }
  Drop(m_inspectionControl);
  Drop(m_storageControl);
  Drop(m_settings);
  Drop(m_viewGateWay);
  Drop(m_readings);
}

void CViewbrokerContainer::CreateControlInterface() {
  Make(m_inspectionControl);
  Make(m_storageControl);
  Make(m_settings);
  Make(m_viewGateWay);
  Make(m_readings);
}

void CViewbrokerContainer::Initialize(CVQDViewClass* view) {
  m_view = view;
  if (m_inspectionControl) m_inspectionControl->SetView(view);
  if (m_storageControl) m_storageControl->Initialize(view, m_manager);
  if (m_settings) m_settings->SetView(view);
  if (m_viewGateWay) m_viewGateWay->SetView(view);
  if (m_readings) m_readings->SetView(view);
}

// Only the view is let go: the container keeps its manager and codes until
// SetStdAsynchronousEventManager is given null.
void CViewbrokerContainer::Uninitialize() {
  m_view = nullptr;
  if (m_inspectionControl) m_inspectionControl->ClearView();
  if (m_storageControl) m_storageControl->Uninitialize();
  if (m_settings) m_settings->ClearView();
  if (m_viewGateWay) m_viewGateWay->ClearView();
  if (m_readings) m_readings->ClearView();
}

void CViewbrokerContainer::GetInspectionControlInterface(iu::IInspectionControl** control) {
  if (m_inspectionControl) {
    m_inspectionControl->AddRef();
    if (m_manager) {
      m_inspectionControl->SubscribeAcquisitionPaused(m_manager, static_cast<unsigned int>(m_pausedCode));
      m_inspectionControl->SubscribeAcquisitionUnpaused(m_manager, static_cast<unsigned int>(m_unpausedCode));
    }
  }
  *control = m_inspectionControl;
}

void CViewbrokerContainer::GetStorageControlInterface(iu::IStorageControl** control) { Give(m_storageControl, control); }
void CViewbrokerContainer::GetTessivorSettingsInterface(iu::ITessivorSettings** settings) { Give(m_settings, settings); }
void CViewbrokerContainer::GetViewGateWayInterface(iu::IViewGateWay** gateway) { Give(m_viewGateWay, gateway); }
void CViewbrokerContainer::GetReadings(iu::IReadings** readings) { Give(m_readings, readings); }

// Needs a manager, since m_manager is used without a check; both callers test it first. A code of
// 0 means none is held and is skipped.
void CViewbrokerContainer::RemoveCodes() {
  if (m_pausedCode) m_manager->RemoveEvent(static_cast<DWORD>(m_pausedCode));
  if (m_unpausedCode) m_manager->RemoveEvent(static_cast<DWORD>(m_unpausedCode));
  // Removed codes are gone: the next manager (the same one after a mode switch) registers new ones.
  m_pausedCode = 0;
  m_unpausedCode = 0;
}

void CViewbrokerContainer::SetStdAsynchronousEventManager(Caster* manager, CAcquisition* acquisition) {
  // Comes before m_manager is overwritten, because the codes have to be removed from the manager
  // that issued them.
  if (!manager && manager != m_manager && m_manager) RemoveCodes();
  m_manager = manager;
  if (m_storageControl) m_storageControl->Initialize(m_view, manager);
  // Codes already held are kept, so a repeated call with the same manager registers nothing new.
  if (!manager || m_pausedCode != 0) return;
  m_pausedCode = manager->RegisterEvent();
  m_unpausedCode = manager->RegisterEvent();
  if (acquisition) {
    acquisition->InitializeAcquisitionPausedEvent(&m_pausedCode);
    acquisition->InitializeAcquisitionUnpausedEvent(&m_unpausedCode);
  }
  if (m_inspectionControl) {
    m_inspectionControl->SubscribeAcquisitionPaused(manager, static_cast<unsigned int>(m_pausedCode));
    m_inspectionControl->SubscribeAcquisitionUnpaused(manager, static_cast<unsigned int>(m_unpausedCode));
  }
}
