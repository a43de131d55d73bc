// The board, the device manager and the services host of the device host, as a program reaches
// them over the host's socket. Not part of the interface of Platform/Devices: programs choose
// the host through Platform/Devices/DeviceHostClient.h and then use the usual calls.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "Platform/Devices/Board.h"
#include "Platform/Devices/DeviceManager.h"
#include "Platform/Devices/HostProtocol.h"
#include "Platform/Kernel/DeviceIo.h"
#include "Platform/Kernel/HandleTable.h"

namespace platform::devices {

class RemoteBoard final : public sim::Board, public std::enable_shared_from_this<RemoteBoard> {
 public:
  // `socketPath`: the host's socket; `program`: the host program to start when none answers
  // (empty: none is started).
  RemoteBoard(std::string socketPath, std::string program);
  ~RemoteBoard() override;
  RemoteBoard(const RemoteBoard&) = delete;
  RemoteBoard& operator=(const RemoteBoard&) = delete;

  // Opens the attachment (starting the host when allowed); false with a message when it cannot.
  bool Connect(std::string* error = nullptr);

  // The board's power belongs to the host: PowerOn answers whether it is on, PowerOff does nothing.
  bool PowerOn(std::string* error = nullptr) override;
  void PowerOff() override {}
  bool IsPoweredOn() const override;
  void SetListener(sim::BoardListener* listener) override;
  bool LockBus() override;
  bool UnlockBus() override;
  uint32_t ReadMemory(uint32_t address, unsigned width) override;
  void WriteMemory(uint32_t address, unsigned width, uint32_t value) override;
  sim::RamView FindRam(uint32_t address, uint32_t size) override;
  uint32_t ReadPort(uint32_t port, unsigned width) override;
  void WritePort(uint32_t port, unsigned width, uint32_t value) override;
  uint32_t ReadConfig(unsigned bus, unsigned device, unsigned function, unsigned offset,
                      unsigned width) override;
  void WriteConfig(unsigned bus, unsigned device, unsigned function, unsigned offset,
                   unsigned width, uint32_t value) override;
  sim::DmaBuffer AllocateDmaBuffer(uint32_t length) override;
  bool FreeDmaBuffer(uint32_t physical) override;

  // Interrupt lines this program binds; the host sends their raises to this program alone.
  bool BindInterrupt(unsigned line);
  void UnbindInterrupt(unsigned line);

  // The device manager's and the services host's calls, answered as the in-process ones are.
  HANDLE Activate(LPCWSTR key, const REGINI* entries, DWORD entryCount, const DWORD* clientInfo);
  BOOL Deactivate(HANDLE device);
  std::shared_ptr<DeviceFile> Open(LPCWSTR name, DWORD access, DWORD shareMode);
  HANDLE RegisterService(LPCWSTR prefix, DWORD index, LPCWSTR module, DWORD info);
  BOOL DeregisterService(HANDLE service);
  HANDLE GetServiceHandle(LPCWSTR name, LPWSTR dllName, LPDWORD dllNameBytes);
  BOOL ServiceIoControl(HANDLE service, DWORD code, LPVOID in, DWORD inSize, LPVOID out, DWORD outSize,
                        LPDWORD returned);

  struct Reply {
    sim::host::ReplyHeader header{};
    std::vector<uint8_t> payload;
    int fd = -1;
    uint64_t attachment = 0;  // the attachment whose lane carried the call
  };
  // One round trip on this thread's lane, after what it has posted. False (the error to report
  // in reply.header.error) when the host could not be reached or did not answer in time. With
  // `attachment`, the call goes only on that attachment: what a program got from a host before
  // it restarted (or from a boot before a restart) answers ERROR_INVALID_HANDLE and never reaches
  // what the new one numbers the same.
  bool Call(sim::host::Op op, uint32_t a, uint32_t b, uint32_t c, uint32_t d, const void* payload,
            size_t size, Reply& reply, uint64_t attachment = 0) const;
  // Sends what this thread has posted.
  void Flush() const;
  // Drops the attachment now if the host has closed it, so that every thread's next call opens
  // a new one instead of failing on the closed one.
  void ForgetClosedAttachment() const;

  class Lane;
  struct Attachment;

 private:
  void Post(sim::host::Op op, uint32_t a, uint32_t b, uint32_t c, uint32_t d) const;
  // A bus read (memory or port) as a round trip; all ones when it cannot be made.
  uint32_t ReadBus(sim::host::Op op, uint32_t address, unsigned width) const;
  std::shared_ptr<Lane> ThisLane() const;
  // Whether this thread is inside a hold of the bus that the host has dropped.
  bool HoldLost() const;
  std::shared_ptr<Attachment> CurrentAttachment(bool startHost, std::string* error) const;
  BOOL DeviceCall(sim::host::Op op, uint32_t a, uint32_t b, uint32_t c, uint32_t d,
                  const void* payload, size_t size, Reply& reply, uint64_t attachment = 0) const;

  // Activation and service handles of this program: the host's key and the attachment that gave
  // it, behind a key of the program's own, as device files keep their attachment. A handle of an
  // earlier host (or of a boot before a restart) then names nothing of a later one, however that
  // one numbers its handles. A host key itself (taken from the active-driver list) still passes.
  struct HostHandle {
    uint64_t attachment = 0;
    uint32_t key = 0;
  };
  HANDLE Remember(uint64_t attachment, uint32_t key);
  HostHandle Recall(HANDLE handle) const;
  void Forget(HANDLE handle);
  sim::RamView Adopt(Reply& reply, uint32_t offset) const;

  const std::string m_socketPath;
  const std::string m_program;
  const uint64_t m_id;
  struct Notify;
  std::shared_ptr<Notify> m_notify;
  mutable std::mutex m_attachmentLock;
  mutable std::shared_ptr<Attachment> m_attachment;
  mutable std::mutex m_handlesLock;
  HandleTable<HostHandle> m_handles;
  std::map<std::pair<uint64_t, uint32_t>, uint32_t> m_handleKeys;  // (attachment, host key) -> ours
};

// The host's client when this process uses the device host (decided on first use from the
// environment, or by UseDeviceHost); null when the board is in the process.
std::shared_ptr<RemoteBoard> Remote();

// For the program whose power request the host has answered: the host closed every program's
// connections before it answered, and this process's next call must reach the board that is
// back, not fail on a connection whose end its reader has not come to yet. Never chooses the
// host for a process that has not.
void ForgetClosedHostConnections();

}  // namespace platform::devices
