// The only road from an ultrasound setting of the setup document to the acquisition module:
// each setter works out which hardware contexts a value reaches, sends one I/O control, and
// writes the value the module applied (never the requested one) into every setup object it
// reached.
#pragma once

#include "Platform/Kernel/WinTypes.h"
#include "System/Interface/Setuplinks/CDrvLink.h"
#include "System/Drivers/Moduledriver/UtLinkRecords.h"
#include "System/Interface/Setuplinks/CUTLimitsSource.h"

struct IHXTIFF50;
struct IGroupUT;
struct IVqdUT_Context;
struct IVqdUT_Beam;
struct IVqdUT_Gate;
struct IVqdUT_TCG;
struct IProbeUT;
enum VqdUTContext_enumType : LONG;
enum VqdUT_enumAveragingFactor : LONG;
enum VqdUTReceiver_enumMode : LONG;
enum VqdUTGate_enumThresholdType : LONG;
enum EGate : LONG;

class CUTLimitsSource;
namespace setuplinks {
class LinkFeedback;
}

class CUTDrvLink : public CDrvLink {
 public:
  CUTDrvLink(HANDLE& hDriver, CUTLimitsSource* pLimitsSource, IHXTIFF50* const& inspectionFile,
             const DWORD& ulVoltageIoControl);
  CUTDrvLink(const CUTDrvLink& other);
  CUTDrvLink& operator=(const CUTDrvLink& other);
  ~CUTDrvLink() override;

  void SetInspectionFile(IHXTIFF50* inspectionFile);
  // Where failed steps and the progress of long pushes go (the instrument's by default).
  void SetFeedback(setuplinks::LinkFeedback* feedback);
  static void ForgetModuleInformation();

  void EnableGroupLink() { m_bGroupLinkEnabled = true; }
  void DisableGroupLink() { m_bGroupLinkEnabled = false; }
  void SuspendGroupUpdate(bool suspend) { m_bGroupUpdateSuspended = suspend; }
  bool IsGroupUpdatePending() const { return m_bGroupUpdatePending; }

  // Contexts and runs of linked groups.
  WORD GetGroupFirstAndLastContext(bool allContexts, BYTE group, WORD& first);
  void GetGroupIndexDependingOnLink(BYTE group, BYTE& firstGroup, BYTE& lastGroup);
  bool GetContextIndexFromAbsoluteIndex(WORD hardwareContext, BYTE& group, WORD& context);
  WORD GetNearestFrequencyDriverIndex(double hertz);
  bool ConvertDriverVoltageToHXTIFFVoltage(BYTE driverIndex, double& volts);

  // Gains, voltage, attenuation, PRF.
  HRESULT SetGeneralGain2Drv(BYTE group, double& gain);
  HRESULT SetHXTIFFBeamGainOffset2Drv(BYTE group, WORD context, bool allContexts);
  HRESULT SetVoltage2Drv(BYTE group, DWORD code, BYTE& driverIndex);
  HRESULT SetAttenuation2Drv(BYTE group, WORD context, bool& on);
  HRESULT UpdateMaximumPRF2Drv();
  HRESULT SetPRFSpeed2Drv(WORD& prf, bool optimise);

  // Whole setup, groups and contexts.
  HRESULT ResetDriverWithAllHXTIFF();
  HRESULT ResetContextQty2Drv() const;
  HRESULT SetHXTIFFGroup2Drv(BYTE firstGroup, BYTE lastGroup);
  HRESULT SetHXTIFFAscan2Drv(BYTE group, WORD context, bool allContexts);
  HRESULT GetMaximumUTStart(BYTE group, WORD context, bool allContexts, DWORD& maximum);

  // Receiver, pulser and signal conditioning.
  HRESULT SetRectification2Drv(BYTE group, WORD context, bool allContexts, BYTE& rectification);
  HRESULT SetUTAveragingFactor2Drv(BYTE group, WORD context, bool allContexts, VqdUT_enumAveragingFactor& factor);
  HRESULT SetSmoothStateAndFrequency2Drv(BYTE group, WORD context, bool allContexts, double& hertz, bool& on);
  HRESULT SetFilterFrequency2Drv(BYTE group, WORD context, bool allContexts, IProbeUT* probe, DWORD code,
                                 BYTE& filter);
  HRESULT SetUTProbeMode2Drv(BYTE group, WORD context, VqdUTReceiver_enumMode& mode);

  // A-scan.
  HRESULT SendAScanSynchronisation(BYTE group);
  HRESULT SetAScanBeamDelay2Drv(BYTE group, WORD context, double delay, bool resend);
  HRESULT SetAScanWedgeDelay2Drv(BYTE group, WORD context, double delay);
  HRESULT SetAScanDelay2Drv(BYTE group, WORD context);
  HRESULT SetAScanPointsQty2Drv(BYTE group, WORD context, bool allContexts, DWORD& points);
  HRESULT SetAScanRange2Drv(BYTE group, WORD context, bool allContexts, bool writeBack, double& range);

  // TCG.
  HRESULT SetTCG(BYTE group, WORD context, IVqdUT_TCG* tcg);
  HRESULT SendTCGEnable2Drv(BYTE group);
  HRESULT SetTCGPointPosition2Drv(BYTE group, WORD context, bool allContexts, WORD point, bool updateSetup,
                                  double& time);
  HRESULT SetTCGGain2Drv(BYTE group, WORD context, bool allContexts, WORD point, double& gain);
  HRESULT AddTCGPoint2Drv(BYTE group, WORD context, bool allContexts, WORD after);
  HRESULT DeleteTCGPoint2Drv(BYTE group, WORD context, bool allContexts, WORD point);
  HRESULT ApplyTCG(BYTE group, bool onGateI);
  HRESULT SendLinearTCG2Drv(BYTE group, bool onGateI);
  HRESULT UpdateHXTIFFTCGGainAndTime(BYTE group, WORD context, bool allContexts, WORD points,
                                     const TUtTCGPoint* applied);
  double GetTCGMaximumGain();
  // The module's A-scan time limits, ns; false when the module did not tell them.
  bool GetAScanTimeLimit(DWORD& lowNs, DWORD& highNs) const;

  // Gates and backwall-echo attenuation.
  HRESULT SetGateLevel2Drv(BYTE group, BYTE gate, WORD context, bool allContexts, signed char& level);
  HRESULT SetGateMode2Drv(BYTE group, BYTE gate, WORD context, bool allContexts, VqdUTGate_enumThresholdType* type);
  HRESULT SetGateSynchronisation2Drv(BYTE group, EGate gate, WORD context, bool allContexts, EGate& sync);
  HRESULT SetGateStart2Drv(BYTE group, BYTE gate, WORD context, bool allContexts, double& start);
  HRESULT SetGateRange2Drv(BYTE group, BYTE gate, WORD context, bool allContexts, double& range);
  HRESULT SetGatePosition2Drv(BYTE group, BYTE gate, WORD context, bool allContexts, double& start, double& range,
                              signed char& level);
  HRESULT SetHXTIFFGate2Drv(BYTE group, WORD context, IVqdUT_Gate* gate, bool allContexts);
  HRESULT SetBackwallEchoAttenuationState2Drv(BYTE group, BYTE gate, bool allContexts, WORD context, LONG state,
                                              double gain);
  HRESULT SetBackwallEchoAttenuationGain2Drv(BYTE group, WORD context, BYTE gate, double gain);
  LONG GetBackwallEchoAttenuationStateFromDrv(BYTE group, BYTE gate, bool allContexts, WORD context);

  // Pulser and receiver selection, reject, sum gain, pulse width.
  HRESULT SetProbePulser2Drv(BYTE group, WORD context, bool allContexts, BYTE& pulser);
  HRESULT SetProbeReceiver2Drv(BYTE group, WORD context, bool allContexts, BYTE& receiver);
  HRESULT SetReject2Drv(WORD& level);
  HRESULT SetSumGain2Drv(BYTE group, WORD context, bool allContexts, bool& automatic, double& gain);
  HRESULT SetPulseWidth2Drv(BYTE group, double* width, bool* adjusted);

 protected:
  IHXTIFF50* GetInspectionFile() const { return m_InspectionFile; }

  HRESULT SetHXTIFFBeam2Drv(BYTE group, WORD context, IVqdUT_Beam* beam, IProbeUT* pulserProbe,
                            IProbeUT* receiverProbe);
  HRESULT SetHXTIFFVoltage2Drv(BYTE group);
  HRESULT SetHXTIFFContext2Drv(BYTE group, WORD context, IProbeUT* probe);
  HRESULT SetContextType2Drv(BYTE group, WORD context, bool allContexts, VqdUTContext_enumType& type);
  HRESULT SetCompression2Drv(BYTE group, WORD context, bool allContexts, DWORD& scale);
  HRESULT SetUTPulseWidth2Drv(BYTE group, double& width);
  HRESULT SetPAPulseWidth2Drv(BYTE group, double& width, bool& prfChanged);
  HRESULT SetAScanGate2Drv(BYTE group, WORD context, bool allContexts, double& range, DWORD& points);
  HRESULT UpdateStartRangePointQtyAndPRFFromDriver(BYTE group, bool allContexts, WORD context);
  void UpdateScaleFactorFromDriver(BYTE group, bool allContexts, WORD context);
  HRESULT SetProbePulserAndReceiver2Drv(BYTE group, WORD context, bool allContexts, IVqdUT_Context* setupContext,
                                        BYTE& pulser, BYTE& receiver);

  // Resend a value of the setup; E_FAIL where the module applied another one.
  HRESULT SetHXTIFFSmoothStateAndFrequency2Drv(BYTE group, WORD context, bool allContexts);
  HRESULT SetHXTIFFContextType2Drv(BYTE group, WORD context, bool allContexts);
  HRESULT SetHXTIFFCompression2Drv(BYTE group, WORD context, bool allContexts);
  HRESULT SetHXTIFFRectification2Drv(BYTE group, WORD context, bool allContexts);
  HRESULT SetHXTIFFSumGain2Drv(BYTE group, WORD context, bool allContexts);
  HRESULT SetHxtiffPulseWidth2Drv(BYTE group, bool* adjusted);
  HRESULT SetHXTIFFUTProbeMode2Drv(BYTE group, WORD context);
  HRESULT SetHXTIFFUTAveragingFactor2Drv(BYTE group, WORD context, bool allContexts);
  HRESULT SetHXTIFFFilterFrequency2Drv(BYTE group, WORD context, bool allContexts, IProbeUT* probe, DWORD code);
  HRESULT SetHXTIFFGeneralGain2Drv(BYTE group);
  HRESULT SetHXTIFFPRFSpeed2Drv();
  HRESULT SetHXTIFFAttenuation2Drv(BYTE group, WORD context);

 private:
  enum class Sharing { Linked, Gain, Probe, Gate };
  struct Reach {
    BYTE firstGroup;
    BYTE lastGroup;
    bool all;
    WORD firstHw;
    WORD lastHw;
  };

  // The run of groups a setting of `sharing` reaches, and its hardware range.
  Reach ReachOf(BYTE group, WORD context, bool allContexts, Sharing sharing);
  bool IsWidened(BYTE group, Sharing sharing);
  void GetHardwareFirstAndLastContextIndex(BYTE firstGroup, BYTE lastGroup, bool allContexts, WORD context,
                                           WORD& first, WORD& last);
  WORD GetHardwareContext(BYTE group, WORD context);
  WORD ConvertFrequencyHertzToDriverIndex(double hertz);
  double ConvertDriverIndexToFrequencyHertz(BYTE index);
  bool ConvertHXTIFFVoltageToDriverVoltage(double volts, BYTE& driverIndex);
  // Whether the module's voltage list holds the voltage.
  bool IsOfferedVoltage(double volts);
  INT_PTR GetDriverVoltageValueAndIndex(CArray<DWORD, DWORD>& volts, CArray<DWORD, DWORD>& indexes);
  bool GetBeamAndWedgeDelay(IGroupUT* group, WORD context, double& delay) const;
  bool GetBeamAndWedgeDelay(IGroupUT* group, IVqdUT_Context* context, double& delay) const;
  bool GetBeamAndWedgeDelay(IGroupUT* group, IVqdUT_Beam* beam, double& delay) const;
  double SoundPathFactor(IGroupUT* group, WORD context) const;

  // A call whose answer echoes the record as applied. A driver that reports a shorter answer
  // applied the fields it did not report as they were asked: they are echoed from the request.
  HRESULT CallWithEcho(DWORD code, const void* in, DWORD inSize, void* out, DWORD outSize);
  // The common per-context procedure: record with the range, one call, the answer.
  HRESULT SendRange(DWORD code, const Reach& reach, void* record, DWORD size, TUtAnswer& answer);
  HRESULT ReadModifyWriteGate(const Reach& reach, BYTE gate, TUtCGateDef& definition, TUtAnswer& answer,
                              void (*change)(TUtCGateDef&, const void*), const void* value);
  HRESULT ReadModifyWriteTCG(BYTE group, WORD context, bool allContexts,
                             bool (*change)(TUtTCGDef&, const void*), const void* value, TUtAnswer& answer,
                             bool updateSetup);
  HRESULT PushGroups(BYTE firstGroup, BYTE lastGroup);
  void Fatal(unsigned long line);

  bool m_bGroupLinkEnabled;
  CUTLimitsSource* m_pLimitsSource;
  IHXTIFF50* m_InspectionFile;
  bool m_bGroupUpdateSuspended;
  bool m_bGroupUpdatePending;
  DWORD m_ulVoltageIoControl;
  bool m_bReadBackEnabled;
  setuplinks::LinkFeedback* m_pFeedback;
  // While a whole push runs: the pulse width that the last focal law's answer wrote back to
  // every context of its group. A later law of the group that comes back with the same width
  // has nothing to write, so the push stays linear in the contexts.
  struct WrittenPulseWidth {
    bool pushing = false;
    bool known = false;
    BYTE group = 0;
    double seconds = 0;
  };
  WrittenPulseWidth m_pushWidth;
};
