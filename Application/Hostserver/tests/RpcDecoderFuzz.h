// What the decoder fuzz targets share: the first byte picks a procedure of one program version,
// the rest is its argument as a client would send it. Whatever decodes must encode again within
// the size the runtime computes for it, and every decode, failed or not, frees what it took.
#pragma once

#include <cstdint>
#include <vector>

#include "Application/Hostserver/RpcProcedures.h"

namespace hostserver {

inline void FuzzCheck(bool condition) {
  if (!condition) __builtin_trap();
}

inline int FuzzDecodeArgument(uint32_t program, uint32_t version, const uint8_t* data, size_t size) {
  const ProgramVersion* entry = FindVersion(program, version);
  FuzzCheck(entry != nullptr);
  if (size == 0) return 0;
  const ProcedureCodec& procedure = entry->procedures[data[0] % entry->procedures.size()];
  if (procedure.argument.IsVoid()) return 0;
  std::vector<char> input(data + 1, data + size);
  void* argument = procedure.argument.create();
  XDR xdrs;
  xdrmem_create(&xdrs, input.data(), static_cast<u_int>(input.size()), XDR_DECODE);
  const bool decoded = procedure.argument.xdr(&xdrs, argument) != FALSE;
  FuzzCheck(xdr_getpos(&xdrs) <= input.size());
  xdr_destroy(&xdrs);
  if (decoded) {
    const unsigned long needed = xdr_sizeof(procedure.argument.xdr, argument);
    std::vector<char> output(needed + 4);
    XDR encoder;
    xdrmem_create(&encoder, output.data(), static_cast<u_int>(output.size()), XDR_ENCODE);
    FuzzCheck(procedure.argument.xdr(&encoder, argument) != FALSE);
    FuzzCheck(xdr_getpos(&encoder) == needed);
    xdr_destroy(&encoder);
  }
  xdr_free(procedure.argument.xdr, argument);
  procedure.argument.destroy(argument);
  return 0;
}

}  // namespace hostserver
