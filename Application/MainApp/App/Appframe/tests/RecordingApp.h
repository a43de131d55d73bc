// A test application of one of the application bases that keeps what it would have shown the
// user and the component registrations it would have run, instead of running them.
#pragma once

#include <string>
#include <vector>

#include "Application/MainApp/App/Appframe/CVQDAppClass.h"

namespace appframe_test {

template <class Base>
class CRecordingApp : public Base {
 public:
  std::vector<std::u16string> m_shown;
  std::vector<std::u16string> m_registered;
  bool m_registrationWorks = true;

 protected:
  long ShowMessage(const CString& text, eMessageType) override {
    m_shown.push_back(std::u16string(static_cast<LPCTSTR>(text)));
    return 0;
  }
  bool RegisterCOM(const CString& arguments) override {
    m_registered.push_back(std::u16string(static_cast<LPCTSTR>(arguments)));
    return m_registrationWorks;
  }
};

}  // namespace appframe_test
