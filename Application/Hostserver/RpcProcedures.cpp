/*
 * Describes, as constant tables, which records each procedure of each program version takes and
 * gives, and finds an entry by its numbers. Small builder templates turn record types into codecs,
 * the tables list the procedures with them, and kVersions ties each table to its program and
 * version. FindProcedure first picks the version through FindVersion and then searches that
 * version's table alone. Nothing changes after start-up, so lookups need no lock and the returned
 * pointers stay valid for the life of the program.
 */
#include "Application/Hostserver/RpcProcedures.h"

#include "Application/Hostserver/RpcRecords.h"

namespace hostserver {
namespace {

template <class T>
constexpr RecordCodec Of() {
  // The codec passes records as void*, so create and destroy have to come from the same T:
  // deleting through another codec would run the wrong destructor. The parentheses in new T()
  // value-initialise the record, so plain members without a constructor start at zero.
  return {&XdrRecord<T>, []() -> void* { return new T(); }, [](void* p) { delete static_cast<T*>(p); }};
}

// Codes no bytes and reports success, so that a call without an argument does not count as one
// that failed to decode.
bool_t XdrVoid(XDR*, ...) { return TRUE; }
// The null create is what IsVoid() tests. Both function pointers are null, so a caller has to ask
// IsVoid() before using either.
constexpr RecordCodec kVoid{&XdrVoid, nullptr, nullptr};

// The client gets back the layout it sent: SET_CONFIG_GENERAL_V1 takes a GeneralConfigV1 and
// answers with one.
template <class T>
constexpr ProcedureCodec InPlace(uint32_t number, const char* name) {
  return {number, name, Of<T>(), Of<T>(), true};
}
template <class Argument, class Result>
constexpr ProcedureCodec Call(uint32_t number, const char* name) {
  return {number, name, Of<Argument>(), Of<Result>(), true};
}
template <class Result>
constexpr ProcedureCodec Get(uint32_t number, const char* name) {
  return {number, name, kVoid, Of<Result>(), true};
}
// The false is what silences the call, not the void result: Null() has a void result as well and
// still sends an empty reply.
template <class Argument>
constexpr ProcedureCodec NoReply(uint32_t number, const char* name) {
  return {number, name, Of<Argument>(), kVoid, false};
}
// By RPC convention procedure 0 does nothing and lets a client probe whether a version is served,
// so each table starts with it.
constexpr ProcedureCodec Null() { return {0, "null", kVoid, kVoid, true}; }

// Numbers and record types are the wire contract: changing either breaks the clients that use this
// version. The position in the table means nothing, as the lookup compares the number field.
const ProcedureCodec kMessage1[] = {
    Null(),
    Call<Text, i32>(1, "PRINT_MESSAGE"),
    Get<i32>(2, "CONNECT"),
    InPlace<EncoderConfigV1>(3, "SET_CONFIG_ENCODER_V1"),
    InPlace<GeneralConfigV1>(4, "SET_CONFIG_GENERAL_V1"),
    InPlace<OneContextV1>(5, "SET_CONFIG_ONE_CONTEXT_V1"),
    InPlace<ManyContextsV1>(6, "SET_CONFIG_MANY_CONTEXT_V1"),
    Get<ManyContextsV1>(7, "GET_CONFIG_MANY_CONTEXT_V1"),
    InPlace<ManyContexts32V1>(8, "SET_CONFIG_32_CONTEXT_V1"),
    InPlace<ParameterV1>(9, "ECHO_9"),
    Call<OneParameter, i32>(10, "SET_CONFIG_ONE_PARAMETER"),
    InPlace<CurveSetting>(11, "SET_CURVE"),
    Get<i32>(12, "START"),
    Call<i32, i32>(13, "STOP"),
    Get<Status>(14, "INQUIRY"),
    Get<VersionInfoV1>(15, "GET_VERSION_V1"),
    Get<i32>(16, "NOP_16"),
    Get<i32>(17, "NOP_17"),
    Get<Text>(18, "NOP_18"),
    Get<i32>(19, "NOP_19"),
    InPlace<Curve256U>(20, "NOP_20"),
    Get<i32>(21, "NOP_21"),
    Call<i32, i32>(22, "NOP_22"),
    InPlace<LawDelays>(23, "ECHO_23"),
    InPlace<Bytes256>(24, "ECHO_24"),
    Call<u8, i32>(25, "SET_DIGITAL_OUTPUTS"),
    InPlace<Bytes16>(26, "ECHO_26"),
    Call<EncoderRange, i32>(27, "NOP_27"),
    Call<ByteLongList, i32>(28, "NOP_28"),
    Call<i32, i32>(29, "NOP_29"),
    InPlace<GateList>(30, "ECHO_30"),
    InPlace<TwoWords>(31, "ECHO_31"),
    Get<u32>(32, "NOP_32"),
    InPlace<AlarmSetup>(33, "ECHO_33"),
    InPlace<IoSetup>(34, "ECHO_34"),
    InPlace<u32>(35, "ECHO_35"),
    InPlace<ChannelBlock>(36, "SET_CONFIG_GATES"),
    InPlace<CurveList>(37, "SET_CURVE_LIST"),
    InPlace<EncoderResetFlags>(38, "RESET_ENCODERS"),
};

// A version does not fall back on an older one: number 12, START, exists in version 1 and is not
// found under version 2. The same number may carry other records, as 10 does: version 1 answers
// with an i32, this one with the parameter itself.
const ProcedureCodec kMessage2[] = {
    Null(),
    InPlace<GeneralConfig>(4, "SET_CONFIG_GENERAL"),
    InPlace<OneParameter>(10, "SET_CONFIG_ONE_PARAMETER_V2"),
    Get<VersionInfo>(15, "GET_VERSION"),
    InPlace<ContextWords>(23, "ECHO_23"),
    InPlace<u32>(25, "SET_DIGITAL_OUTPUTS_V2"),
    Call<LongTripleList, i32>(28, "NOP_28_V2"),
};

const ProcedureCodec kMessage3[] = {
    Null(),
    InPlace<OneContextV3>(5, "SET_CONFIG_ONE_CONTEXT_V3"),
    InPlace<ContextArrayV3>(8, "SET_CONFIG_MANY_CONTEXT_V3"),
    InPlace<OneParameterV3>(10, "SET_CONFIG_ONE_PARAMETER_V3"),
    InPlace<ByteList>(24, "ECHO_24"),
};

// STOP keeps version 1's records here.
const ProcedureCodec kMessage4[] = {
    Null(),
    InPlace<OneContext>(5, "SET_CONFIG_ONE_CONTEXT"),
    InPlace<ContextArray>(8, "SET_CONFIG_MANY_CONTEXT"),
    InPlace<ParameterList>(10, "SET_CONFIG_PARAMETERS"),
    Call<i32, i32>(13, "STOP"),
};

// Numbers 20, 25, 28, 31 and 32 send no reply, so a client that waits for one runs into its
// timeout. Number 31 is written out because no builder gives void records both ways without a
// reply.
const ProcedureCodec kPa1[] = {
    Null(),
    Call<Text, i32>(1, "PA_PRINT_MESSAGE"),
    Get<i32>(2, "PA_NOP_2"),
    Call<i32, i32>(3, "PA_NOP_3"),
    Call<i32, i32>(4, "PA_NOP_4"),
    Call<i32, i32>(5, "PA_NOP_5"),
    Call<i32, i32>(6, "PA_NOP_6"),
    Call<i32, i32>(7, "PA_NOP_7"),
    InPlace<PaSettings>(8, "PA_STORE_SETTINGS"),
    InPlace<FocalLawV1>(9, "CONFIG_ONE_LAW_V1"),
    Get<DspTables>(10, "PA_GET_TABLES"),
    Call<DspTables, i32>(11, "PA_NOP_11"),
    Call<i32, i32>(12, "PA_NOP_12"),
    Get<i32>(13, "PA_NOP_13"),
    Get<i32>(14, "PA_NOP_14"),
    Get<i32>(15, "PA_NOP_15"),
    Get<i32>(16, "PA_NOP_16"),
    Get<i32>(17, "CONFIG_GET_NUM_LAW"),
    Call<Text, CommandReply>(18, "CONFIG_SEND_COMM"),
    InPlace<LawHeader>(19, "PA_NOP_19"),
    NoReply<ElementMap>(20, "PA_NOREPLY_20"),
    Call<LawPair, i32>(21, "PA_NOP_21"),
    Get<LawHeader>(22, "PA_NOP_22"),
    InPlace<LawIndex>(23, "PA_SET_LAW_INDEX"),
    Call<ShortTripleBytes, i32>(24, "PA_NOP_24"),
    NoReply<ShortTriple>(25, "PA_NOREPLY_25"),
    InPlace<ShortTriple>(26, "PA_ECHO_26"),
    Call<DynFifo, i32>(27, "WRITE_DYN_FIFO"),
    NoReply<ShortPair>(28, "PA_NOREPLY_28"),
    InPlace<FocalLawV1>(29, "PA_ECHO_29"),
    InPlace<LongTable1024>(30, "PA_ECHO_30"),
    {31, "PA_NOREPLY_31", kVoid, kVoid, false},
    NoReply<ByteBlock>(32, "PA_NOREPLY_32"),
    InPlace<FocalLawListV1>(33, "CONFIG_MANY_LAWS_V1"),
    Get<PaStatusBlock>(34, "PA_GET_STATUS_BLOCK"),
};

// Only the two law procedures are listed again, with FocalLaw, whose element lists have their own
// length, in place of the fixed arrays of FocalLawV1.
const ProcedureCodec kPa2[] = {
    Null(),
    InPlace<FocalLaw>(9, "CONFIG_ONE_LAW_V2"),
    InPlace<FocalLawList>(33, "CONFIG_MANY_LAWS_V2"),
};

// A table without a row here cannot be found. Each span takes its length from its array, so a new
// procedure needs no count changed, but a second row with the same program and version would be
// hidden by the first.
const ProgramVersion kVersions[] = {
    {kMessageProgram, kMessageVersion1, "MESSAGEPROG", "MESSAGEVERS1", kMessage1},
    {kMessageProgram, kMessageVersion2, "MESSAGEPROG", "MESSAGEVERS2", kMessage2},
    {kMessageProgram, kMessageVersion3, "MESSAGEPROG", "MESSAGEVERS3", kMessage3},
    {kMessageProgram, kMessageVersion, "MESSAGEPROG", "MESSAGEVERS", kMessage4},
    {kPaProgram, kPaVersion1, "PACRPC_MESSAGEPROG", "PACRPC_MESSAGEVER1", kPa1},
    {kPaProgram, kPaVersion2, "PACRPC_MESSAGEPROG", "PACRPC_MESSAGEVER2", kPa2},
};

}  // namespace

std::span<const ProgramVersion> ProgramVersions() { return kVersions; }

const ProgramVersion* FindVersion(uint32_t program, uint32_t version) {
  for (const ProgramVersion& entry : kVersions)
    if (entry.program == program && entry.version == version) return &entry;
  return nullptr;
}

// For the PA program, version 2, number 33 this gives CONFIG_MANY_LAWS_V2; number 10 gives null
// there, though version 1 has it. Null covers an unknown program, version and number alike, so a
// caller that must tell them apart asks FindVersion first.
const ProcedureCodec* FindProcedure(uint32_t program, uint32_t version, uint32_t number) {
  const ProgramVersion* entry = FindVersion(program, version);
  if (!entry) return nullptr;
  // The first match wins, so a number listed twice in one table would leave its second entry
  // unreachable.
  for (const ProcedureCodec& procedure : entry->procedures)
    if (procedure.number == number) return &procedure;
  return nullptr;
}

}  // namespace hostserver
