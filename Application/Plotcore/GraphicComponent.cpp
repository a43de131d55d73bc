/*
 * Runs the creation of a component as a fixed series of virtual steps and answers lookups in its
 * table of axes. The client may place its own axes in the table first, then Initialise stores its
 * arguments in members and calls the steps, which derived classes supply. Axis lookups ask the
 * axis objects for their current ids rather than trusting the table.
 */
#include "Application/Plotcore/GraphicComponent.h"

#include "Application/Plotcore/AxisContainer.h"
#include "Application/Plotcore/GCommonTools.h"
#include "Platform/Mfc/Wnd.h"

namespace {

const WCHAR* const kSource = PLOTCORE_SOURCE(u"CGraphicComponent");

PLOTCORE_STATUS Fail(unsigned long line, PLOTCORE_STATUS status) {
  PlotcoreReport(kSource, line);
  return status;
}

}  // namespace

CGraphicComponent::CGraphicComponent(const unsigned long& componentId) : m_componentId(componentId) {}

// Only the pointers are dropped: no axis is deleted here, whoever created it.
CGraphicComponent::~CGraphicComponent() {
  m_container = nullptr;
  m_axes.clear();
}

PLOTCORE_STATUS CGraphicComponent::PresetAxis(const unsigned long& index, CAxis* axis) {
  if (axis) {
    // An axis can be shared only before Initialise has succeeded, because the creation steps have
    // run by then.
    if (m_initialised) return Fail(__LINE__, kPlotcoreAxisPresetFailed);
    // The table is sized at the first preset rather than in the constructor, where the virtual
    // GetAxisQuantity would still give the base's 0.
    if (m_axes.empty()) m_axes.resize(GetAxisQuantity());
  }
  if (m_axes.empty() || index >= m_axes.size()) return Fail(__LINE__, kPlotcoreBadArgument);
  m_axes[index] = SAxisRecord{axis, axis ? axis->GetRegisteredID() : 0, false};
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGraphicComponent::Initialise(CGViewScans* container, CWnd* receiver,
                                              const CGWndObject::eWindowType& type, CViewportManager* manager,
                                              const unsigned long& id1, const unsigned long& id2,
                                              const unsigned long& id3, const unsigned long& id4,
                                              const unsigned long& id5, const unsigned long& id6,
                                              const unsigned long& id7, const unsigned long& id8) {
  if (m_initialised) return kPlotcoreUnchanged;
  // Only the device-context window is accepted.
  if (!container || type != CGWndObject::eDeviceContextWindow || !manager) return Fail(__LINE__, kPlotcoreBadArgument);
  // The steps take no arguments, so everything they may need must be in the members before the
  // first one runs.
  m_container = container;
  m_receiver = receiver;
  m_windowType = type;
  m_viewportManager = manager;
  const unsigned long ids[kSetupIdCount] = {id1, id2, id3, id4, id5, id6, id7, id8};
  for (int i = 0; i < kSetupIdCount; ++i) m_setupIds[i] = ids[i];
  using Step = PLOTCORE_STATUS (CGraphicComponent::*)();
  // Axes come before scans, and axis links and layouts come last. The pointers name virtual
  // methods, so each call reaches the derived class's override.
  const Step steps[] = {&CGraphicComponent::CreateAxis,  &CGraphicComponent::InitAxis,
                        &CGraphicComponent::CreateScans, &CGraphicComponent::InitScans,
                        &CGraphicComponent::InitAxisLink, &CGraphicComponent::CreateLayouts};
  for (Step step : steps) {
    const PLOTCORE_STATUS status = (this->*step)();
    // The first failing step ends the series with its own status. Nothing done by earlier steps is
    // undone, and m_initialised stays false, so another call starts again from CreateAxis.
    if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  }
  m_initialised = true;
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGraphicComponent::GetAxisIDFromAxisIndex(const unsigned long& index, unsigned long& id) {
  if (index >= m_axes.size()) return Fail(__LINE__, kPlotcoreBadArgument);
  if (!m_axes[index].axis) return Fail(__LINE__, kPlotcoreMissingObject);
  // The axis's id now, not the one written with the record.
  id = m_axes[index].axis->GetRegisteredID();
  return kPlotcoreDone;
}

long CGraphicComponent::GetAxisIndex(const unsigned long& axisId) const {
  for (size_t i = 0; i < m_axes.size(); ++i) {
    // Records without an axis are skipped, so a search for id 0 does not match an empty place.
    if (m_axes[i].axis && m_axes[i].axis->GetRegisteredID() == axisId) return static_cast<long>(i);
  }
  return -1;
}

CAxis* CGraphicComponent::GetAxisPointer(const unsigned long& axisId) const {
  const long index = GetAxisIndex(axisId);
  return index < 0 ? nullptr : m_axes[static_cast<size_t>(index)].axis;
}

PLOTCORE_STATUS CGraphicComponent::SendMessageToReceiverWnd(UINT message, WPARAM wParam, LPARAM lParam) {
  // A missing receiver counts as nothing to do, not as an error.
  if (!m_receiver || !m_receiver->m_hWnd) return kPlotcoreUnchanged;
  m_receiver->SendMessage(message, wParam, lParam);
  return kPlotcoreDone;
}
