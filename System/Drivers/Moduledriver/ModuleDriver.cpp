/*
 * Routes the stream entry points to one board object. Init creates the board and enters it in both
 * tables, so Find succeeds from then until Deinit, whether or not Open was called. The lock covers
 * only the tables: calls into the board run outside it and are not serialised here.
 */
#include "System/Drivers/Moduledriver/ModuleDriver.h"

#include "System/Drivers/Moduledriver/CAcqBoard.h"

namespace acqdriver {

ModuleDriver::ModuleDriver(std::function<std::unique_ptr<CAcqBoard>()> factory)
    : m_factory(std::move(factory)) {}

ModuleDriver::~ModuleDriver() = default;

// Returns a shared copy, so a board in use by one thread outlives a Deinit made meanwhile by
// another. An index outside the table gives null, like an empty slot.
std::shared_ptr<CAcqBoard> ModuleDriver::Find(DWORD context) {
  std::lock_guard guard(m_lock);
  return context < kTableSize ? m_opens[context] : nullptr;
}

DWORD ModuleDriver::Init() {
  std::lock_guard guard(m_lock);
  // A second Init without a Deinit between them fails with 0 and leaves the existing board in
  // place.
  if (m_devices[kDeviceContext]) return 0;
  std::shared_ptr<CAcqBoard> board = m_factory();
  if (!board) return 0;
  m_devices[kDeviceContext] = board;
  m_opens[kDeviceContext] = board;
  return kDeviceContext;
}

BOOL ModuleDriver::Deinit(DWORD deviceContext) {
  // Declared outside the locked block, so that the last reference, and with it the board's
  // destructor, is released after the lock.
  std::shared_ptr<CAcqBoard> board;
  {
    std::lock_guard guard(m_lock);
    if (deviceContext >= kTableSize || !m_opens[deviceContext]) return FALSE;
    board = std::move(m_devices[deviceContext]);
    m_opens[deviceContext].reset();
  }
  return TRUE;
}

DWORD ModuleDriver::Open(DWORD deviceContext) {
  auto board = Find(deviceContext);
  // 0 is the failure value, which works as a handle only because slot 0 is never filled.
  if (!board || !board->OpenDevice()) return 0;
  return deviceContext;
}

BOOL ModuleDriver::Close(DWORD openContext) {
  auto board = Find(openContext);
  if (!board) return FALSE;
  board->CloseDevice();
  return TRUE;
}

DWORD ModuleDriver::Read(DWORD openContext, void* buffer, DWORD size) {
  auto board = Find(openContext);
  return board ? board->ReadDevice(buffer, size) : 0;
}

DWORD ModuleDriver::Write(DWORD openContext, const void* buffer, DWORD size) {
  auto board = Find(openContext);
  return board ? board->WriteDevice(buffer, size) : 0;
}

DWORD ModuleDriver::Seek(DWORD openContext, long distance, WORD method) {
  auto board = Find(openContext);
  return board ? board->SeekDevice(distance, method) : 0;
}

BOOL ModuleDriver::IoControl(DWORD openContext, DWORD code, const BYTE* in, DWORD inSize,
                             BYTE* out, DWORD outSize, DWORD* returned) {
  auto board = Find(openContext);
  if (!board) return FALSE;
  return board->IoControl(code, in, inSize, out, outSize, returned);
}

}  // namespace acqdriver
