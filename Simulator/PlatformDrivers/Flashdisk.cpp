// The flash disk's driver, prefix DSK: one device, DSK1:, answering the extended I/O controls of
// Platform/Devices/FlashDiskIoControl.h on the disk kept in the system root (FlashDiskState.h).
// The disk has erase units of 16 KB, two binary partitions and one or two FAT data partitions,
// which are the volumes "\System" and "\User" (two partitions) and "\Flash Disk"; a format
// empties them all. The disk is 64 MB unless its layout file says otherwise (the image's disk is
// larger, so that its first partition holds the host's programs).
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>
#include <utility>
#include <string>
#include <vector>

#include "Platform/Devices/CallerBuffers.h"
#include "Platform/Devices/FlashDiskIoControl.h"
#include "Platform/Devices/StreamDriverContexts.h"
#include "Platform/Kernel/Files.h"
#include "Platform/Kernel/WinError.h"
#include "Simulator/Bus/PersistentFile.h"
#include "Simulator/Mainboard/FlashDiskState.h"

// Answers flash-disk requests from host files: `DSK_IOControl` resolves the open context to its
// device and its `Transfer`, and `FlashDisk::IoControl` runs the request under the device's lock.
// The layout is not cached: requests that need it read `layout.txt` again, and `Format` writes it.
// Binary partitions are two host files in which a missing byte reads as erased flash. A malformed
// call returns FALSE with a last error, while a flash-level failure returns TRUE with a status
// word in the output. A binary read or write needs a matching start request before it on the same
// open context.
#define EXPORT extern "C" __attribute__((visibility("default")))

namespace {

namespace fs = std::filesystem;

constexpr uint32_t kUnitSize = 0x4000;
constexpr uint32_t kDiskSize = 64u << 20;
// The largest disk the information record can describe, in whole erase units.
constexpr uint32_t kLargestDisk = 0xFFFFFFFFu / kUnitSize * kUnitSize;

// The size is in bytes, and 0 makes `Binary` refuse every request for the partition. The fifth
// signature byte holds the NUL that lets `WriteLayout` print it as a string.
struct BinaryPartition {
  uint32_t size = 0;
  char signature[5] = {};
};

// What the last format made of the disk; a disk never formatted here has the factory's layout.
struct Layout {
  uint32_t diskSize = kDiskSize;
  unsigned dataPartitions = 2;
  // In bytes; a format with a single data partition stores 0 here. With these defaults the
  // binaries take 0xF60000 and this 0xAC0000, which leaves 0x25E0000 of the 64 MB for "\User".
  uint32_t firstDataSize = 0xAC0000;
  BinaryPartition binary[2] = {{0x20000, "BIOS"}, {0xF40000, "BOOT"}};
  uint32_t state = kFlashBinaryStateFormatted;
};

// Starts from the factory's values, so a missing file or entry keeps them. A number that does not
// parse leaves the stream failed, which ends the loop, and the lines after it are not read.
Layout ReadLayout() {
  Layout layout;
  std::ifstream in(sim::FlashDiskFile("layout.txt"));
  std::string key;
  while (in >> key) {
    if (key[0] == '#') {
      // Drops the rest of the line; otherwise the words of a comment such as "# disk 5" would be
      // taken as keys.
      std::getline(in, key);
    } else if (key == "disk") {
      // The chip's size, which no format changes: whole erase units, at least the factory's.
      uint64_t size = 0;
      // Read as 64 bits so that a size above the 32-bit range is refused by the comparison instead
      // of being cut to a plausible one. A refused size, 67108865 for instance, leaves the default
      // in place.
      if (in >> size && size >= kDiskSize && size <= kLargestDisk && size % kUnitSize == 0) {
        layout.diskSize = static_cast<uint32_t>(size);
      }
    } else if (key == "data") {
      in >> layout.dataPartitions >> layout.firstDataSize;
    } else if (key == "state") {
      in >> layout.state;
    } else if (key == "binary") {
      unsigned index;
      std::string signature;
      uint32_t size;
      // Nothing is stored until all three fields are read and the index fits the array.
      if (in >> index >> size >> signature && index < 2) {
        layout.binary[index].size = size;
        std::snprintf(layout.binary[index].signature, sizeof layout.binary[index].signature, "%.4s",
                      signature.c_str());
      }
    }
  }
  return layout;
}

bool WriteLayout(const Layout& layout) {
  std::ostringstream out;
  out << "disk " << layout.diskSize << "\n"
      << "data " << layout.dataPartitions << " " << layout.firstDataSize << "\n"
      << "state " << layout.state << "\n";
  for (unsigned i = 0; i < 2; ++i) {
    // ReadLayout splits on white space, so an empty signature needs a placeholder word: without
    // one, the next line's key would be read as the signature.
    out << "binary " << i << " " << layout.binary[i].size << " "
        << (layout.binary[i].signature[0] ? layout.binary[i].signature : "-") << "\n";
  }
  std::string text = out.str();
  return sim::ReplaceFile(sim::FlashDiskFile("layout.txt"), reinterpret_cast<const uint8_t*>(text.data()),
                          text.size());
}

std::string BinaryFile(unsigned partition) {
  return sim::FlashDiskFile(partition == 0 ? "binary0.bin" : "binary1.bin");
}

// The bytes the files under a volume's folder hold now.
uint64_t UsedBytes(const char16_t* volume) {
  std::string host;
  // A volume whose path does not resolve counts as empty.
  if (platform::ResolvePath(volume, host) != ERROR_SUCCESS) return 0;
  uint64_t used = 0;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(host, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    // `is_regular_file` follows links, so the second test keeps a link's target from being
    // counted.
    if (it->is_regular_file(ec) && !it->is_symlink(ec)) used += it->file_size(ec);
  }
  return used;
}

// With two data partitions "\System" is the first and "\User" the second, the rest of the disk:
// each gets its partition's size, with what its folder holds taken from it. The sizes are the
// board's, seen by every program of the root.
void SizeVolumes(const Layout& layout) {
  if (layout.dataPartitions < 2) return;
  const uint64_t binaries = uint64_t{layout.binary[0].size} + layout.binary[1].size;
  const uint64_t disk = layout.diskSize;
  // A layout file may describe partitions larger than the disk; the second volume then gets 0
  // where the subtraction would wrap to a huge size. The sums are made in 64 bits for the same
  // reason.
  const uint64_t second = binaries + layout.firstDataSize < disk ? disk - binaries - layout.firstDataSize : 0;
  const std::pair<const char16_t*, uint64_t> volumes[] = {{u"\\System", layout.firstDataSize}, {u"\\User", second}};
  for (const auto& [volume, size] : volumes) {
    const uint64_t used = UsedBytes(volume);
    platform::SetVolumeSize(volume, size, size > used ? size - used : 0);
  }
}

// Empties a data volume's folder, keeping the folder.
void EmptyVolume(const char16_t* volume) {
  std::string host;
  if (platform::ResolvePath(volume, host) != ERROR_SUCCESS) return;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(host, ec)) fs::remove_all(entry.path(), ec);
}

// A transfer that a start request opened on one binary partition.
struct Transfer {
  bool active = false;
  bool writing = false;
  unsigned partition = 0;
  // Byte offsets within the partition: `position` moves on with each successful read or write, and
  // `end` is the exclusive bound set by the start request.
  uint64_t position = 0;
  uint64_t end = 0;
};

class FlashDisk {
 public:
  BOOL IoControl(Transfer& transfer, DWORD code, PBYTE in, DWORD inSize, PBYTE out, DWORD outSize,
                 PDWORD returned) {
    std::lock_guard<std::mutex> hold(m_lock);
    uint32_t status = FL_STATUS_OK;
    // Offset of the 4-byte status in the output: 0 unless the request returns a record, which then
    // comes first.
    DWORD statusAt = 0;
    switch (code) {
      case FL_IOCTL_GET_INFO: {
        if (!out || outSize < sizeof(VolumeInfoRecord) + 4) return Refuse();
        const uint32_t disk = ReadLayout().diskSize;
        VolumeInfoRecord info{};
        info.logicalSectors = disk / 512;
        info.physicalSize = disk;
        info.physicalUnitSize = static_cast<uint16_t>(kUnitSize);
        info.baseAddress = kFlashIplPhysical;
        info.flashType = 1;
        info.lifeTime = 1;
        std::memcpy(info.driverVersion, "5.1", 3);
        std::memcpy(info.firmwareVersion, "5.1", 3);
        // One cylinder is 32 sectors of 512 bytes, the same 16 KB as an erase unit: 64 MB gives
        // 131072 sectors and 4096 cylinders.
        info.cylinders = disk / 512 / 32;
        info.heads = 1;
        info.sectors = 32;
        std::memcpy(out, &info, sizeof info);
        statusAt = sizeof info;
        break;
      }
      case FL_IOCTL_MOUNT_VOLUME:
        if (!in || inSize < 1 || in[0] > 1) return Refuse();
        m_dismounted = in[0] == 1;
        break;
      case FL_IOCTL_BDK_OPERATION:
        if (!in || inSize < sizeof(flBDKOperationInput)) return Refuse();
        // The request is passed by reference into the caller's input buffer, because
        // `BDK_GET_INFO` writes its answer there and not to the output.
        status = Binary(transfer, *reinterpret_cast<flBDKOperationInput*>(in));
        break;
      case FL_IOCTL_FORMAT_PHYSICAL:
        if (!in || inSize < sizeof(FlashFormatRequest)) return Refuse();
        status = Format(*reinterpret_cast<const FlashFormatRequest*>(in));
        break;
      case FL_IOCTL_NUMBER_OF_PARTITIONS:
        if (!out || outSize < 8) return Refuse();
        // The reply is the count in the first byte, zeros up to byte 4, then the status.
        std::memset(out, 0, 8);
        out[0] = static_cast<BYTE>(ReadLayout().dataPartitions);
        statusAt = 4;
        break;
      case FL_IOCTL_WRITE_IPL: {
        if (!in || inSize < sizeof(FlashIplWriteInput)) return Refuse();
        FlashIplWriteInput request;
        std::memcpy(&request, in, sizeof request);
        platform::CallerBuffer image = platform::FindCallerBuffer(request.imageKey);
        // The length must be exact, but the caller's buffer may be larger; only the first
        // `kFlashIplSize` bytes are stored.
        if (request.length != kFlashIplSize || !image.data || image.size < kFlashIplSize) {
          status = FL_STATUS_BAD_PARAMETER;
        } else if (!sim::ReplaceFile(sim::FlashDiskFile("ipl.bin"), image.data, kFlashIplSize)) {
          status = FL_STATUS_WRITE_FAULT;
        }
        break;
      }
      default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!out || outSize < statusAt + 4) return Refuse();
    std::memcpy(out + statusAt, &status, 4);
    if (returned) *returned = statusAt + 4;
    return TRUE;
  }

 private:
  static BOOL Refuse() {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }

  uint32_t Binary(Transfer& transfer, flBDKOperationInput& request) {
    if (request.partition > 1) return FL_STATUS_BAD_PARAMETER;
    Layout layout = ReadLayout();
    const BinaryPartition& partition = layout.binary[request.partition];
    // Checked before the operation is looked at, so even an information request must name the
    // partition by its current signature.
    if (partition.size == 0 || std::memcmp(request.signature, partition.signature, 4) != 0) {
      return FL_STATUS_BAD_SIGNATURE;
    }
    std::string file = BinaryFile(request.partition);
    switch (request.operation) {
      case BDK_GET_INFO: {
        FlashBinaryInfo info{partition.size, partition.size, request.partition == 0 ? layout.state : 0};
        std::memcpy(&request.startUnit, &info, sizeof info);
        return FL_STATUS_OK;
      }
      case BDK_START_READ:
      case BDK_START_WRITE: {
        // Widened before multiplying: unit 0x40000 times 0x4000 is 2^32, which would become 0 in
        // 32 bits and pass the range check.
        uint64_t start = uint64_t{request.startUnit} * kUnitSize;
        if (start + request.length > partition.size) return FL_STATUS_NO_SPACE;
        // Replaces any transfer already open on this context and touches no file. Unit 2 with
        // length 0x8000 gives position 0x8000 and end 0x10000, so two transfers of 0x4000 bytes
        // use it up and a third gets `FL_STATUS_NO_SPACE`.
        transfer = {true, request.operation == BDK_START_WRITE, request.partition, start, start + request.length};
        return FL_STATUS_OK;
      }
      case BDK_READ:
      case BDK_WRITE: {
        bool writing = request.operation == BDK_WRITE;
        if (!transfer.active || transfer.writing != writing || transfer.partition != request.partition) {
          return FL_STATUS_SEQUENCE;
        }
        platform::CallerBuffer data = platform::FindCallerBuffer(request.dataKey);
        if (!data.data || data.size < request.length) return FL_STATUS_BAD_PARAMETER;
        if (transfer.position + request.length > transfer.end) return FL_STATUS_NO_SPACE;
        bool done = writing ? WriteAt(file, transfer.position, data.data, request.length)
                            : ReadAt(file, transfer.position, data.data, request.length);
        if (!done) return FL_STATUS_WRITE_FAULT;
        // Reached only on success, so a failed call can be repeated at the same position.
        transfer.position += request.length;
        return FL_STATUS_OK;
      }
      case BDK_ERASE: {
        uint64_t start = uint64_t{request.startUnit} * kUnitSize;
        // Here the length counts erase units, while the start, read and write requests give it in
        // bytes.
        uint64_t length = uint64_t{request.length} * kUnitSize;
        if (start + length > partition.size) return FL_STATUS_NO_SPACE;
        // Ends this context's transfer whether or not the erase succeeds; the next read or write
        // gets `FL_STATUS_SEQUENCE` until a new start.
        transfer.active = false;
        return Erase(file, start, length) ? FL_STATUS_OK : FL_STATUS_WRITE_FAULT;
      }
      default:
        return FL_STATUS_BAD_FUNCTION;
    }
  }

  static bool ReadAt(const std::string& file, uint64_t at, BYTE* data, uint32_t length) {
    // Filled first so that a missing or short file reads as erased: 512 bytes asked of a 100-byte
    // file come back as 100 stored bytes and 412 of 0xFF.
    std::memset(data, 0xFF, length);  // erased flash
    std::FILE* in = std::fopen(file.c_str(), "rb");
    if (!in) return true;
    if (std::fseek(in, static_cast<long>(at), SEEK_SET) == 0) {
      size_t got = std::fread(data, 1, length, in);
      (void)got;
    }
    std::fclose(in);
    return true;
  }

  static bool WriteAt(const std::string& file, uint64_t at, const BYTE* data, uint32_t length) {
    std::error_code ec;
    fs::create_directories(fs::path(file).parent_path(), ec);
    // "r+b" keeps the existing contents but needs the file to exist; "w+b" truncates, so it is
    // tried only second.
    std::FILE* out = std::fopen(file.c_str(), "r+b");
    if (!out) out = std::fopen(file.c_str(), "w+b");
    if (!out) return false;
    // Fill a gap before the data with erased bytes.
    std::fseek(out, 0, SEEK_END);
    long size = std::ftell(out);
    // Seeking past the end and writing would leave zeros in the gap. A 0x1000-byte file written at
    // 0x4000 first gets 0x3000 bytes of 0xFF. A failed `ftell` gives -1 and skips the loop.
    for (long i = size; i >= 0 && static_cast<uint64_t>(i) < at; ++i) std::fputc(0xFF, out);
    bool ok = std::fseek(out, static_cast<long>(at), SEEK_SET) == 0 && std::fwrite(data, 1, length, out) == length;
    // Closing flushes buffered data, so its failure is a failed write; it comes first in the test
    // so that the file is closed in either case.
    return std::fclose(out) == 0 && ok;
  }

  static bool Erase(const std::string& file, uint64_t start, uint64_t length) {
    std::error_code ec;
    uint64_t size = fs::exists(file, ec) ? fs::file_size(file, ec) : 0;
    // An erase that covers the whole file deletes it, since a missing file reads as erased.
    if (start == 0 && start + length >= size) {
      fs::remove(file, ec);
      return !ec;
    }
    // Bytes past the file's end already read as erased, so only the stored part is overwritten:
    // for a 0x6000-byte file, erasing 0x8000 from 0x4000 writes 0x2000 bytes. A start past the end
    // writes nothing and does not grow the file.
    uint64_t end = std::min(size, start + length);
    std::vector<BYTE> erased(static_cast<size_t>(end > start ? end - start : 0), 0xFF);
    return erased.empty() || WriteAt(file, start, erased.data(), static_cast<uint32_t>(erased.size()));
  }

  // Everything is checked before the first file is removed, so a request refused for its
  // parameters or sizes leaves the disk as it was.
  uint32_t Format(const FlashFormatRequest& request) {
    if (request.binaryPartitions != 2 || request.dataPartitions < 1 || request.dataPartitions > 2) {
      return FL_STATUS_BAD_PARAMETER;
    }
    platform::CallerBuffer binary = platform::FindCallerBuffer(request.binaryTableKey);
    platform::CallerBuffer data = platform::FindCallerBuffer(request.dataTableKey);
    if (!binary.data || binary.size < 2 * sizeof(FlashBinaryPartitionEntry) || !data.data ||
        data.size < request.dataPartitions * sizeof(FlashDataPartitionEntry)) {
      return FL_STATUS_BAD_PARAMETER;
    }
    Layout layout;
    layout.diskSize = ReadLayout().diskSize;
    uint64_t used = 0;
    for (unsigned i = 0; i < 2; ++i) {
      FlashBinaryPartitionEntry entry;
      std::memcpy(&entry, binary.data + i * sizeof entry, sizeof entry);
      // Rounds up to whole erase units: 0x4001 becomes 0x8000.
      layout.binary[i].size = (entry.size + kUnitSize - 1) / kUnitSize * kUnitSize;
      std::memcpy(layout.binary[i].signature, entry.signature, 4);
      layout.binary[i].signature[4] = 0;
      used += layout.binary[i].size;
    }
    FlashDataPartitionEntry first;
    std::memcpy(&first, data.data, sizeof first);
    layout.dataPartitions = request.dataPartitions;
    layout.firstDataSize = request.dataPartitions == 2 ? first.size : 0;
    // Equality is refused too, because the last data partition takes what remains and must not be
    // empty.
    if (used + layout.firstDataSize >= layout.diskSize) return FL_STATUS_NO_SPACE;
    layout.state = kFlashBinaryStateFormatted;
    std::error_code ec;
    fs::remove(BinaryFile(0), ec);
    fs::remove(BinaryFile(1), ec);
    if (!WriteLayout(layout)) return FL_STATUS_WRITE_FAULT;
    EmptyVolume(u"\\System");
    EmptyVolume(u"\\User");
    EmptyVolume(u"\\Flash Disk");
    // Comes after the volumes are emptied, as the free space is worked out from what their folders
    // hold.
    SizeVolumes(layout);
    return FL_STATUS_OK;
  }

  // Held for the whole of `IoControl`, so the private methods run under it and must not lock it
  // again.
  std::mutex m_lock;
  bool m_dismounted = false;
};

struct Device {
  FlashDisk disk;
};
platform::StreamDriverContexts<Device, Transfer>& Contexts() {
  static platform::StreamDriverContexts<Device, Transfer> contexts;
  return contexts;
}

}  // namespace

EXPORT DWORD DSK_Init(LPCWSTR, LPCVOID) {
  // Volume sizes are set at start, so they follow the stored layout without waiting for a format.
  SizeVolumes(ReadLayout());
  return Contexts().Init(std::make_shared<Device>());
}

EXPORT BOOL DSK_Deinit(DWORD deviceContext) { return Contexts().Deinit(deviceContext); }

EXPORT DWORD DSK_Open(DWORD deviceContext, DWORD, DWORD) { return Contexts().Open(deviceContext); }

EXPORT BOOL DSK_Close(DWORD openContext) { return Contexts().Close(openContext); }

EXPORT BOOL DSK_IOControl(DWORD openContext, DWORD code, PBYTE in, DWORD inSize, PBYTE out, DWORD outSize,
                          PDWORD returned) {
  auto [file, device] = Contexts().Resolve(openContext);
  if (!device) return FALSE;
  // `file->state` is the `Transfer` that carries a start request over to the reads and writes that
  // follow it.
  return device->disk.IoControl(file->state, code, in, inSize, out, outSize, returned);
}

// Nothing has to be saved on a power change: layout and partition contents are written to their
// files within each request.
EXPORT void DSK_PowerUp(DWORD) {}
EXPORT void DSK_PowerDown(DWORD) {}
