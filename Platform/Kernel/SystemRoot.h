// The system root: the one host folder onto which the instrument's "\" namespace is mapped, and
// the private state of the platform that lives beside that namespace.
#pragma once

#include <string>

#include "Platform/Kernel/WinTypes.h"

namespace platform {

// Host path of the system root: TESSIVOR_ROOT, else the one set by SetSystemRoot. Empty when
// neither is set.
std::string SystemRoot();

// Sets the system root for this process and for the programs it starts (it exports
// TESSIVOR_ROOT). Tests use a fresh temporary root each.
void SetSystemRoot(const std::string& hostPath);

// Counts the changes of root made in this process, so that what is kept per root (loaded
// modules by name, resolved classes) can tell that it belongs to another one.
uint64_t SystemRootGeneration();

// Host folder of the platform's own state (registry database, ...) inside the root. It is not
// part of the instrument's namespace: no platform path reaches it. Created on demand.
std::string PlatformStateDir();
// Where the programs a starter runs for this root as daemons (the device host and the programs
// it starts) write their sanitizer reports, which would otherwise end in logs nobody reads; a
// temporary root copies them to its owner's standard error when it goes. Empty without a root.
std::string SanitizerReportFolder();

// A scratch root (a test's temporary one) keeps nothing that must survive a power loss, so the
// registry of such a root commits without waiting for the disk. The setting lives in the root's
// platform state, so that every program of the root sees it.
bool IsScratchRoot();

// Prefix of every POSIX shared-memory name of this root ("/tsv-<hash>-"), so that named
// objects of two roots never meet.
std::string SharedNamePrefix();

// The board's mount points, folders directly under the root. The removable and internal
// volumes come first; \Temp and \Windows are RAM and system folders, not volumes.
enum class MountKind { Any, Volume };
bool IsMountPointName(const char16_t* name, MountKind kind = MountKind::Any);
// Creates the mount-point folders in a host folder that is to be a system root.
void CreateMountPoints(const std::string& hostRoot);

// Makes a fresh temporary root with the mount points of the board, sets it and removes it
// (with everything in it) when destroyed. For tests and demonstrations. It is a scratch root
// unless asked to keep changes as the instrument does (for measurements).
class TemporaryRoot {
 public:
  enum class Durability { Scratch, LikeTheInstrument };
  explicit TemporaryRoot(Durability durability = Durability::Scratch);
  ~TemporaryRoot();
  TemporaryRoot(const TemporaryRoot&) = delete;
  TemporaryRoot& operator=(const TemporaryRoot&) = delete;
  const std::string& path() const { return m_path; }

 private:
  std::string m_path;
  std::string m_previous;
};

}  // namespace platform
