// The procedures of the server's two RPC programs, per version: number, name, and the records of
// argument and result. The dispatchers, the test clients and the fuzz targets share this one table.
#pragma once

#include <cstdint>
#include <span>

#include <rpc/xdr.h>

namespace hostserver {

inline constexpr uint32_t kMessageProgram = 0x5A031001;  // "MESSAGEPROG"
inline constexpr uint32_t kMessageVersion1 = 1;          // "MESSAGEVERS1"
inline constexpr uint32_t kMessageVersion2 = 2;          // "MESSAGEVERS2"
inline constexpr uint32_t kMessageVersion3 = 3;          // "MESSAGEVERS3"
inline constexpr uint32_t kMessageVersion = 4;           // "MESSAGEVERS"
inline constexpr uint32_t kPaProgram = 0x5A020014;       // "PACRPC_MESSAGEPROG"
inline constexpr uint32_t kPaVersion1 = 1;               // "PACRPC_MESSAGEVER1"
inline constexpr uint32_t kPaVersion2 = 2;               // "PACRPC_MESSAGEVER2"

// How to make, code and drop one record: a void record has the runtime's void routine and no
// storage.
struct RecordCodec {
  xdrproc_t xdr = nullptr;
  void* (*create)() = nullptr;
  void (*destroy)(void*) = nullptr;
  bool IsVoid() const { return create == nullptr; }
};

struct ProcedureCodec {
  uint32_t number;
  const char* name;
  RecordCodec argument;
  RecordCodec result;
  bool replies;  // false: the call is served and no reply is sent
};

struct ProgramVersion {
  uint32_t program;
  uint32_t version;
  const char* programName;
  const char* versionName;
  std::span<const ProcedureCodec> procedures;
};

// Every version of both programs, in registration order.
std::span<const ProgramVersion> ProgramVersions();
const ProgramVersion* FindVersion(uint32_t program, uint32_t version);
// The procedure `number` of that version, or null when the version does not list it.
const ProcedureCodec* FindProcedure(uint32_t program, uint32_t version, uint32_t number);

}  // namespace hostserver
