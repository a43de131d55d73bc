// Test applications of one of the application bases. The first keeps what it would have shown the
// user (and how) instead of showing it, and runs everything else for real; the second also keeps
// the component registrations it would have run, instead of running them.
#pragma once

#include <string>
#include <vector>

#include "Application/MainApp/App/Appframe/CVQDAppClass.h"

namespace appframe_test {

template <class Base>
class CMessageRecordingApp : public Base {
 public:
  std::vector<std::u16string> m_shown;
  std::vector<eMessageType> m_shownTypes;

 protected:
  long ShowMessage(const CString& text, eMessageType type) override {
    m_shown.push_back(std::u16string(static_cast<LPCTSTR>(text)));
    m_shownTypes.push_back(type);
    return 0;
  }
};

template <class Base>
class CRecordingApp : public CMessageRecordingApp<Base> {
 public:
  std::vector<std::u16string> m_registered;
  bool m_registrationWorks = true;

 protected:
  bool RegisterCOM(const CString& arguments) override {
    m_registered.push_back(std::u16string(static_cast<LPCTSTR>(arguments)));
    return m_registrationWorks;
  }
};

}  // namespace appframe_test
