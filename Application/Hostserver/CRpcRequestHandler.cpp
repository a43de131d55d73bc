#include "Application/Hostserver/CRpcRequestHandler.h"

#include <algorithm>
#include <memory>
#include <new>

#include "Application/Hostserver/RecordConversions.h"

namespace hostserver {

// Every call holds the lock for its whole work.
class CRpcRequestHandler::Call {
 public:
  explicit Call(CRpcRequestHandler& handler) : m_guard(handler.m_lock) {}

 private:
  std::lock_guard<std::recursive_mutex> m_guard;
};

// A configuration call stops a running acquisition for its work and starts it again afterwards.
class CRpcRequestHandler::Configuration {
 public:
  explicit Configuration(CRpcRequestHandler& handler) : m_handler(handler), m_call(handler) {
    if (m_handler.m_state == kRunning) {
      if (m_handler.m_engine) m_handler.m_engine->StopAcquisition();
      m_handler.m_state = kPausedForConfiguration;
    } else if (m_handler.m_state == kIdle) {
      m_handler.m_state = kConfiguringIdle;
    }
  }
  ~Configuration() {
    if (m_handler.m_state == kPausedForConfiguration) {
      if (m_handler.m_engine) m_handler.m_engine->StartAcquisition();
      m_handler.m_state = kRunning;
    } else if (m_handler.m_state == kConfiguringIdle) {
      m_handler.m_state = kIdle;
    }
  }

 private:
  CRpcRequestHandler& m_handler;
  Call m_call;
};

namespace {

template <class T>
T& As(void* record) {
  return *static_cast<T*>(record);
}

std::u16string Widen(const std::string& text) { return std::u16string(text.begin(), text.end()); }

}  // namespace

CRpcRequestHandler::CRpcRequestHandler(CServerMessages& messages) : m_messages(messages) {}

void CRpcRequestHandler::Initialize(CAcquisitionEngine* engine, CLawWriter* lawWriter) {
  Call call(*this);
  m_engine = engine;
  m_lawWriter = lawWriter;
}

void CRpcRequestHandler::Log(const char* text) {
  m_messages.QueueText(Widen(text), static_cast<int>(MessageKind::Information));
}

void* CRpcRequestHandler::Serve(uint32_t program, uint32_t version, const ProcedureCodec& procedure,
                                void* argument, void* result) {
  if (program == kMessageProgram) return ServeMessage(version, procedure.number, argument, result);
  if (program == kPaProgram) {
    if (version == kPaVersion1) return ServePa1(procedure.number, argument, result);
    if (version == kPaVersion2) return ServePa2(procedure.number, argument, result);
  }
  return nullptr;
}

void* CRpcRequestHandler::ServeMessage(uint32_t version, uint32_t number, void* argument, void* result) {
  switch (version) {
    case kMessageVersion1: return ServeMessage1(number, argument, result);
    case kMessageVersion2: return ServeMessage2(number, argument, result);
    case kMessageVersion3: return ServeMessage3(number, argument, result);
    case kMessageVersion: return ServeMessage4(number, argument, result);
    default: return nullptr;
  }
}

// One value for every channel from the first to the last (the last raised to the first).
int CRpcRequestHandler::SetOneParameter(uint16_t first, uint16_t last, uint16_t value) {
  ParameterList list;
  list.first = first;
  last = std::max(last, first);
  list.values.items.assign(static_cast<size_t>(last - first) + 1, value);
  return m_engine ? m_engine->SetParameters(list) : 1;
}

// One context in an older layout: applied in the current one, answered in its own, with the
// status refreshed.
template <class Record>
void CRpcRequestHandler::ApplyOlderContext(Record& record) {
  try {
    auto current = std::make_unique<OneContext>();
    current->read = record.read;
    current->context = ToCurrent(record.context);
    const bool failed = !m_engine || m_engine->ApplyContext(*current) != 0;
    FromCurrent(current->context, record.context);
    if (m_engine) m_engine->GetStatus(record.status);
    record.counter = record.status.configCounter;
    record.error = failed || current->error;
  } catch (const std::bad_alloc&) {
    record.error = true;
  }
}

int CRpcRequestHandler::ApplyManyV1(bool read, bool& error, u32& counter, ContextV1* contexts, size_t count,
                                    Status& status) {
  try {
    auto array = std::make_unique<ContextArray>();
    array->read = read;
    array->contexts.items.reserve(count);
    for (size_t i = 0; i < count; ++i) array->contexts.items.push_back(ToCurrent(contexts[i]));
    const int failed = m_engine ? m_engine->ApplyContexts(*array) : 1;
    for (size_t i = 0; i < count && i < array->contexts.items.size(); ++i)
      FromCurrent(array->contexts.items[i], contexts[i]);
    if (m_engine) m_engine->GetStatus(status);
    counter = status.configCounter;
    error = failed != 0;
    return failed;
  } catch (const std::bad_alloc&) {
    error = true;
    return 1;
  }
}

void* CRpcRequestHandler::ServeMessage1(uint32_t number, void* argument, void* result) {
  auto one = [&](int value) {
    As<i32>(result) = value;
    return result;
  };
  switch (number) {
    case 1: {
      Call call(*this);
      m_messages.QueueText(Widen(As<Text>(argument).text), static_cast<int>(MessageKind::Information));
      return one(1);
    }
    case 2: {
      Call call(*this);
      if (m_engine) m_engine->Connect();
      return one(1);
    }
    case 3: {
      Configuration configuration(*this);
      auto& encoder = As<EncoderConfigV1>(argument);
      encoder.error = !m_engine || m_engine->ApplyEncoder(encoder) != 0;
      return argument;
    }
    case 4: {
      Configuration configuration(*this);
      auto& general = As<GeneralConfigV1>(argument);
      GeneralConfig current = ToCurrent(general);
      const bool failed = !m_engine || m_engine->ApplyGeneral(current) != 0;
      FromCurrent(current, general);
      general.error = failed;
      return argument;
    }
    case 5: {
      Configuration configuration(*this);
      ApplyOlderContext(As<OneContextV1>(argument));
      return argument;
    }
    case 6: {
      Configuration configuration(*this);
      auto& record = As<ManyContextsV1>(argument);
      ApplyManyV1(record.read, record.error, record.counter, record.contexts.data(), record.contexts.size(),
                  record.status);
      return argument;
    }
    case 7: {
      Configuration configuration(*this);
      auto& record = As<ManyContextsV1>(result);
      for (size_t i = 0; i < record.contexts.size(); ++i) record.contexts[i].number = static_cast<u8>(i);
      record.read = true;
      ApplyManyV1(true, record.error, record.counter, record.contexts.data(), record.contexts.size(),
                  record.status);
      return result;
    }
    case 8: {
      Configuration configuration(*this);
      auto& record = As<ManyContexts32V1>(argument);
      ApplyManyV1(record.read, record.error, record.counter, record.contexts.data(), record.contexts.size(),
                  record.status);
      return argument;
    }
    case 10: {
      Configuration configuration(*this);
      const auto& parameter = As<OneParameter>(argument);
      SetOneParameter(parameter.first, parameter.last, parameter.value);
      return one(1);
    }
    case 11: {
      Configuration configuration(*this);
      if (m_engine) m_engine->ApplyCurve(As<CurveSetting>(argument));
      return argument;
    }
    case 12: {
      Call call(*this);
      if (m_engine) m_engine->StartAcquisition();
      m_state = kRunning;
      return one(1);
    }
    case 13: {
      Call call(*this);
      if (m_engine) m_engine->StopAcquisition();
      m_state = kIdle;
      return one(1);
    }
    case 14: {
      Call call(*this);
      if (m_engine) m_engine->GetStatus(As<Status>(result));
      return result;
    }
    case 15: {
      Call call(*this);
      VersionInfo current;
      if (m_engine) m_engine->GetVersion(current);
      FromCurrent(current, As<VersionInfoV1>(result));
      return result;
    }
    case 17:
    case 19: return one(1);
    case 22: return one(1);
    case 16:
    case 21:
    case 27:
    case 28:
    case 29: return one(0);
    case 18:  // an empty string
    case 20:  // a zeroed curve
    case 32: return result;
    case 25: {
      Call call(*this);
      uint32_t mask = As<u8>(argument);
      if (m_engine) m_engine->SetDigitalOutputs(mask);
      As<u8>(argument) = static_cast<u8>(mask);
      return one(static_cast<i32>(mask & 0xFF));
    }
    case 36: {
      Configuration configuration(*this);
      if (m_engine) m_engine->ApplyGates(As<ChannelBlock>(argument));
      return argument;
    }
    case 37: {
      Configuration configuration(*this);
      if (m_engine) m_engine->ApplyCurveList(As<CurveList>(argument));
      return argument;
    }
    case 38: {
      Configuration configuration(*this);
      if (m_engine) m_engine->ResetEncoders(As<EncoderResetFlags>(argument));
      return argument;
    }
    default: return argument;  // the echoes
  }
}

void* CRpcRequestHandler::ServeMessage2(uint32_t number, void* argument, void* result) {
  switch (number) {
    case 4: {
      Configuration configuration(*this);
      auto& general = As<GeneralConfig>(argument);
      general.general.error = !m_engine || m_engine->ApplyGeneral(general) != 0;
      return argument;
    }
    case 10: {
      Configuration configuration(*this);
      const auto& parameter = As<OneParameter>(argument);
      SetOneParameter(parameter.first, parameter.last, parameter.value);
      return argument;
    }
    case 15: {
      Call call(*this);
      if (m_engine) m_engine->GetVersion(As<VersionInfo>(result));
      return result;
    }
    case 25: {
      Call call(*this);
      if (m_engine) m_engine->SetDigitalOutputs(As<u32>(argument));
      return argument;
    }
    case 28: As<i32>(result) = 0; return result;
    default: return argument;  // the echo
  }
}

void* CRpcRequestHandler::ServeMessage3(uint32_t number, void* argument, void* result) {
  switch (number) {
    case 5: {
      Configuration configuration(*this);
      ApplyOlderContext(As<OneContextV3>(argument));
      return argument;
    }
    case 8: {
      Configuration configuration(*this);
      auto& record = As<ContextArrayV3>(argument);
      try {
        auto array = std::make_unique<ContextArray>();
        array->read = record.read;
        array->contexts.items.reserve(record.contexts.items.size());
        for (const ContextV3& context : record.contexts.items) array->contexts.items.push_back(ToCurrent(context));
        const bool failed = !m_engine || m_engine->ApplyContexts(*array) != 0;
        Status status;
        if (m_engine) m_engine->GetStatus(status);
        record.counter = status.configCounter;
        record.error = failed || array->error;
      } catch (const std::bad_alloc&) {
        record.error = true;
      }
      return argument;
    }
    case 10: {
      Configuration configuration(*this);
      const auto& parameter = As<OneParameterV3>(argument);
      SetOneParameter(parameter.first, parameter.last, parameter.value);
      return argument;
    }
    default: return argument;  // the echo
  }
}

void* CRpcRequestHandler::ServeMessage4(uint32_t number, void* argument, void* result) {
  switch (number) {
    case 5: {
      Configuration configuration(*this);
      auto& record = As<OneContext>(argument);
      if (!m_engine || m_engine->ApplyContext(record) != 0) record.error = true;
      return argument;
    }
    case 8: {
      Configuration configuration(*this);
      auto& record = As<ContextArray>(argument);
      if (!m_engine || m_engine->ApplyContexts(record) != 0) record.error = true;
      return argument;
    }
    case 10: {
      Configuration configuration(*this);
      if (m_engine) m_engine->SetParameters(As<ParameterList>(argument));
      return argument;
    }
    case 13: {
      Call call(*this);
      if (m_engine) m_engine->StopAcquisition();
      m_state = kIdle;
      As<i32>(result) = 1;
      return result;
    }
    default: return argument;
  }
}

void* CRpcRequestHandler::ServePa1(uint32_t number, void* argument, void* result) {
  auto value = [&](int v) {
    As<i32>(result) = v;
    return result;
  };
  switch (number) {
    case 1: {
      Call call(*this);
      m_messages.QueueText(Widen(As<Text>(argument).text), static_cast<int>(MessageKind::Information));
      return value(1);
    }
    case 2:
    case 3:
    case 11:
    case 21: return value(0);
    case 4: case 5: case 6: case 7: case 12:
    case 13: case 14: case 15: case 16:
    case 24: return value(1);
    case 8: {
      Call call(*this);
      auto& settings = As<PaSettings>(argument);
      if (static_cast<u16>(settings.selector) == 0xFFFF)
        settings = m_storedSettings;
      else
        m_storedSettings = settings;
      return argument;
    }
    case 9: {
      Configuration configuration(*this);
      Log("ConfigOneLaw_v1");
      auto& law = As<FocalLawV1>(argument);
      FocalLaw current = ToCurrent(law);
      if (m_lawWriter) m_lawWriter->WriteLaw(current, 0);
      FromCurrent(current, law);
      return argument;
    }
    case 10:
    case 19:
    case 22: return result;  // zeroed tables and law header
    case 17: {
      Call call(*this);
      Log("ConfigGetNumLaw");
      return value(m_lawWriter ? static_cast<int16_t>(m_lawWriter->GetLawCount()) : 0);
    }
    case 18: {
      Call call(*this);
      Log("ConfigSendComm");
      auto& reply = As<CommandReply>(result);
      if (m_lawWriter) m_lawWriter->SendCommand(As<Text>(argument).text, reply);
      return result;
    }
    case 20: case 25: case 28: case 31: case 32: return nullptr;
    case 23: {
      Configuration configuration(*this);
      if (m_engine) m_engine->SelectLaw(As<LawIndex>(argument));
      return argument;
    }
    case 27: {
      Configuration configuration(*this);
      Log("WriteDynFifo");
      if (m_lawWriter) m_lawWriter->WriteDynFifo(As<DynFifo>(argument));
      return value(1);
    }
    case 33: {
      Configuration configuration(*this);
      Log("ConfigManyLaws_v1");
      auto& list = As<FocalLawListV1>(argument);
      for (FocalLawV1& law : list.laws.items) {
        FocalLaw current = ToCurrent(law);
        if (m_lawWriter) m_lawWriter->WriteLaw(current, list.flag ? 1 : 0);
        FromCurrent(current, law);
      }
      return argument;
    }
    case 34: As<PaStatusBlock>(result).kind = 1; return result;
    default: return argument;  // the echoes
  }
}

void* CRpcRequestHandler::ServePa2(uint32_t number, void* argument, void* result) {
  switch (number) {
    case 9: {
      Configuration configuration(*this);
      Log("ConfigOneLaw_v2");
      if (m_lawWriter) m_lawWriter->WriteLaw(As<FocalLaw>(argument), 0);
      return argument;
    }
    case 33: {
      Configuration configuration(*this);
      Log("ConfigManyLaws_v2");
      auto& list = As<FocalLawList>(argument);
      for (FocalLaw& law : list.laws.items)
        if (m_lawWriter) m_lawWriter->WriteLaw(law, list.flag ? 1 : 0);
      return argument;
    }
    default: return argument;
  }
}

}  // namespace hostserver
