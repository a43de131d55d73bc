// An axis that follows another: it spans the extent of all the followed axis's groups, bounds
// its chosen positions to the part all of them share, and keeps chosen positions equal in both
// directions. It stands in the followed axis's notification path, reacts first and then passes
// each message on.
#pragma once

#include <cstdint>
#include <vector>

#include "Application/Foundation/Events/CMultiCastEvent.h"
#include "Application/Plotcore/AxisContainer.h"
#include "Application/Plotcore/Notification.h"

class CVolumetricAxis : public CAxis {
 public:
  enum EUpdateLockedState : int32_t { eUpdateLocked = 0, eUpdateUnlocked = 1 };
  struct SNonVolumetricLinkedPosition {
    uint32_t index;
    bool enabled;
    uint32_t messageId;
  };

  CVolumetricAxis(CAxis* followedAxis, uint32_t volumetricPositionIndex);
  ~CVolumetricAxis() override;

  PLOTCORE_STATUS AddNonVolumetricAxisLinkedPosition(uint32_t index, bool enabled);
  PLOTCORE_STATUS GetNonVolumetricAxisStart(uint8_t group, double* start) const;
  void SetUpdateLockedState(int32_t state);

  PLOTCORE_STATUS SetDefaultAxisRange(uint8_t group) override;
  PLOTCORE_STATUS SetGroupQty(uint8_t count) override;
  PLOTCORE_STATUS InsertGroup(uint8_t index) override;
  PLOTCORE_STATUS RemoveGroup(uint8_t index) override;
  PLOTCORE_STATUS SetAxisStart(double value, bool keepZoomRatio, bool validate, bool notify, uint8_t group) override;
  PLOTCORE_STATUS SetAxisRange(double value, bool keepZoomRatio, bool validate, bool notify, uint8_t group) override;
  PLOTCORE_STATUS SetAxisEnd(double value, bool keepZoomRatio, bool validate, bool notify, uint8_t group) override;
  PLOTCORE_STATUS SetPos(uint32_t index, double value, bool validate, bool notify, uint8_t group) override;

 protected:
  SAxisInformations* GetAxisInformation(uint8_t group) override;

 private:
  void OnNonVolumetricAxisChange(CNotification::SNotification notification, long lParam);
  void StartStep();
  void RangeStep();
  void LinkedPositionStep(const CNotification::SNotification& notification);
  double HalfResolution();

  CAxis* m_followedAxis;
  CNotification::Event m_ownEvent;
  CNotification* m_ownNotification = nullptr;
  CNotification* m_followedAxisNotification = nullptr;
  std::vector<SNonVolumetricLinkedPosition> m_linkedPositions;
  bool m_axisSettersLocked = true;
  uint32_t m_volumetricPositionIndex;
  int32_t m_updateLockedState = eUpdateUnlocked;
};
