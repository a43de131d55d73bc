// The record a message posted to a window of another program travels in (one datagram to the
// listener of that program; see SharedWindowTable.cpp), and what the tests of that path use.
// Not for use outside Platform/Window.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Platform/Kernel/WinTypes.h"

namespace platform::wm {

constexpr uint32_t kPostRecordMark = 0x54534F50;  // "POST"
constexpr uint32_t kPostRecordVersion = 1;

// Little-endian, packed, on one machine only. `hwnd` is the window's key in the receiving
// process, or 0xFFFF for all of its published windows.
#pragma pack(push, 1)
struct PostRecord {
  uint32_t mark;
  uint32_t version;
  uint32_t hwnd;
  uint32_t message;
  uint64_t wParam;
  int64_t lParam;
  uint32_t senderPid;
  uint32_t reserved;
};
#pragma pack(pop)
static_assert(sizeof(PostRecord) == 40);
static_assert(offsetof(PostRecord, hwnd) == 8 && offsetof(PostRecord, message) == 12 &&
              offsetof(PostRecord, wParam) == 16 && offsetof(PostRecord, lParam) == 24 &&
              offsetof(PostRecord, senderPid) == 32 && offsetof(PostRecord, reserved) == 36);

// A message sent to a window of another program: the receiver hands it to the window's thread
// and answers with a reply record to the sender's listener, naming the send by its id.
constexpr uint32_t kSendRecordMark = 0x444E4553;   // "SEND"
constexpr uint32_t kReplyRecordMark = 0x4C504552;  // "REPL"

#pragma pack(push, 1)
struct SendRecord {
  uint32_t mark;
  uint32_t version;
  uint32_t hwnd;
  uint32_t message;
  uint64_t wParam;
  int64_t lParam;
  uint64_t senderToken;
  uint32_t sendId;
  uint32_t reserved;
};
struct ReplyRecord {
  uint32_t mark;
  uint32_t version;
  uint32_t sendId;
  uint32_t reserved;
  int64_t result;
};
#pragma pack(pop)
static_assert(sizeof(SendRecord) == 48);
static_assert(offsetof(SendRecord, hwnd) == 8 && offsetof(SendRecord, message) == 12 &&
              offsetof(SendRecord, wParam) == 16 && offsetof(SendRecord, lParam) == 24 &&
              offsetof(SendRecord, senderToken) == 32 && offsetof(SendRecord, sendId) == 40 &&
              offsetof(SendRecord, reserved) == 44);
static_assert(sizeof(ReplyRecord) == 24);
static_assert(offsetof(ReplyRecord, sendId) == 8 && offsetof(ReplyRecord, result) == 16);

// Messages that may cross from one program to another: none whose parameters are pointers.
bool IsAllowedAcrossPrograms(UINT message);

// For tests: this process's listener token, and raw bytes sent to a listener.
uint64_t ThisProcessToken();
bool SendRawToListener(uint64_t token, const void* data, size_t size);

}  // namespace platform::wm
