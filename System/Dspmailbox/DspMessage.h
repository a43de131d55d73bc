// A mailbox message under construction, shared by the command sets: a zeroed buffer of the
// largest size, words put at byte offsets, sent or exchanged for a reply.
#pragma once

#include <cstring>
#include <initializer_list>

#include "Platform/Devices/DspCommands.h"
#include "Platform/Kernel/WinTypes.h"
#include "System/Dspmailbox/Dspmailbox.h"

namespace dspmailbox {

class Message {
 public:
  Message() { Clear(); }
  void Clear() { std::memset(&m_command, 0, sizeof m_command); }
  Message& Begin(DWORD length, DWORD code) {
    Put(0, length);
    Put(4, code);
    return *this;
  }
  // At the length that the running program's table gives the code.
  Message& BeginUt(DWORD code) { return Begin(dspcode::UtSize(code), code); }
  Message& BeginEc(DWORD code) { return Begin(dspcode::EcSize(code), code); }
  // Words from offset 8 on.
  Message& Words(std::initializer_list<DWORD> words) {
    DWORD offset = 8;
    for (DWORD word : words) {
      Put(offset, word);
      offset += 4;
    }
    return *this;
  }
  void Put(DWORD offset, DWORD value) { std::memcpy(Bytes() + offset, &value, 4); }
  DWORD Get(DWORD offset) const {
    DWORD value;
    std::memcpy(&value, reinterpret_cast<const BYTE*>(&m_command) + offset, 4);
    return value;
  }
  BYTE* Bytes() { return reinterpret_cast<BYTE*>(&m_command); }
  TDspCommand* Command() { return &m_command; }
  void Send() { DSPCommandSend(&m_command); }
  // `replySize`: the size of the caller's reply buffer that the command set declares.
  bool Request(Message& reply, DWORD replySize = sizeof(TDspCommand)) {
    return DSPRequest(&m_command, reply.Command(), replySize) != 0;
  }

 private:
  TDspCommand m_command;
};

}  // namespace dspmailbox
