/*
 * Translates alarms from the setup into DSP alarm definitions and programs the outputs they drive.
 * Adding and modifying share one path: the definition is built completely, one condition after the
 * other, and goes to the DSP only if that succeeds. Each condition appends a run of zone entries
 * to a common list, and two 64-bit masks then record which run belongs to which condition. The DSP
 * channel numbers are read from the group records of the eddy-current link, so that link must have
 * numbered its channels before an alarm is programmed.
 */
#include "System/Interface/Setuplinks/CECTAlarmDrvLink.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Hxtiff.h"
#include "System/Interface/Setuplinks/CECTDrvLink.h"
#include "System/Interface/Setuplinks/LinkSupport.h"

using namespace setuplinks;

namespace {

// Impedance-plane units per setup unit: full scale (32767) over 10 sqrt(2).
constexpr double kPlaneScale = 2317.0;

// A value of 1.5 gives 3475.5 and is cut to 3475, while 20 would give 46340 and is held at 32767.
SHORT PlaneUnits(double value) {
  // Beyond full scale the zone stays at the edge of the plane instead of wrapping round.
  return static_cast<SHORT>(std::clamp(std::trunc(value * kPlaneScale), -32768.0, 32767.0));
}

// Fractions of a millisecond are dropped, so 0.0125 s becomes 12. Negative times become 0, and
// very long ones stop at the largest DWORD.
DWORD TruncMilliseconds(double seconds) {
  return static_cast<DWORD>(std::clamp(std::trunc(seconds * 1000.0), 0.0, 4294967295.0));
}

bool IsRectangle(enumECTAlarmShape shape) { return shape == eECTAlarmShape_Rect || shape == eECTAlarmShape_Rect_Inv; }

bool IsInverted(enumECTAlarmShape shape) {
  return shape == eECTAlarmShape_Pie_Inv || shape == eECTAlarmShape_Rect_Inv || shape == eECTAlarmShape_Circle_Inv;
}

// Bits first to first + count - 1 of the 64 zone entries, as {entries 32-63, entries 0-31}.
void Mask(DWORD first, DWORD count, DWORD& high, DWORD& low) {
  // A condition without entries gets a mask with every bit set, not an empty one.
  if (count == 0) {
    high = low = 0xFFFFFFFF;
    return;
  }
  high = low = 0;
  // The run may cross the word boundary: first 30 with count 4 sets the top two bits of low and
  // the bottom two bits of high.
  for (DWORD bit = first; bit < first + count && bit < 64; ++bit) (bit < 32 ? low : high) |= 1u << (bit % 32);
}

HRESULT Result(const TSEctDspLinkReturn& reply) { return reply.status == 0 ? S_OK : E_FAIL; }

}  // namespace

HRESULT CECTAlarmDrvLink::AddAlarm(DWORD index, IAlarm* alarm, IProbeECT* probe) {
  return ProgramAlarm2Drv({1, index, 1}, alarm, probe);
}

HRESULT CECTAlarmDrvLink::ModifyAlarm(DWORD index, IAlarm* alarm, IProbeECT* probe) {
  return ProgramAlarm2Drv({2, index, 1}, alarm, probe);
}

// Removal needs only the index; the zeroed definition merely fills the second argument of the
// call.
HRESULT CECTAlarmDrvLink::RemoveAlarm(DWORD index) {
  const TEctAlarmHdr header{3, index};
  const TEctAlarmDefinition empty{};
  return Result(DspEctSetAlarm(&header, &empty));
}

HRESULT CECTAlarmDrvLink::ProgramAlarm2Drv(const TEctAlarmHeader& header, IAlarm* alarm, IProbeECT* probe) {
  TEctAlarmDefinition definition;
  if (FAILED(BuildAlarmDefinition(alarm, probe, definition))) return E_FAIL;
  const TEctAlarmHdr dspHeader{header.action, header.index};
  return Result(DspEctSetAlarm(&dspHeader, &definition));
}

HRESULT CECTAlarmDrvLink::BuildAlarmDefinition(IAlarm* alarmPtr, IProbeECT* probePtr, TEctAlarmDefinition& definition) {
  IAlarmPtr alarm(alarmPtr);
  IProbeECTPtr probe(probePtr);
  // The entry count has to start at zero, because ProgramAlarmZone2Drv appends at that position
  // for both conditions.
  std::memset(&definition, 0, sizeof definition);
  definition.valueA = 1;
  bool incomplete = false;
  DWORD counts[2] = {0, 0};
  for (int side = 0; side < 2; ++side) {
    const eAlarmCondition condition = side == 0 ? alarm->GetGroupAConditionValue() : alarm->GetGroupBConditionValue();
    if (condition == eAlarmConditionNone) continue;
    const LONG groupIndex = side == 0 ? alarm->GetGroupA_IDValue() : alarm->GetGroupB_IDValue();
    if (groupIndex < 0 || static_cast<DWORD>(groupIndex) >= CECTDrvLink::kGroups) return E_FAIL;
    IProbeECTSectorPtr group = probe->GetProbeECTSectorValue(groupIndex);
    // Conditions 1 to 3 use the zone numbered one lower; any other condition that is not none uses
    // zone 0.
    const ULONG zoneIndex = (condition >= eAlarmCondition1 && condition <= eAlarmCondition3) ? condition - 1 : 0;
    IECTAlarmZonePtr zone = group->GetECTAlarmZoneValue(zoneIndex);
    // A condition whose zone has no shape adds no entries, but it is remembered because it changes
    // how the masks are combined below.
    if (zone->GetShapeValue() == eECTAlarmShape_None) {
      incomplete = true;
      continue;
    }
    const WORD before = definition.count;
    if (ProgramAlarmZone2Drv(definition, groupIndex, group, zone)) return E_FAIL;
    counts[side] = definition.count - before;
  }
  // With 4 entries for the first condition and 8 for the second, the low words become 0xF and
  // 0xFF0. An OR alarm then carries 0xFFF in both.
  Mask(0, counts[0], definition.c[0], definition.c[1]);
  Mask(counts[0], counts[1], definition.c[2], definition.c[3]);
  // OR gives both conditions the union of the two masks. A missing zone takes the same path: its
  // mask is already all ones, so both masks end up all ones.
  if (alarm->GetOperatorValue() == eAlarmOperatorOR || incomplete) {
    const DWORD high = definition.c[0] | definition.c[2], low = definition.c[1] | definition.c[3];
    definition.c[0] = definition.c[2] = high;
    definition.c[1] = definition.c[3] = low;
  }
  return S_OK;
}

// The geometry is worked out once and copied for each element, so the entries of one call differ
// only in their channel.
DWORD CECTAlarmDrvLink::ProgramAlarmZone2Drv(TEctAlarmDefinition& list, DWORD groupIndex, IProbeECTSector* groupPtr,
                                             IECTAlarmZone* zonePtr) {
  IProbeECTSectorPtr group(groupPtr);
  IECTAlarmZonePtr zone(zonePtr);
  const enumECTAlarmShape shape = zone->GetShapeValue();
  TEctAlarmZone geometry{};
  if (IsRectangle(shape))
    SetAlarmRectParam(geometry, zone);
  else
    SetAlarmPieParam(geometry, zone, shape);
  const ULONG n = group->GetProbeECTElementQtyValue();
  // Checked before the first entry is written, so a refused group leaves the list as it was.
  // Testing n by itself first keeps the sum from wrapping.
  if (n > kEctMaxZones || list.count + n > kEctMaxZones || groupIndex >= CECTDrvLink::kGroups)
    return CECTDrvLink::kLinkFailure;
  const auto type = group->GetTypeOfSignalValue();
  const CECTDrvLink::DrvLinkECTGroup& record = m_pECTDrvLink->GetGroup(groupIndex);
  for (ULONG j = 0; j < n; ++j) {
    TEctAlarmZone& entry = list.zones[list.count];
    entry = geometry;
    // Rectangles are sent as 0, pies and circles as 1; a circle is a pie from 0 to 360 degrees.
    // Inversion travels separately in value2.
    entry.shape = shape == eECTAlarmShape_None ? 0 : IsRectangle(shape) ? 0 : 1;
    entry.value1 = 0;
    entry.value2 = IsInverted(shape) ? 1 : 0;
    entry.value3 = static_cast<WORD>(type <= ProbeECTSector_SIGNAL_MERGE ? type : 0);
    entry.value4 = static_cast<WORD>(record.dwChannelID[j]);
    ++list.count;
  }
  return 0;
}

// The setup gives centre and size, and the entry wants edges in the order bottom, top, left,
// right. A vertical centre of 2 with length 1 gives 1.5 and 2.5, stored as 3475 and 5792.
void CECTAlarmDrvLink::SetAlarmRectParam(TEctAlarmZone& rectangle, IECTAlarmZone* zonePtr) {
  IECTAlarmZonePtr zone(zonePtr);
  const double horizontal = zone->GetLengthHorizontalValue(), vertical = zone->GetLengthVerticalValue();
  const double left = zone->GetMiddleHorizontalValue() - horizontal / 2;
  const double bottom = zone->GetMiddleVerticalValue() - vertical / 2;
  std::memset(&rectangle.ring, 0, sizeof rectangle.ring);
  rectangle.coordinates[0] = PlaneUnits(bottom);
  rectangle.coordinates[1] = PlaneUnits(bottom + vertical);
  rectangle.coordinates[2] = PlaneUnits(left);
  rectangle.coordinates[3] = PlaneUnits(left + horizontal);
}

void CECTAlarmDrvLink::SetAlarmPieParam(TEctAlarmZone& pie, IECTAlarmZone* zonePtr, enumECTAlarmShape shape) {
  IECTAlarmZonePtr zone(zonePtr);
  if (shape == eECTAlarmShape_Circle || shape == eECTAlarmShape_Circle_Inv) {
    pie.ring.angle[0] = 0.0;
    pie.ring.angle[1] = 360.0;
  } else {
    const double half = zone->GetOpenAngleValue() / 2, middle = zone->GetMiddleAngleValue();
    // Adding 360 before the remainder keeps moderately negative angles positive. A middle of 10
    // with an opening of 40 gives 350 and 30, so the start may be larger than the end when the pie
    // crosses zero.
    pie.ring.angle[0] = std::fmod(std::trunc(middle - half + 360), 360.0);
    pie.ring.angle[1] = std::fmod(std::trunc(middle + half + 360), 360.0);
  }
  pie.ring.radius[0] = PlaneUnits(zone->GetLowAmplitudeValue());
  pie.ring.radius[1] = PlaneUnits(zone->GetHighAmplitudeValue());
}

DWORD CECTAlarmDrvLink::AudioDividerWord(double hz) {
  const double f = std::trunc(hz);
  // No tone (0 Hz or less) is the slowest divider rather than a division by zero.
  double c = f > 0 ? (100000000.0 / 3.0 / (f * 128.0) - 1.0) * 0.25 : 255.0;
  // 1000 Hz works out at about 64.9 and gives divider 64, hence the word 16448. 100 Hz exceeds the
  // range and is held at 255; very high tones go to 0.
  c = c > 255 ? 255 : c < 0 ? 0 : std::trunc(c);
  const DWORD divider = static_cast<DWORD>(c);
  return divider * 256 + divider;
}

HRESULT CECTAlarmDrvLink::ProgramAlarmOutput(DWORD output, DWORD first, DWORD second, IAlarmOutput* settingPtr) {
  if (output >= 0xFFFF || !settingPtr) return E_INVALIDARG;
  // Output numbers travel as 16 bits: a wider one must not land on another output.
  if (first > 0xFFFF || second > 0xFFFF) return E_FAIL;
  IAlarmOutputPtr setting(settingPtr);
  const int audio = setting->GetAudioOnValue() != 0 ? 1 : 0;
  const DWORD divider = AudioDividerWord(setting->GetAudioFrequencyValue());
  const DWORD duration = TruncMilliseconds(setting->GetTTLDurationValue());
  const DWORD interval = TruncMilliseconds(setting->GetTTLIntervalValue());
  // Outputs 0 to 2 have one bit in each of two groups of three: output 1 uses 2 for the first
  // hardware output and 16 for the second. Higher outputs get no bit.
  const DWORD firstBit = output <= 2 ? 1u << output : 0;
  const DWORD secondBit = output <= 2 ? 8u << output : 0;
  // The first hardware output is defined without sound; the tone goes with the second, which is
  // not attempted if the first fails. Both share the same TTL timing.
  if (DspEctAlarmHardwareOutputDefine(static_cast<WORD>(first), firstBit, 0, 0, duration, interval).status) return E_FAIL;
  return Result(DspEctAlarmHardwareOutputDefine(static_cast<WORD>(second), secondBit, audio, divider, duration, interval));
}

HRESULT CECTAlarmDrvLink::ProgramAlarmOutputBinding(DWORD output, DWORD second, int flag) {
  if (output > 0xFFFF) return E_FAIL;
  return Result(DspEctAlarmBind(static_cast<LONG>(second), flag, static_cast<WORD>(output)));
}
