// The I/O controls of the diagnostic service "DIA0:" and the records they carry, as the client
// sends them and the service reads them. Records are packed and little-endian; texts are UTF-16
// in fixed fields of 260 code units, zero-filled after the text.
#pragma once

#include <bit>
#include <cstddef>

#include "Platform/Kernel/DeviceIo.h"
#include "Platform/Kernel/WinTypes.h"

static_assert(std::endian::native == std::endian::little, "the records are used as they lie in memory");
static_assert(sizeof(WCHAR) == 2);

// The service-control requests (start 0x01040004, stop 0x01040008, state 0x01040020) are the
// services host's IOCTL_SERVICE_*; the heartbeat requests follow them in the same device type.
#define HEARTBEAT_CONTROL(function) CTL_CODE(FILE_DEVICE_SERVICE, function, METHOD_BUFFERED, FILE_ANY_ACCESS)

// No input, 4-byte output: non-zero when the service has a heartbeat.
#define IOCTL_HEARTBEAT_IS_SUPPORTED HEARTBEAT_CONTROL(50)
// What a client tells the heartbeat before it starts: three texts (UTF-16, no terminator, the
// input size gives the length), a one-byte id and a delay in ms (4 bytes). The service keeps
// them as its log path, the system root, the application folder, the priority of its
// validation thread and the delay before the first validation.
#define IOCTL_HEARTBEAT_SET_FIRST_TEXT HEARTBEAT_CONTROL(52)
#define IOCTL_HEARTBEAT_SET_SECOND_TEXT HEARTBEAT_CONTROL(54)
#define IOCTL_HEARTBEAT_SET_THIRD_TEXT HEARTBEAT_CONTROL(56)
#define IOCTL_HEARTBEAT_SET_CLIENT_ID HEARTBEAT_CONTROL(58)
#define IOCTL_HEARTBEAT_SET_DELAY HEARTBEAT_CONTROL(60)
// The same settings read back: a text query answers the text and its terminator (bytes returned
// is then the text's length in characters), the id 1 byte, the delay 4 bytes.
#define IOCTL_HEARTBEAT_GET_FIRST_TEXT HEARTBEAT_CONTROL(51)
#define IOCTL_HEARTBEAT_GET_SECOND_TEXT HEARTBEAT_CONTROL(53)
#define IOCTL_HEARTBEAT_GET_THIRD_TEXT HEARTBEAT_CONTROL(55)
#define IOCTL_HEARTBEAT_GET_CLIENT_ID HEARTBEAT_CONTROL(57)
#define IOCTL_HEARTBEAT_GET_DELAY HEARTBEAT_CONTROL(59)
// No input or output: ends the set-up and starts the heartbeat; fails when it cannot start.
#define IOCTL_HEARTBEAT_START HEARTBEAT_CONTROL(61)
// No input, 4-byte output: non-zero while the heartbeat runs.
#define IOCTL_HEARTBEAT_IS_STARTED HEARTBEAT_CONTROL(62)
// No input or output: ends the heartbeat.
#define IOCTL_HEARTBEAT_END HEARTBEAT_CONTROL(63)
// SThreadInformations in, the status id (4 bytes) out.
#define IOCTL_HEARTBEAT_REGISTER_THREAD HEARTBEAT_CONTROL(64)
// SThreadInformations in; fails when no registration has that thread id and name.
#define IOCTL_HEARTBEAT_UNREGISTER_THREAD HEARTBEAT_CONTROL(65)
// No input, 4-byte output: the longest time in ms a thread may stay without a status report.
#define IOCTL_HEARTBEAT_GET_MAXIMUM_DELAY HEARTBEAT_CONTROL(66)
// SStatusSearch in, the status id (4 bytes) out: 0 when there is none.
#define IOCTL_HEARTBEAT_FIND_STATUS_ID HEARTBEAT_CONTROL(67)
// SThreadStatusReport in.
#define IOCTL_HEARTBEAT_SET_THREAD_STATUS HEARTBEAT_CONTROL(68)
// SThreadNote in.
#define IOCTL_HEARTBEAT_SET_THREAD_NOTE HEARTBEAT_CONTROL(69)
// A 4-byte code in; the service takes it and keeps nothing.
#define IOCTL_HEARTBEAT_SET_DEBUG_CODE HEARTBEAT_CONTROL(70)

static_assert(IOCTL_HEARTBEAT_IS_SUPPORTED == 0x010400C8);
static_assert(IOCTL_HEARTBEAT_GET_FIRST_TEXT == 0x010400CC);
static_assert(IOCTL_HEARTBEAT_SET_FIRST_TEXT == 0x010400D0);
static_assert(IOCTL_HEARTBEAT_GET_SECOND_TEXT == 0x010400D4);
static_assert(IOCTL_HEARTBEAT_GET_THIRD_TEXT == 0x010400DC);
static_assert(IOCTL_HEARTBEAT_GET_CLIENT_ID == 0x010400E4);
static_assert(IOCTL_HEARTBEAT_GET_DELAY == 0x010400EC);
static_assert(IOCTL_HEARTBEAT_SET_SECOND_TEXT == 0x010400D8);
static_assert(IOCTL_HEARTBEAT_SET_THIRD_TEXT == 0x010400E0);
static_assert(IOCTL_HEARTBEAT_SET_CLIENT_ID == 0x010400E8);
static_assert(IOCTL_HEARTBEAT_SET_DELAY == 0x010400F0);
static_assert(IOCTL_HEARTBEAT_START == 0x010400F4);
static_assert(IOCTL_HEARTBEAT_IS_STARTED == 0x010400F8);
static_assert(IOCTL_HEARTBEAT_END == 0x010400FC);
static_assert(IOCTL_HEARTBEAT_REGISTER_THREAD == 0x01040100);
static_assert(IOCTL_HEARTBEAT_UNREGISTER_THREAD == 0x01040104);
static_assert(IOCTL_HEARTBEAT_GET_MAXIMUM_DELAY == 0x01040108);
static_assert(IOCTL_HEARTBEAT_FIND_STATUS_ID == 0x0104010C);
static_assert(IOCTL_HEARTBEAT_SET_THREAD_STATUS == 0x01040110);
static_assert(IOCTL_HEARTBEAT_SET_THREAD_NOTE == 0x01040114);
static_assert(IOCTL_HEARTBEAT_SET_DEBUG_CODE == 0x01040118);

// Code units of a thread name or a note field, the terminator included: texts of up to 259
// characters fit.
constexpr DWORD THREAD_TEXT_LENGTH = 260;

#pragma pack(push, 1)
// Who a thread is: its system thread id and the name it registers under. Two records name the
// same registration when both are equal (names case-sensitively).
struct SThreadInformations {
  DWORD dwThreadID;
  WCHAR szThreadName[THREAD_TEXT_LENGTH];
};
// A note on a registration, kept by the service and written to its log when the thread is
// found dead.
struct SThreadNote {
  DWORD dwStatusID;
  WCHAR szNote[THREAD_TEXT_LENGTH];
};
// A status report of a registration: a CStatus::eStatus value.
struct SThreadStatusReport {
  DWORD dwStatusID;
  DWORD dwStatus;
};
// Where a search for the registrations of a thread goes on: after the registration of the
// previous status id, or from the first when that id is 0 or unknown.
struct SStatusSearch {
  DWORD dwThreadID;
  DWORD dwPreviousStatusID;
};
#pragma pack(pop)

static_assert(sizeof(SThreadInformations) == 524);
static_assert(offsetof(SThreadInformations, dwThreadID) == 0);
static_assert(offsetof(SThreadInformations, szThreadName) == 4);
static_assert(sizeof(SThreadNote) == 524);
static_assert(offsetof(SThreadNote, dwStatusID) == 0);
static_assert(offsetof(SThreadNote, szNote) == 4);
static_assert(sizeof(SThreadStatusReport) == 8);
static_assert(offsetof(SThreadStatusReport, dwStatusID) == 0);
static_assert(offsetof(SThreadStatusReport, dwStatus) == 4);
static_assert(sizeof(SStatusSearch) == 8);
static_assert(offsetof(SStatusSearch, dwThreadID) == 0);
static_assert(offsetof(SStatusSearch, dwPreviousStatusID) == 4);

// Fills a text field: the text, then zeros to the end. False, and the field all zeros, when the
// text does not fit with its terminator. A null text is empty.
bool SetThreadText(WCHAR (&field)[THREAD_TEXT_LENGTH], LPCWSTR text);
bool SetThreadText(WCHAR (&field)[THREAD_TEXT_LENGTH], LPCWSTR text, size_t length);
// The length of the text in a field that came from outside, or -1 when the field holds no
// terminator.
int ThreadTextLength(const WCHAR (&field)[THREAD_TEXT_LENGTH]);

// A record for the calling thread under `name`; the name is cut to what the field holds.
SThreadInformations MakeThreadInformations(DWORD threadId, LPCWSTR name);
