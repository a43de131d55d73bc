#include "System/Boardservices/CBoardInitialisationResult.h"

#include "System/Boardservices/CDriverInitialisation.h"
#include "System/Boardservices/CHardwareInitialisationResult.h"

CBoardInitialisationResult& CBoardInitialisationResult::operator=(const CDriverInitialisationResult& driver) {
  switch (driver.GetCode()) {
    case CDriverInitialisationResult::eSuccess:
      m_code = eSuccess;
      break;
    case CDriverInitialisationResult::eRegistryFailed:
      m_code = eDriverRegistryFailed;
      break;
    default:
      m_code = eDriverFailed;
      break;
  }
  return *this;
}

CBoardInitialisationResult& CBoardInitialisationResult::operator=(TResultCode code) {
  m_code = code;
  return *this;
}

CHardwareInitialisationResult& CHardwareInitialisationResult::operator=(const CBoardInitialisationResult& board) {
  m_boardCode = board.GetCode();
  m_expected = board.GetExpected();
  m_current = board.GetCurrent();
  m_text = board.GetText();
  return *this;
}

CHardwareInitialisationResult& CHardwareInitialisationResult::operator=(TResultCode code) {
  m_code = code;
  return *this;
}
