// The value axis shared by scans, rulers, cursors and zoom. One axis serves several groups; per
// group it keeps the extent of the data (axis start, range, end), the part of it shown (the
// ruler: positions 0 and 1) and a table of positions (cursors and the like) with their limits,
// resolution grid, locks and the message that announces them. Positions of different groups can
// share one record (links). Every change goes out through the axis's notification channel.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Application/Plotcore/AxisMessageInfo.h"
#include "Application/Plotcore/PlotcoreTypes.h"

// A forward declaration is enough here because the header merely stores and passes pointers to it;
// code that calls through the pointer needs the full definition.
class CNotification;

class CAxis {
 public:
  using SAxisMessageInfo = ::SAxisMessageInfo;

  // Their meaning belongs to the axis's users; the axis only bounds them.
  enum eAxisType : int32_t { eAxisNone = 17 };
  // The none value equals kUnitTypeCount, so real unit types are 0 to 18 and 19 stands for no
  // unit. Raising the count means moving both numbers together; the axis types pair 17 with
  // kAxisTypeCount in the same way.
  enum eUnitType : int32_t { eUnitNone = 19 };
  enum eDataType : int32_t {
    eDataSecond = 0,
    eDataMicrosecond,
    eDataMeter,
    eDataMillimeter,
    eDataInch,
    eDataMil,
    eDataDegree,
    eDataRadian,
    eDataSample,
    eDataPercent,
    eDataDecibel,
    eDataHertz,
    eDataMegahertz,
    eDataVolt,
    eDataVpa,
    eDataMeterPerSecond,
    eDataInchPerSecond,
    eDataVoltSquared,
    eDataPixel,
    eDataGroup,
    // Follows the last real type, so it takes the value 20, which must stay equal to
    // kDataTypeCount. A new data type goes before this line, and the count grows with it.
    // Inserting one in the middle also shifts the numbers of the types after it, which callers
    // pass as plain int32_t.
    eDataNone,
  };
  // The values are fixed because the limit type setters take an int32_t, so callers may pass 0 to
  // 3 as plain numbers. The two axis values tie a bound to the axis extent instead of to a number
  // stored with the position.
  enum ELimitType : int32_t { eLimitNone = 0, eLimitValue = 1, eLimitAxisStart = 2, eLimitAxisEnd = 3 };

  // One record per position. While positions are linked, several groups reach the same record, so
  // a write through one group to the value, a limit, the grid or a lock is seen by the others too.
  struct SPosInfo {
    bool inputLocked = false;
    ELimitType minLimitType = eLimitNone;
    ELimitType maxLimitType = eLimitNone;
    bool resolutionLocked = false;
    bool startOffsetLocked = false;
    double value = 0;
    double minimum = 0;
    double maximum = 0;
    double resolution = 1;
    double startOffset = 0;
    uint32_t messageId = 0;
    std::u16string name = u"NoName";
    uint32_t linkCount = 0;
  };
  // Names a position by numbers rather than by pointer. A group inserted or removed at a lower
  // index shifts the group numbers, so stored keys have to be adjusted along with it.
  struct SPositionKey {
    uint8_t group;
    uint32_t index;
  };
  // One shared record: the master position that provides it and the keys of positions tied to it.
  // The master numbers go stale in the same way as the keys when groups move.
  struct SLinkedPositionEntry {
    uint8_t masterGroup;
    uint32_t masterIndex;
    std::vector<SPositionKey> keys;
  };
  // The three values are redundant: end has to equal start plus range, so a change to one needs a
  // matching change to another. The members have no initial values of their own, so a plain local
  // variable of this type starts out indeterminate.
  struct SLimits {
    double start;
    double range;
    double end;
  };
  // Starts with no lock lifted and zoomable not forced, so the saved values carry no meaning until
  // one of the last three flags is set.
  struct SBackupStateInformation {
    bool savedRulerStartLock = true;
    bool savedRulerRangeLock = true;
    bool savedZoomable = true;
    bool rulerStartUnlocked = false;
    bool rulerRangeUnlocked = false;
    bool zoomableForced = false;
  };
  struct SAxisInformations {
    std::u16string name;
    eUnitType unitType = eUnitNone;
    eDataType dataType = eDataNone;
    eAxisType axisType = eAxisNone;
    bool axisInputsLocked = false;
    // Starts as a consistent triple: start 1 plus range 1 gives end 2.
    SLimits limits{1, 1, 2};
    // Must be set before Bound is called, since that dereferences it unchecked. A group that isn't
    // linked points it at its own limits, so moving or copying this struct would leave the pointer
    // aimed at the old object.
    SLimits* limitsBinding = nullptr;  // the triple readers use; another group's while linked
    // Owns the records of this group. They stay alive while a link makes the reference at the same
    // index point elsewhere, which gives unlinking a record to return to.
    std::vector<std::unique_ptr<SPosInfo>> positions;
    // What readers go through, by the same index as positions, so both vectors need the same
    // length. The pointers don't own: an entry may point into another group's positions and
    // dangles if that record is destroyed first.
    std::vector<SPosInfo*> references;
    bool zoomable = true;
    SBackupStateInformation backup;
  };

  static constexpr int kAxisTypeCount = 17;
  static constexpr int kUnitTypeCount = 19;
  static constexpr int kDataTypeCount = 20;
  // Indexes 0 and 1 are taken by the ruler, so a minimum of 5 leaves 2, 3 and 4 for other uses.
  // Fewer than two positions would make RulerStart or RulerRange read past the table.
  static constexpr uint32_t kMinimumPositions = 5;

  CAxis();
  virtual ~CAxis();
  // A copy would be wrong even if the records were cloned, because bindings and references would
  // still point into the source axis. Deleting the copy operations also keeps the compiler from
  // generating moves.
  CAxis(const CAxis&) = delete;
  CAxis& operator=(const CAxis&) = delete;

  // Groups.
  PLOTCORE_STATUS Create(uint8_t groupCount, uint32_t id);
  virtual PLOTCORE_STATUS SetDefaultAxisRange(uint8_t group);
  virtual PLOTCORE_STATUS SetGroupQty(uint8_t count);
  virtual PLOTCORE_STATUS InsertGroup(uint8_t index);
  // Other groups may hold references or a limits binding into the group being removed, so those
  // ties must be dissolved before its records are freed. Groups behind it move down by one index.
  virtual PLOTCORE_STATUS RemoveGroup(uint8_t index);
  // The count has to stay at 255 or below to survive the cast; 256 groups would be reported as 0.
  uint8_t GetGroupQty() const { return static_cast<uint8_t>(m_groups.size()); }
  void SetNotification(CNotification* notification);
  CNotification* GetNotification() const;
  uint32_t GetRegisteredID() const { return m_registeredId; }

  // Per-group attributes.
  PLOTCORE_STATUS SetName(uint8_t group, const std::u16string& name);
  PLOTCORE_STATUS GetName(uint8_t group, std::u16string& name) const;
  PLOTCORE_STATUS SetAxisType(int32_t type, bool notify, uint8_t group);
  PLOTCORE_STATUS GetAxisType(eAxisType& type, uint8_t group) const;
  PLOTCORE_STATUS SetUnitType(int32_t type, bool notify, uint8_t group);
  PLOTCORE_STATUS GetUnitType(eUnitType& type, uint8_t group) const;
  PLOTCORE_STATUS SetDataType(int32_t type, bool notify, uint8_t group);
  PLOTCORE_STATUS GetDataType(eDataType& type, uint8_t group) const;
  std::u16string GetDataShortName(int32_t type, PLOTCORE_STATUS& status) const;
  // Here the last argument is a group, while in the overload above the first argument is a data
  // type. Both are small integers, so the argument order alone decides which lookup runs.
  std::u16string GetDataShortName(PLOTCORE_STATUS& status, uint8_t group) const;
  double GetDataDefaultInc(int32_t type, PLOTCORE_STATUS& status) const;
  double GetDataDefaultInc(PLOTCORE_STATUS& status, uint8_t group) const;
  uint8_t GetDefaultDecimalQty(int32_t type, PLOTCORE_STATUS& status) const;
  uint8_t GetDefaultDecimalQty(PLOTCORE_STATUS& status, uint8_t group) const;
  void SetInchShortName(const std::u16string& name);
  void SetSampleShortName(const std::u16string& name);
  void SetGroupShortName(const std::u16string& name);
  PLOTCORE_STATUS LockAxisInputs(bool locked, uint8_t group);
  // Returns a bare bool with no status, so a caller can't tell an invalid group from a real
  // answer; IsZoomable shares this.
  bool IsAxisInputsLocked(uint8_t group) const;
  PLOTCORE_STATUS SetZoomable(bool zoomable, bool notify, uint8_t group);
  bool IsZoomable(uint8_t group) const;
  PLOTCORE_STATUS GetAxisStart(double& value, uint8_t group) const;
  PLOTCORE_STATUS GetAxisRange(double& value, uint8_t group) const;
  PLOTCORE_STATUS GetAxisEnd(double& value, uint8_t group) const;
  PLOTCORE_STATUS GetRulerStart(double& value, uint8_t group) const;
  PLOTCORE_STATUS GetRulerRange(double& value, uint8_t group) const;
  PLOTCORE_STATUS GetRulerEnd(double& value, uint8_t group) const;
  bool IsZoomed(PLOTCORE_STATUS& status, uint8_t group);

  // Limits.
  virtual PLOTCORE_STATUS SetAxisStart(double value, bool keepZoomRatio, bool validate, bool notify, uint8_t group);
  virtual PLOTCORE_STATUS SetAxisRange(double value, bool keepZoomRatio, bool validate, bool notify, uint8_t group);
  virtual PLOTCORE_STATUS SetAxisEnd(double value, bool keepZoomRatio, bool validate, bool notify, uint8_t group);
  PLOTCORE_STATUS SetStart(double value, bool keepZoomRatio, bool validate, bool notify, uint8_t group);
  PLOTCORE_STATUS SetRange(double value, bool keepZoomRatio, bool validate, bool notify, uint8_t group);
  PLOTCORE_STATUS SetEnd(double value, bool keepZoomRatio, bool validate, bool notify, uint8_t group);
  // Not virtual, unlike the single-value axis setters, so a derived class can't intercept this
  // call itself by overriding.
  PLOTCORE_STATUS SetAxisLimits(double start, double range, bool keepZoomRatio, bool validate, bool notify,
                                uint8_t group);
  PLOTCORE_STATUS SetLimits(double start, double range, bool keepZoomRatio, bool validate, bool notify,
                            uint8_t group);
  // The two flags after the value are validate and resolution, whereas the axis setters have
  // keepZoomRatio and validate in those places. Swapped calls still compile.
  PLOTCORE_STATUS SetRulerStart(double value, bool validate, bool resolution, bool notify, uint8_t group);
  PLOTCORE_STATUS SetRulerRange(double value, bool validate, bool resolution, bool notify, uint8_t group);
  PLOTCORE_STATUS SetRulerEnd(double value, bool validate, bool resolution, bool notify, uint8_t group);
  PLOTCORE_STATUS SetRulerLimits(double start, double range, bool validate, bool resolution, bool notify,
                                 uint8_t group);
  PLOTCORE_STATUS SetDefaultRulerRange(uint8_t group);
  PLOTCORE_STATUS ApplyFactor(double factor, bool notifyAxis, bool notifyPositions, uint8_t group);
  PLOTCORE_STATUS ValidateZoomLimits(bool markChanges, uint8_t group);
  // Sends a message as the axis would (SendReceiverMessage).
  PLOTCORE_STATUS ForceMessage(uint32_t code, int32_t index, uint8_t group, bool forward);
  PLOTCORE_STATUS SendTypeMessage(uint8_t group);

  // Positions.
  PLOTCORE_STATUS SetPosQty(uint32_t count, uint8_t group);
  PLOTCORE_STATUS AddPosQty(uint32_t count, uint8_t group);
  PLOTCORE_STATUS GetPosQty(uint8_t group, uint32_t& count) const;
  PLOTCORE_STATUS ResetReferencePosArray(uint8_t group);
  PLOTCORE_STATUS SetDefaultMinMax(uint8_t group);
  PLOTCORE_STATUS SetDefaultLockedState(uint8_t group);
  PLOTCORE_STATUS SetDefaultMessageID(uint8_t group);
  virtual PLOTCORE_STATUS SetPos(uint32_t index, double value, bool validate, bool notify, uint8_t group);
  PLOTCORE_STATUS SetPosMin(uint32_t index, double minimum, bool validate, bool notify, uint8_t group);
  PLOTCORE_STATUS SetPosMax(uint32_t index, double maximum, bool validate, bool notify, uint8_t group);
  PLOTCORE_STATUS SetPosMinLimitType(uint32_t index, int32_t type, bool validate, bool notify, uint8_t group);
  PLOTCORE_STATUS SetPosMaxLimitType(uint32_t index, int32_t type, bool validate, bool notify, uint8_t group);
  PLOTCORE_STATUS SetPosResol(uint32_t index, double resolution, bool validate, bool notify, uint8_t group);
  PLOTCORE_STATUS SetPosStartOffset(uint32_t index, double offset, bool validate, bool notify, uint8_t group);
  PLOTCORE_STATUS SetPosResolLockedState(uint32_t index, bool locked, bool validate, bool notify, uint8_t group);
  PLOTCORE_STATUS SetPosStartOffsetLockedState(uint32_t index, bool locked, bool validate, bool notify,
                                               uint8_t group);
  PLOTCORE_STATUS SetPosInputLockedState(uint32_t index, bool locked, uint8_t group);
  PLOTCORE_STATUS SetPosMessageID(uint32_t index, uint32_t id, uint8_t group);
  PLOTCORE_STATUS SetPosName(uint32_t index, const std::u16string& name, uint8_t group);
  PLOTCORE_STATUS ValidatePos(uint32_t index, bool notify, uint8_t group);
  // The master comes first, and each index precedes its group. The integers convert into one
  // another silently, so exchanged arguments aren't caught by the compiler.
  PLOTCORE_STATUS LinkPos(uint32_t masterIndex, uint8_t masterGroup, uint32_t index, uint8_t group, bool notify);
  PLOTCORE_STATUS UnlinkPos(uint32_t index, uint8_t group, bool notify);
  PLOTCORE_STATUS LinkRuler(uint8_t masterGroup, uint8_t group, bool notify);
  PLOTCORE_STATUS UnlinkRuler(uint8_t group, bool notify);

  double GetPos(uint32_t index, PLOTCORE_STATUS& status, uint8_t group) const;
  PLOTCORE_STATUS GetPosMin(uint32_t index, uint8_t group, double* value, ELimitType* type) const;
  PLOTCORE_STATUS GetPosMax(uint32_t index, uint8_t group, double* value, ELimitType* type) const;
  PLOTCORE_STATUS GetPosResol(uint32_t index, uint8_t group, double& value) const;
  PLOTCORE_STATUS GetPosStartOffset(uint32_t index, uint8_t group, double& value) const;
  PLOTCORE_STATUS GetPosInputLockedState(uint32_t index, uint8_t group, bool& locked) const;
  PLOTCORE_STATUS GetPosResolLockedState(uint32_t index, uint8_t group, bool& locked) const;
  PLOTCORE_STATUS GetPosStartOffsetLockedState(uint32_t index, uint8_t group, bool& locked) const;
  PLOTCORE_STATUS GetPosMessageID(uint32_t index, uint8_t group, uint32_t& id) const;
  PLOTCORE_STATUS GetPosName(uint32_t index, uint8_t group, std::u16string& name) const;
  // Hands out the raw mask without clearing it. The bit names are private, so outside callers see
  // sums of 1, 2, 4 and 8.
  uint8_t GetPendingChanges() const { return m_pendingChanges; }

 protected:
  // A derived class can override this lookup, but Group, Rec, Own and Bound read m_groups directly
  // and don't pass through it.
  virtual SAxisInformations* GetAxisInformation(uint8_t group);
  const SAxisInformations* Information(uint8_t group) const;

 private:
  // Separate bits, so changes combine: ruler start and range together give 4 + 8 = 12. There is no
  // bit for an end, since it follows from start and range.
  enum PendingBits : uint8_t { kAxisStartBit = 1, kAxisRangeBit = 2, kRulerStartBit = 4, kRulerRangeBit = 8 };

  // Rejects every group while the table is empty. The accessors below index without a check, so
  // this or CheckPosition has to succeed first.
  bool ValidGroup(uint8_t group) const { return group < m_groups.size(); }
  PLOTCORE_STATUS CheckPosition(uint32_t index, uint8_t group) const;
  SAxisInformations& Group(uint8_t group) { return *m_groups[group]; }
  const SAxisInformations& Group(uint8_t group) const { return *m_groups[group]; }
  SPosInfo& Rec(uint8_t group, uint32_t index) { return *m_groups[group]->references[index]; }
  const SPosInfo& Rec(uint8_t group, uint32_t index) const { return *m_groups[group]->references[index]; }
  // Reaches the group's own record even while linked, where Rec yields the shared one. Writing
  // here during a link therefore doesn't change what readers see.
  SPosInfo& Own(uint8_t group, uint32_t index) { return *m_groups[group]->positions[index]; }
  // Gives the limits in force, which differ from the group's own limits member while linked. The
  // const result keeps a linked group from altering the other's triple through it.
  const SLimits& Bound(uint8_t group) const { return *m_groups[group]->limitsBinding; }
  double RulerStart(uint8_t group) const { return Rec(group, 0).value; }
  double RulerRange(uint8_t group) const { return Rec(group, 1).value; }
  // The double that bounds a position (the largest double without a limit).
  double MinSource(uint32_t index, uint8_t group) const;
  double MaxSource(uint32_t index, uint8_t group) const;

  using Setter = PLOTCORE_STATUS (CAxis::*)(double, bool, bool, bool, uint8_t);
  // Both setters fit one pointer type, yet their middle flags differ in meaning: keepZoomRatio and
  // validate for the axis, validate and resolution for the ruler. Calls through a pointer to a
  // virtual setter still reach an override.
  PLOTCORE_STATUS SetAxisAndRuler(Setter axisSetter, Setter rulerSetter, double value, bool keepZoomRatio,
                                  bool validate, bool notify, uint8_t group);
  void ApplyGroupDefaults(uint8_t group);
  void ForgetLinksOf(uint8_t group);
  void UnLockRulerValues(uint8_t group);
  void RestoreRulerValuesLockedState(uint8_t group);
  // The ratios go out through references and come back by value in ApplyZoomRatio, so a caller
  // must take them before changing the limits they describe.
  void ZoomRatios(uint8_t group, double& startRatio, double& zoomRatio);
  // Needs the ruler values read before the change, as the records hold just the current ones.
  void MarkRulerBits(uint8_t group, double oldStart, double oldRange);
  PLOTCORE_STATUS ApplyZoomRatio(double startRatio, double zoomRatio, uint8_t group);
  PLOTCORE_STATUS ValidateRulerStart(bool resolution, uint8_t group);
  PLOTCORE_STATUS ValidateRulerRange(bool resolution, uint8_t group);
  PLOTCORE_STATUS ValidateRulerAndZoom(double oldStart, double oldRange, uint8_t group);
  PLOTCORE_STATUS ValidateZoomResol(uint8_t group);
  PLOTCORE_STATUS SendReceiverMessage(uint32_t code, int32_t index, uint8_t group, bool forward);
  PLOTCORE_STATUS SendOne(uint32_t code, int32_t index, uint8_t group);

  PLOTCORE_STATUS ValidateAndCorrectResol(bool applyResolution, bool applyOffset, double& value, double resolution,
                                          double offset, uint8_t group) const;
  // Takes no offset, unlike ValidateAndCorrectResol, because a range is a length rather than a
  // place on the axis. The value is corrected in place.
  static bool ValidateRangeResol(bool apply, double& value, double resolution);
  PLOTCORE_STATUS SnapValue(uint32_t index, uint8_t group);
  PLOTCORE_STATUS ValidateMinValue(uint32_t index, uint8_t group);
  PLOTCORE_STATUS ValidateMaxValue(uint32_t index, uint8_t group);
  PLOTCORE_STATUS ValidateMinResol(uint32_t index, uint8_t group);
  PLOTCORE_STATUS ValidateMaxResol(uint32_t index, uint8_t group);
  PLOTCORE_STATUS CorrectMinValueFromMaxValue(uint32_t index, uint8_t group);
  PLOTCORE_STATUS CorrectMaxValueFromMinValue(uint32_t index, uint8_t group);
  PLOTCORE_STATUS ValidatePosAxisLimites(uint32_t index, uint8_t group);
  // The caller has to save the old value before modifying the record; afterwards it can't be
  // recovered from there.
  void AnnouncePosition(uint32_t index, uint8_t group, bool validate, bool notify, double before);
  // The result points into m_linkTable, so adding or erasing entries can invalidate it. Look it up
  // again after such a change.
  SLinkedPositionEntry* FindEntry(uint8_t masterGroup, uint32_t masterIndex);
  const SLinkedPositionEntry* FindEntryOfRecord(const SPosInfo* record) const;
  void AdjustPositionValueForLink(uint32_t index, uint8_t group);

  CNotification* m_notification = nullptr;
  uint32_t m_registeredId = 0;
  // One mask for the whole axis, not one per group, so a set bit doesn't tell which group changed.
  uint8_t m_pendingChanges = 0;
  std::vector<SLinkedPositionEntry> m_linkTable;
  // The extra slot gives eDataNone, index 20, an entry of its own, so indexes 0 to 20 are within
  // bounds.
  std::u16string m_shortNames[kDataTypeCount + 1];
  // Records live on the heap: bindings and references point into them.
  std::vector<std::unique_ptr<SAxisInformations>> m_groups;
};
