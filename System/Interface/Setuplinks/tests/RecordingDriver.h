// A module driver of the tests' own behind a device name: it records every I/O control (code,
// input bytes, answer size) and answers as a module that applies what it is asked, keeping the
// A-scan, TCG, gate and table records it was given, so that reads find them. A case changes a
// code's answer or makes it fail to show what a real module cannot be made to do.
#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Platform/Kernel/DeviceIo.h"
#include "System/Drivers/Moduledriver/UtLinkRecords.h"

namespace setuplinks_test {

struct IoCall {
  DWORD code;
  std::vector<BYTE> in;
  DWORD outSize;
};

class RecordingDriver : public platform::DeviceFile {
 public:
  RecordingDriver();

  BOOL Read(LPVOID, DWORD, LPDWORD) override { return FALSE; }
  BOOL Write(LPCVOID, DWORD, LPDWORD) override { return FALSE; }
  DWORD Seek(LONG, PLONG, DWORD) override { return 0; }
  BOOL IoControl(DWORD code, LPVOID in, DWORD inSize, LPVOID out, DWORD outSize, LPDWORD returned) override;
  void Close() override {}

  // Calls so far; Clear forgets them (the module keeps its records).
  std::vector<IoCall> calls;
  void Clear() { calls.clear(); }
  std::vector<DWORD> Codes() const;
  size_t Count(DWORD code) const;

  // Answer sizes reported for a code, when shorter than the buffer.
  std::map<DWORD, DWORD> reported;
  // Codes answered FALSE; `failAfter` lets the first n calls of a code through.
  std::set<DWORD> refused;
  std::map<DWORD, unsigned> failAfter;
  // Runs after the standard answer and may change it.
  std::function<void(DWORD code, const BYTE* in, DWORD inSize, BYTE* out)> change;

  // When set, calls go on to this real driver instead of being answered here.
  HANDLE forwardTo = nullptr;

  // What the module reports of itself.
  WORD maximumGainTenths = 800;
  WORD maximumTcgGainTenths = 740;
  bool phasedArray = true;
  DWORD repetitionLimit = 12000;
  std::vector<std::pair<WORD, WORD>> voltages{{40, 0}, {80, 1}};
  std::vector<TAcqFilterEntry> filters{{1, 1, 0, 1000000, 1000000}, {1, 2, 0, 1500000, 1500000},
                                       {1, 3, 0, 2000000, 2000000}, {1, 5, 0, 4000000, 4000000},
                                       {1, 6, 0, 5000000, 5000000}};
  WORD prf = 1000;

 private:
  void Answer(DWORD code, const BYTE* in, DWORD inSize, BYTE* out, DWORD outSize);
  void ModuleInformation(BYTE* out, bool withPhasedArray) const;

  std::map<WORD, TUtAScanDef> m_ascans;
  std::map<WORD, TUtTCGDef> m_tcgs;
  std::map<std::pair<WORD, BYTE>, TUtCGateDef> m_gates;
  std::map<WORD, WORD> m_scale;
  BYTE m_attenuation[8] = {};
  BYTE m_receiverModes[8] = {};
  std::map<DWORD, unsigned> m_seen;
};

// Installs a driver under "FAK1:" for the life of the object and gives its handle; with a real
// driver's handle, the recording driver passes every call on to it.
class InstalledDriver {
 public:
  explicit InstalledDriver(HANDLE forwardTo = nullptr);
  ~InstalledDriver();
  InstalledDriver(const InstalledDriver&) = delete;
  InstalledDriver& operator=(const InstalledDriver&) = delete;

  HANDLE handle = INVALID_HANDLE_VALUE;
  RecordingDriver& driver() { return *m_driver; }

 private:
  std::shared_ptr<RecordingDriver> m_driver;
  platform::DeviceNameOpener m_previous = nullptr;
};

// One line per call: code, first hardware context (or "-"), input bytes in hex with the
// trailing zero bytes counted rather than written.
std::string TraceLine(const IoCall& call);
std::string Trace(const std::vector<IoCall>& calls);

}  // namespace setuplinks_test
