// The registry's database: one SQLite connection per process to the file in the current system
// root's platform state folder. Every member is called through an Access, which holds the
// process's registry lock; results are Win32 error codes.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

#include "Platform/Kernel/WinTypes.h"

struct sqlite3;
struct sqlite3_stmt;

namespace platform {

using RegistryKeyId = int64_t;

// A counter that every process of the current root shares: a file of the platform's state,
// mapped; a new one reads 0. Null when it cannot be made. Unmap it with UnmapStateCounter.
uint64_t* MapStateCounter(const char* name, unsigned mode);
void UnmapStateCounter(uint64_t* counter);
// Maps the named counter over `place`, a counter mapped before, in one step: a reader of `place`
// sees the old counter or the new one, never an unmapped page. False, with `place` left as it
// was, when the new counter cannot be made.
bool MapStateCounterOver(uint64_t* place, const char* name, unsigned mode);

// The state counter that every committed change of the registry moves, by any process.
constexpr const char* kChangesCounter = "registry-changes";

// The database id of a predefined root (HKEY_CLASSES_ROOT is 1 ... HKEY_USERS is 4); false for
// any other handle value.
bool PredefinedKeyId(HKEY key, RegistryKeyId& id);

class RegistryDatabase {
 public:
  // Locks the registry of this process and provides the connection to the current root's
  // database, opening it on first use, after a change of root and in a forked child.
  class Access {
   public:
    Access();
    Access(const Access&) = delete;
    Access& operator=(const Access&) = delete;
    // Null when the database cannot be opened; error() tells why.
    RegistryDatabase* database() const { return m_database; }
    LONG error() const { return m_error; }

   private:
    std::unique_lock<std::mutex> m_lock;
    RegistryDatabase* m_database = nullptr;
    LONG m_error = 0;
  };

  struct KeyInfo {
    DWORD subKeys = 0;
    DWORD maxSubKeyLength = 0;
    DWORD values = 0;
    DWORD maxValueNameLength = 0;
    DWORD maxValueLength = 0;
  };

  ~RegistryDatabase();
  RegistryDatabase(const RegistryDatabase&) = delete;
  RegistryDatabase& operator=(const RegistryDatabase&) = delete;

  // The system root whose database this is.
  const std::string& root() const { return m_root; }

  // A write transaction. It takes the write lock before its first statement, so that it waits
  // for other writers at its start and never fails part way for their sake.
  LONG Begin();
  LONG Commit();
  void Rollback();
  // Runs `change` (answering a Win32 error code) in one transaction: all of it or nothing.
  template <typename Change>
  LONG Transaction(Change&& change) {
    LONG error = Begin();
    if (error != 0) return error;
    error = change();
    if (error != 0) {
      Rollback();
      return error;
    }
    return Commit();
  }

  // ERROR_SUCCESS, or ERROR_KEY_DELETED when the key is gone.
  LONG KeyExists(RegistryKeyId key);
  // ERROR_FILE_NOT_FOUND when the parent has no such subkey (or is gone itself).
  LONG FindSubKey(RegistryKeyId parent, std::u16string_view name, RegistryKeyId& id);
  // Adds a subkey that does not exist yet; ERROR_KEY_DELETED when the parent is gone.
  LONG AddSubKey(RegistryKeyId parent, std::u16string_view name, RegistryKeyId& id);
  // Deletes the key with its subkeys and all their values.
  LONG DeleteTree(RegistryKeyId key);
  // ERROR_NO_MORE_ITEMS past the last subkey.
  LONG SubKeyAt(RegistryKeyId parent, DWORD index, std::u16string& name);

  // Reads a value: its kind and full size, and its bytes into data when they fit in capacity.
  // ERROR_FILE_NOT_FOUND when the key has no such value (or is gone).
  LONG ReadValue(RegistryKeyId key, std::u16string_view name, DWORD& type, BYTE* data,
                 DWORD capacity, DWORD& size);
  // As ReadValue, for the value at an index of the creation order, with its name.
  LONG ValueAt(RegistryKeyId key, DWORD index, std::u16string& name, DWORD& type, BYTE* data,
               DWORD capacity, DWORD& size);
  // Creates or replaces a value; a replaced value keeps its name and its place in the order.
  LONG WriteValue(RegistryKeyId key, std::u16string_view name, DWORD type, const BYTE* data,
                  DWORD size);
  // ERROR_FILE_NOT_FOUND when there was no such value.
  LONG DeleteValue(RegistryKeyId key, std::u16string_view name);
  // ERROR_KEY_DELETED when the key is gone.
  LONG QueryInfo(RegistryKeyId key, KeyInfo& info);

  // Copies the log into the database file.
  LONG Checkpoint();

 private:
  enum Statement : int;
  class Query;

  RegistryDatabase(std::string root, sqlite3* db);
  static LONG Open(const std::string& root, std::unique_ptr<RegistryDatabase>& out);
  static LONG CreateDatabaseFile(const std::string& root, const std::string& file);
  int EnsureWriteAheadLog();
  LONG CreateSchema();
  sqlite3_stmt* Prepared(Statement which, LONG& error);

  // Subkeys found outside a write transaction, by parent and folded name. A key's id stays the
  // same until the key is deleted, and every deletion, by any process of the root, moves a
  // counter that they share: the entries are dropped when it has moved.
  struct KnownKey {
    RegistryKeyId parent;
    std::u16string folded;
    bool operator==(const KnownKey& other) const { return parent == other.parent && folded == other.folded; }
  };
  struct KnownKeyHash {
    size_t operator()(const KnownKey& key) const {
      return std::hash<std::u16string>()(key.folded) ^ (std::hash<RegistryKeyId>()(key.parent) * 0x9E3779B97F4A7C15ull);
    }
  };
  uint64_t Deletions() const;
  void CountDeletion();
  void MapCounters();

  std::string m_root;
  sqlite3* m_db;
  uint64_t* m_deletions = nullptr;  // the shared counter, mapped from the platform's state
  uint64_t* m_changes = nullptr;    // moved by every commit
  uint64_t m_knownAt = 0;           // its value when the entries below were checked
  bool m_deletedInTransaction = false;
  std::unordered_map<KnownKey, RegistryKeyId, KnownKeyHash> m_known;
  sqlite3_stmt* m_statements[16] = {};
  std::chrono::steady_clock::time_point m_busySince;  // when the current wait for a lock began
};

}  // namespace platform
