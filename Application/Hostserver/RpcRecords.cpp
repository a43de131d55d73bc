#include "Application/Hostserver/RpcRecords.h"

namespace hostserver {

bool XdrField(XDR* x, Status& r) {
  return XdrFields(x, r.configCounter, r.rate, r.words, r.reserved, r.contextFlags, r.spare, r.sampleWidths,
                   r.sampleWords);
}
bool XdrField(XDR* x, VersionBlock& r) { return XdrFields(x, r.word, r.first, r.second, r.words); }
bool XdrField(XDR* x, EncoderAxis& r) { return XdrFields(x, r.enabled, r.start, r.reset, r.direction, r.mode); }
bool XdrField(XDR* x, GateSetting& r) {
  return XdrFields(x, r.gate, r.mode, r.source, r.detection, r.start, r.width, r.level, r.flags);
}
bool XdrField(XDR* x, ChannelWord& r) { return XdrFields(x, r.value, r.first, r.second); }
bool XdrField(XDR* x, Curve256& r) { return XdrFields(x, r.count, r.points); }
bool XdrField(XDR* x, ContextBody& r) {
  return XdrFields(x, r.word, r.delay, r.range, r.bytesA, r.gain, r.bytesB, r.offset, r.bytesC, r.gates,
                   r.channels, r.filter, r.rectifier, r.curveValue, r.bytesD);
}
bool XdrField(XDR* x, ContextV1& r) {
  return XdrFields(x, r.number, r.grow, r.enabled, r.spare, r.body, r.curve);
}
bool XdrField(XDR* x, ContextV3& r) {
  return XdrFields(x, r.number, r.grow, r.enabled, r.body, r.curve, r.extra, r.words);
}
bool XdrField(XDR* x, Context& r) {
  return XdrFields(x, r.number, r.grow, r.enabled, r.body, r.curve, r.extra, r.words);
}

bool XdrField(XDR* x, EncoderConfigV1& r) {
  return XdrFields(x, r.read, r.counter, r.error, r.source, r.axes, r.resolution, r.quadrature, r.preset,
                   r.shorts, r.flags, r.byteA, r.byteB, r.pace, r.status);
}
bool XdrField(XDR* x, GeneralConfigV1& r) {
  return XdrFields(x, r.read, r.counter, r.error, r.rate, r.hookValue, r.boardKind, r.version, r.flag, r.bytes,
                   r.status);
}
bool XdrField(XDR* x, GeneralConfig& r) {
  return XdrFields(x, r.general, r.moreBytes, r.shortA, r.shortB, r.words);
}
bool XdrField(XDR* x, OneContextV1& r) { return XdrFields(x, r.read, r.counter, r.error, r.context, r.status); }
bool XdrField(XDR* x, OneContextV3& r) { return XdrFields(x, r.read, r.counter, r.error, r.context, r.status); }
bool XdrField(XDR* x, OneContext& r) { return XdrFields(x, r.read, r.error, r.context, r.version); }
bool XdrField(XDR* x, ManyContextsV1& r) {
  return XdrFields(x, r.read, r.counter, r.error, r.contexts, r.status);
}
bool XdrField(XDR* x, ManyContexts32V1& r) {
  return XdrFields(x, r.read, r.counter, r.error, r.contexts, r.status);
}
bool XdrField(XDR* x, ContextArrayV3& r) { return XdrFields(x, r.read, r.counter, r.error, r.contexts); }
bool XdrField(XDR* x, ContextArray& r) { return XdrFields(x, r.read, r.error, r.contexts, r.version); }
bool XdrField(XDR* x, OneParameter& r) { return XdrFields(x, r.first, r.last, r.value); }
bool XdrField(XDR* x, OneParameterV3& r) { return XdrFields(x, r.first, r.last, r.value); }
bool XdrField(XDR* x, ParameterList& r) { return XdrFields(x, r.first, r.values, r.words); }
bool XdrField(XDR* x, CurveSetting& r) { return XdrFields(x, r.context, r.value, r.curve); }
bool XdrField(XDR* x, CurveList& r) { return XdrFields(x, r.read, r.word, r.curves, r.version); }
bool XdrField(XDR* x, ChannelBlock& r) { return XdrFields(x, r.read, r.context, r.processing, r.gates, r.version); }
bool XdrField(XDR* x, EncoderResetFlags& r) { return XdrFields(x, r.flags, r.version); }
bool XdrField(XDR* x, VersionInfoV1& r) {
  return XdrFields(x, r.state, r.second, r.contexts, r.wordA, r.wordB, r.byteA, r.flag, r.shortA, r.byteB, r.memory,
                   r.address, r.memoryB, r.cpu, r.system, r.version, r.buildDate, r.bytes, r.wordC, r.wordD);
}
bool XdrField(XDR* x, VersionInfo& r) {
  return XdrFields(x, r.kind, r.name, r.state, r.second, r.contexts, r.moduleField, r.wordA, r.wordB, r.byteA,
                   r.flagA, r.flagB, r.byteB, r.wordC, r.byteC, r.memory, r.address, r.memoryB, r.cpu, r.system,
                   r.version, r.buildDate, r.bytes, r.wordD, r.wordE, r.wordF, r.temperature);
}
bool XdrField(XDR* x, ParameterV1& r) { return XdrFields(x, r.channel, r.value, r.word, r.status); }
bool XdrField(XDR* x, Curve256U& r) { return XdrFields(x, r.context, r.kind, r.word, r.points); }
bool XdrField(XDR* x, LawDelays& r) { return XdrFields(x, r.kind, r.delays, r.count, r.status); }
bool XdrField(XDR* x, ContextWords& r) {
  return XdrFields(x, r.read, r.kind, r.context, r.words, r.version, r.spare);
}
bool XdrField(XDR* x, ByteLong& r) { return XdrFields(x, r.key, r.value); }
bool XdrField(XDR* x, LongTriple& r) { return XdrFields(x, r.first, r.second, r.words); }
bool XdrField(XDR* x, EncoderRange& r) { return XdrFields(x, r.flag, r.words); }
bool XdrField(XDR* x, GateEntry& r) { return XdrFields(x, r.gate, r.kind, r.start, r.width, r.level); }
bool XdrField(XDR* x, GateList& r) { return XdrFields(x, r.flag, r.gates); }
bool XdrField(XDR* x, TwoWords& r) { return XdrFields(x, r.flag, r.first, r.second); }
bool XdrField(XDR* x, AlarmSetup& r) { return XdrFields(x, r.flag, r.words, r.first, r.second, r.more); }
bool XdrField(XDR* x, IoSetup& r) {
  return XdrFields(x, r.flag, r.shortA, r.byteA, r.byteB, r.shortB, r.shortC, r.words);
}

bool XdrField(XDR* x, ElementDelay& r) { return XdrFields(x, r.element, r.active, r.delay, r.gain); }
bool XdrField(XDR* x, FocalLawV1& r) {
  return XdrFields(x, r.number, r.wordA, r.wordB, r.transmission, r.reception, r.wordC, r.wordD, r.shortA, r.shortB,
                   r.wordE, r.intA, r.intB, r.longs, r.flagA, r.flagB, r.tableA, r.tableB);
}
bool XdrField(XDR* x, FocalLaw& r) {
  return XdrFields(x, r.number, r.wordsA, r.shortA, r.shortB, r.wordsB, r.flagA, r.flagB, r.tableA, r.tableB,
                   r.transmission, r.reception);
}
bool XdrField(XDR* x, FocalLawListV1& r) { return XdrFields(x, r.flag, r.laws); }
bool XdrField(XDR* x, FocalLawList& r) { return XdrFields(x, r.flag, r.laws); }
bool XdrField(XDR* x, LawPair& r) { return XdrFields(x, r.word, r.laws); }
bool XdrField(XDR* x, PaSettings& r) {
  return XdrFields(x, r.first, r.selector, r.third, r.words, r.shortA, r.shortB, r.last);
}
bool XdrField(XDR* x, LawHeader& r) { return XdrFields(x, r.first, r.shortA, r.shortB, r.last); }
bool XdrField(XDR* x, ElementMap& r) { return XdrFields(x, r.shorts, r.words); }
bool XdrField(XDR* x, LawIndex& r) { return XdrFields(x, r.law, r.first, r.second, r.third); }
bool XdrField(XDR* x, ShortPair& r) { return XdrFields(x, r.first, r.second); }
bool XdrField(XDR* x, ShortTables& r) { return XdrFields(x, r.first, r.second); }
bool XdrField(XDR* x, DynFifo& r) { return XdrFields(x, r.table, r.tables); }
bool XdrField(XDR* x, ShortTriple& r) { return XdrFields(x, r.first, r.second, r.third); }
bool XdrField(XDR* x, ShortTripleBytes& r) { return XdrFields(x, r.shorts, r.bytes); }
bool XdrField(XDR* x, CommandReply& r) { return XdrFields(x, r.text, r.status); }
bool XdrField(XDR* x, DspTables& r) {
  return XdrFields(x, r.first, r.second, r.tableA, r.tableB, r.tableC, r.bytes);
}
bool XdrField(XDR* x, PaChannel& r) { return XdrFields(x, r.kind, r.first, r.second, r.words); }
bool XdrField(XDR* x, PaGroup& r) { return XdrFields(x, r.kind, r.first, r.second, r.third, r.channels, r.words); }
bool XdrField(XDR* x, PaStatusBlock& r) {
  return XdrFields(x, r.kind, r.word, r.groups, r.name, r.wordB, r.textA, r.textB, r.textC, r.textD, r.words);
}

}  // namespace hostserver
