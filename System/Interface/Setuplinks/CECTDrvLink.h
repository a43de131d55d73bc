// The eddy-current settings-to-driver link: lays the elements of the probe out on the module's
// multiplexer (16 contexts of 4 entries) and on the channels of the DSP program, splits each
// element's gain between its entry's preamplifier and the DSP, and defines filters, mixes, probe
// blocks, areas, offsets and the acquisition rate. Every index that comes from the setup, the
// driver or the DSP is checked against the tables before use; a bad one gives status 5.
#pragma once

#include "Platform/Kernel/WinTypes.h"
#include "System/Dspmailbox/DspEctCommands.h"
#include "System/Interface/Setuplinks/CDrvLink.h"

struct IProbeECT;
struct IProbeECTSector;
struct ISetupECT;
struct IHXTIFF50;
enum EAxisPositioning : LONG;
enum enumECTFilter : LONG;

class CECTAlarmDrvLink;

// What the creator of the link decides about the scan axis.
class CECTDrvLinkExternData {
 public:
  enum eSynchronizationMode { eSyncTime = 0, eSyncEncoder1 = 1, eSyncEncoder2 = 2, eSyncOther = 3 };

  // Answers whether a filter form applies to the patch's scan axis.
  class AxisPredicate {
   public:
    virtual ~AxisPredicate() = default;
    virtual bool operator()(EAxisPositioning positioning) const = 0;
  };

  CECTDrvLinkExternData() = default;
  virtual ~CECTDrvLinkExternData();
  CECTDrvLinkExternData(const CECTDrvLinkExternData&) = delete;
  CECTDrvLinkExternData& operator=(const CECTDrvLinkExternData&) = delete;

  void SelfValidate() {}

  // Owned; null until the creator fills them.
  AxisPredicate* m_pTemporalFilter = nullptr;
  AxisPredicate* m_pSpatialFilter = nullptr;
};

class CECTDrvLink : public CDrvLink {
 public:
  static constexpr unsigned kGroups = 24;
  static constexpr unsigned kContexts = 16;
  static constexpr unsigned kEntries = 4;
  static constexpr unsigned kSlots = kContexts * kEntries;
  static constexpr unsigned kChannels = 64;
  static constexpr unsigned kElements = 64;
  static constexpr unsigned kMixChannels = 32;
  static constexpr unsigned kRawAreas = 64;
  static constexpr unsigned kMixAreas = 32;
  static constexpr unsigned kMaxSampleDelay = 400;
  static constexpr LONG kUnusedEntry = 10000;
  // The status of a layout or driver failure, and of an index that does not fit the tables.
  static constexpr DWORD kLinkFailure = 5;
  // Bounds of the filter retry while the DSP asks for a wider transition.
  static constexpr unsigned kFilterRetryLimit = 20;
  static constexpr double kMinimumTransitionBandwidth = 0.0005;

  struct DrvLinkECTGroup {
    WORD wFirstContext;
    WORD wLastContext;
    LONG lAnalysisGain;
    DWORD dwFilterType[2];  // of filter 0 and 1 as last sent
    DWORD dwDelayState;     // below 10: no delay filter defined in the DSP
    DWORD dwElementQty;
    DWORD dwTypeOfSignal;
    DWORD dwSampleDelay[3];
    DWORD dwStabTime[2];
    double dSpread;
    DWORD dwChannelID[kElements];
    DWORD dwElementByGeoID[kElements];
  };

  struct DrvLinkECTSlot {
    DWORD dwGroupNumber;  // 0 = free
    LONG lGain;
    WORD wGeoID;
    DWORD bGen2;
  };

  CECTDrvLink(void* hDriver, CECTDrvLinkExternData& externData);
  ~CECTDrvLink() override;
  CECTDrvLink(const CECTDrvLink&) = delete;
  CECTDrvLink& operator=(const CECTDrvLink&) = delete;

  // An index past the table gives a cleared spare record.
  DrvLinkECTGroup& GetGroup(DWORD groupIndex);
  const DrvLinkECTSlot& GetSlot(unsigned entry, unsigned context) const;
  CECTAlarmDrvLink* GetECTAlarmDrvLink() { return m_pAlarmDrvLink; }
  int IsChannelEnable(DWORD channel) const;
  DWORD GetActiveGroup(DWORD* groups) const;
  void GetActiveMixGroup(DWORD* groups) const;
  void GetActiveMergeGroup(DWORD* groups) const;
  void GetActiveBlock1Group(DWORD* groups) const;
  void GetActiveBlock2Group(DWORD* groups) const;
  void GetActiveBlock3Group(DWORD* groups) const;
  void GetActiveBlock4Group(DWORD* groups) const;
  void GetActiveBlock5Group(DWORD* groups) const;
  void GetActiveAreaGroup(DWORD* groups) const;
  DWORD GetSampleDelay(DWORD groupIndex) const;
  DWORD GetStabTime(DWORD groupIndex) const;
  DWORD GetDspRateLimiterHz() const { return m_dwDspRateLimiterHz; }
  WORD GetContextQty() const { return m_wContextQty; }
  WORD GetEntryMask() const { return m_wEntryMask; }
  WORD GetEntryQty() const { return m_wEntryQty; }
  LONG GetHardwareGain(unsigned entry) const { return entry < kEntries ? m_lHardwareGain[entry] : 0; }
  double GetRotation(unsigned channel) const { return channel < kChannels ? m_dRotation[channel] : 0.0; }
  WORD GetMixQty() const { return m_wMixQty; }

  // Layout (groups, contexts, channels).
  DWORD SetGroupInfo(IProbeECT* probe);
  DWORD CalculContextForGroup(DWORD groupIndex, IProbeECT* probe);
  DWORD DisableEnableElement(int enable, DWORD groupIndex, DWORD elementIndex);
  DWORD GetProbeConnectionStatus(BYTE* status);
  DWORD EnableProbeConnection(bool enable);
  DWORD SetInput(BYTE input);
  BYTE GetInput() const { return m_byInput; }
  DWORD RemoveGroup2Drv(LONG groupIndex, ISetupECT* setup);
  void ResetSaturation();
  void ResetOverrun();

  // Gains, rotations and spread.
  DWORD SetGain2Drv(LONG gain, DWORD groupIndex, IProbeECT* probe, int analysis);
  DWORD SetChannelGain2Drv(const double* gains, DWORD groupIndex, IProbeECTSector* group);
  DWORD SetRotation2Drv(double change, DWORD groupIndex, IProbeECTSector* group);
  DWORD SetChannelRotation2Drv(double rotation, DWORD groupIndex, DWORD elementIndex, IProbeECTSector* group);
  DWORD SetSpreadRatio2Drv(DWORD groupIndex, IProbeECTSector* group);

  // Filters, mixes, probe blocks and areas.
  DWORD SetFilter2Drv(DWORD groupIndex, DWORD filter, IHXTIFF50* root, enumECTFilter removedType);
  void EstimateNumberOfTaps();
  DWORD CalculMinMaxFilterFreq(double* minimumLow, double* maximumLow, double* minimumHigh, double* maximumHigh);
  void GetTransitionBandWidth(double* bandwidth) const { *bandwidth = m_dTransitionBandWidth; }
  WORD GetTapQty() const { return m_wTapQty; }
  const TEctFilterDefinition& GetFilterWork() const { return m_FilterWork; }
  DWORD SetMix2Drv(IProbeECT* probe, IProbeECTSector* mix, DWORD groupIndex, int shifted);
  DWORD RemoveMix2Drv(DWORD groupIndex);
  DWORD CreateBlock1(IProbeECT* probe);
  DWORD CreateBlock2(IProbeECT* probe, DWORD first, DWORD second);
  DWORD RemoveBlock1(IProbeECT* probe);
  DWORD RemoveBlock2(IProbeECT* probe);
  DWORD AddAreaGroup2Dsp(IProbeECT* probe, DWORD area, DWORD reference, int add);

  // Whole-setup initialisation and acquisition start.
  DWORD InitHardwareAndDSP(DWORD groupIndex, int singleGroup, IProbeECT* probe);
  DWORD SetAnalogChannel(ISetupECT* setup);
  DWORD StartAcquisition(IProbeECT* probe);

  // Generator, balance, offsets and rate.
  DWORD SetGenFrequency2Drv(double* kHz, double* bandwidth, DWORD groupIndex, IProbeECTSector* group);
  DWORD SetGenVoltage2Drv(double* level, DWORD groupIndex);
  DWORD Balance2Drv(int hardware, int dsp, IProbeECT* probe, int normalise, double angle);
  DWORD NormaliseSignal(double angle, const double (*phases)[kEntries], IProbeECT* probe);
  static double GetNoiseInfo();
  static void ClearNoiseInfo();
  DWORD SetGroupOffset2Drv(LONG real, LONG imaginary, DWORD groupIndex, DWORD elementQty);
  DWORD SetPaceFrequency2Drv(double hz, ISetupECT* setup);
  DWORD GetMaxAcqRate(DWORD* hz, ISetupECT* setup, int* changed, const CECTDrvLinkExternData::eSynchronizationMode& mode);

 private:
  // Layout.
  DWORD ProgramChanelID(DWORD groupQty, IProbeECT* probe);
  unsigned GetInputFromDSPChannelIndex(unsigned channel) const;
  DWORD ChangeRemoveGroupInfo(LONG groupIndex, ISetupECT* setup);
  DWORD GetActiveGroupQuantity(IProbeECT* probe);
  bool FindGroupByNumber(IProbeECT* probe, DWORD number, DWORD& groupIndex);

  // Gains.
  DWORD SetAcquisitionGain(LONG change, DWORD groupIndex, IProbeECTSector* group);
  DWORD SetAnalysGain(LONG change, DWORD groupIndex, IProbeECTSector* group);
  DWORD ChangeRotationGainGroupMix(DWORD groupIndex, LONG gainChange, double rotationChange, IProbeECTSector* group);
  void AdjustSpreadRatio(double gain, double* gains, DWORD groupIndex) const;
  void SetGainMin(DWORD except, int restore, int relative);
  DWORD ProgramHardwareGain(int sendMask);
  void ValidHardwareGain(unsigned entry, double applied);
  void AdjustDSPChannelGain(const LONG* previous, DWORD groupNumber);
  void RemoveHardGainInDSPChannel();
  DWORD ProgHardGainAfterCalib(DWORD groupIndex, IProbeECTSector* group);
  DWORD ProgramDSPGain(WORD action, IProbeECTSector* group, DWORD groupIndex);
  DWORD SendHardwareGain(unsigned entry, double dB, double& applied);
  double ChannelDspGain(unsigned channel, double elementGain) const;

  // Filters.
  void ValidDSPFilterFrequency();
  DWORD UpdateSampleDelay(IProbeECT* probe);
  DWORD SendFilter(TEctCmdHeader& request, TSEctDspLinkReturn& reply);

  // Whole setup.
  DWORD SetContext(DWORD groupIndex, IProbeECTSector* group);
  DWORD SetGenerator(IProbeECT* probe);
  DWORD IsGen2Used(IProbeECT* probe);
  DWORD ProgramDSPSaturationConfig();
  DWORD ProgramDSPOveride();

  // The driver with the link's 1032-byte reply buffer; the reply status or kLinkFailure.
  DWORD Ask(DWORD code, const void* in, DWORD inSize, BYTE* reply);

  DrvLinkECTGroup m_Groups[kGroups];
  DrvLinkECTSlot m_Slots[kEntries][kContexts];
  LONG m_lHardwareGain[kEntries];
  LONG m_lMinimumGain[kEntries];
  double m_dRotation[kChannels];
  DWORD m_bChannelEnable[kChannels];
  BYTE m_byMuxEntryNeg[kContexts];
  BYTE m_byMuxEntryPos[kContexts];
  BYTE m_byMuxTx[kContexts];
  WORD m_wContextQty;
  WORD m_wEntryMask;
  WORD m_wEntryQty;
  LONG m_lGainChange[kEntries];
  DWORD m_bHardGainAfterCalib;
  double m_dTransitionBandWidth;
  WORD m_wTapQty;
  DWORD m_dwMixTable[kMixChannels];
  DWORD m_dwMergeTable[32];
  DWORD m_dwBlock1Table[64];
  DWORD m_dwBlock2Table[64];
  DWORD m_dwBlock3Table[32];
  DWORD m_dwBlock4Table[64];
  DWORD m_dwBlock5Table[32];
  DWORD m_dwAreaTable[kRawAreas + kMixAreas];
  TEctFilterDefinition m_FilterWork;
  double m_FilterTemplate[7];
  LONG m_lBalanceOffset[kGroups][kChannels][2];  // {imaginary, real}
  DWORD m_dwDspRateLimiterHz;
  BYTE m_byInput;
  DWORD m_bGen2Used;
  DWORD m_dwAreaGroupQty;
  WORD m_wMixQty;
  WORD m_wRawAreaQty;
  WORD m_wMixAreaQty;
  CECTAlarmDrvLink* m_pAlarmDrvLink;
  CECTDrvLinkExternData* m_pExternData;
  DrvLinkECTGroup m_SpareGroup;
};
