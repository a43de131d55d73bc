// The acquisition engine of the phased-array board family: connection, the contexts' write and
// read sequences and the general set-up, sent as I/O controls of the acquisition driver, calls of
// the general-IO board and DSP link calls.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "Application/Hostserver/CAcquisitionEngine.h"
#include "Application/Hostserver/CIoControlSender.h"
#include "Application/Hostserver/CServerAcquisition.h"
#include "Application/Hostserver/EngineOperations.h"
#include "Application/Hostserver/RpcRecords.h"

namespace hostserver {

// The DSP's share of a context: its C-scan processing and its alarms.
class CServerDsp {
 public:
  virtual ~CServerDsp() = default;
  virtual void SetCScanProcessing(uint16_t context, const ContextBody& body) = 0;
  // False when the DSP does not answer.
  virtual bool RequestCScanProcessing(uint16_t context) = 0;
  // The alarm, its hardware output and both of its bindings.
  virtual void DefineAlarms(uint16_t context, const ContextBody& body) = 0;
  virtual bool RequestAlarmDefine(uint16_t context) = 0;
};

// What the version record takes from the server around the engine.
struct SServerIdentity {
  // The instrument's network hardware address.
  std::array<uint8_t, 6> address{};
  // The server program's product version: major, minor and the third number.
  uint16_t major = 0, minor = 0, build = 0;
  // Major, minor, then the release letter and number the third number gives: 'D' below 100, 'B'
  // below 200, else 'R', counted from the letter's first number.
  std::array<uint8_t, 4> ReleaseBytes() const {
    const char letter = build < 100 ? 'D' : build < 200 ? 'B' : 'R';
    const unsigned number = build < 100 ? build : build < 200 ? build - 100 : build - 200;
    return {static_cast<uint8_t>(major), static_cast<uint8_t>(minor), static_cast<uint8_t>(letter),
            static_cast<uint8_t>(number)};
  }
  // The internal temperature in tenths of a degree, asked at every call; 0 without it.
  std::function<uint16_t()> temperature;
};

class CPaEngine : public CAcquisitionEngine {
 public:
  // `platformClass` 1 allows the higher pulse rates.
  CPaEngine(CIoControlSender& sender, CServerGeneralIo& generalIo, CServerDsp& dsp, int platformClass);
  ~CPaEngine() override = default;

  // Each operation answers 0 when it worked and 1 when a call failed.
  // Reads the module and driver information (all zero when the driver cannot give it) and enables
  // the module; `acquisition` starts and stops the acquisitions from then on.
  int Initialize(CServerAcquisition* acquisition);
  int Connect() override;
  // Applies the curves written since the last start, then starts the acquisition.
  int StartAcquisition() override;
  int StopAcquisition() override;
  int GetStatus(Status& status) override;
  int ApplyContext(OneContext& record) override;
  int ApplyContexts(ContextArray& record) override;
  int ApplyGeneral(GeneralConfig& record) override;
  int ApplyEncoder(EncoderConfigV1& record) override { return m_operations.ApplyEncoder(record); }
  int SetParameters(ParameterList& record) override { return m_operations.SetParameters(record); }
  // Output i takes bit i of the mask; the state in force comes back in the mask.
  int SetDigitalOutputs(uint32_t& mask) override;
  int ResetEncoders(EncoderResetFlags& record) override;
  // The C-scan gates of one context; the gates in force come back.
  int ApplyGates(ChannelBlock& record) override;
  int ApplyCurve(CurveSetting& record) override;
  int ApplyCurveList(CurveList& record) override;
  // The version record, built once; the state, the context count and the temperature are those of
  // each call.
  int GetVersion(VersionInfo& record) override;
  // Makes the law the module fires (0x800A08A7 with the law's number).
  int SelectLaw(LawIndex& record) override;
  int GetErrorLevel() override { return m_sender.GetErrorLevel(); }
  void SetIdentity(SServerIdentity identity) { m_identity = std::move(identity); }

  uint32_t GetConfigurationCounter() const { return m_operations.GetConfigurationCounter(); }
  // The rate, status and size queries the law writer shares.
  CEngineOperations& Operations() { return m_operations; }
  // Set by a curve written since the last acquisition start.
  bool CurvePending() const { return m_curvePending; }
  // Set for good by the first setting the driver refused.
  bool Failed() const { return m_failed; }
  // The module information record, and the two driver blocks after it.
  const std::vector<uint8_t>& GetModuleInformation() const { return m_moduleInformation; }

 protected:
  using Answer = std::vector<uint8_t>;
  // The family's own steps inside the sequences, each answering 1 when a call failed; none of them
  // sends anything on this family.
  virtual int CScanHooks(uint16_t, const ContextBody&) { return 0; }
  virtual int BeforeCompression(uint16_t, const ContextBody&) { return 0; }
  // Answers the flag byte of the context's rate block: set when the context asks for the
  // data-driven pace.
  virtual uint8_t RateBlockFlag(uint16_t) { return 0; }
  virtual int AfterAveraging(uint16_t, const ContextBody&) { return 0; }
  virtual int BeforeSmoothing(uint16_t, const ContextBody&) { return 0; }
  virtual int AfterSmoothing(uint16_t, const ContextBody&) { return 0; }
  // The family's own settings read back into the context.
  virtual int ReadHooks(uint16_t, ContextBody&) { return 0; }
  // The general set-up's second value, written (false when the driver refused it) and read; this
  // family keeps what the record says.
  virtual bool WriteGeneralValue(uint16_t&) { return true; }
  virtual uint16_t GeneralHookValue(uint16_t value) { return value; }
  // What the general set-up answers as the board's kind.
  virtual uint8_t BoardKind() const { return 2; }
  // The family's own details of the version record's first build: the record's kind is the board
  // kind the general set-up answers, and the name ends with the family's tag ("PA" here, for
  // both phased-array families).
  virtual void VersionDetails(VersionInfo& version);
  // Appends `tag` to the version record's name, within its size.
  static void AppendToName(VersionInfo& version, const char* tag);

  bool Send(DWORD code, const void* input, DWORD size, Answer& answer);
  bool Send(DWORD code, const std::vector<uint8_t>& input, Answer& answer);
  // The 16-bit word of an answer at `at`, counted after the status word.
  static uint16_t AnswerWord(const Answer& answer, size_t at);
  // A setting write; when the driver refuses it the failure flag is set and the paired read goes
  // out with the context number.
  bool Write(DWORD code, DWORD pairedRead, uint16_t context, const std::vector<uint8_t>& block, Answer& answer);

 private:
  int CheckContextCount(uint16_t context, bool grow);
  int CScanSetup(uint16_t context, const ContextBody& body);
  int WriteCurvePoints(uint16_t context, Curve256& curve);
  int WriteCurveSetting(uint16_t context, uint16_t& value);
  // The gates and their modes in force, from the driver's reads.
  int ReadGates(uint16_t context, std::array<GateSetting, 9>& gates);
  int WriteContext(Context& context);
  int ReadContext(Context& context);
  void FillVersionBlock(VersionBlock& block);

  CIoControlSender& m_sender;
  CServerGeneralIo& m_generalIo;
  CServerDsp& m_dsp;
  CEngineOperations m_operations;
  CServerAcquisition* m_acquisition = nullptr;
  std::vector<uint8_t> m_moduleInformation;
  bool m_curvePending = false;
  bool m_failed = false;
  SServerIdentity m_identity;
  bool m_versionBuilt = false;
  VersionInfo m_version;
};

}  // namespace hostserver
