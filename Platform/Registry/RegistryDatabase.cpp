#include "Platform/Registry/RegistryDatabase.h"

#include <fcntl.h>
#include <pthread.h>
#include <sqlite3.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <thread>
#include <vector>

#include "Platform/Kernel/SystemRoot.h"
#include "Platform/Kernel/Text.h"
#include "Platform/Kernel/WinError.h"

namespace platform {

// Statements by number, prepared once per connection. Creation order is kept per parent in
// "created"; ids never come back (AUTOINCREMENT), so a handle to a deleted key never reaches a
// new key that happens to take its place.
enum RegistryDatabase::Statement : int {
  kFindKey,
  kKeyExists,
  kAddKey,
  kDeleteTreeValues,
  kDeleteTreeKeys,
  kSubKeyAt,
  kReadValue,
  kValueAt,
  kWriteValue,
  kDeleteValue,
  kKeyInfo,
  kStatementCount
};

namespace {

constexpr const char* kDatabaseFile = "/registry.db";
// How long a call waits for another process's write before it fails.
constexpr std::chrono::milliseconds kBusyTimeout{5000};
// A checkpoint that empties the log holds the write lock while it waits for the readers; waiting
// as long as an ordinary call would keep every other writer out until their own time-outs ran
// out, so it gives up soon and the next long commit tries again.
constexpr std::chrono::milliseconds kCheckpointWait{200};
thread_local bool t_checkpointing = false;
constexpr int kSchemaVersion = 1;

const char* const kSql[] = {
    "SELECT id FROM registry_keys WHERE parent = ?1 AND folded = ?2",
    "SELECT 1 FROM registry_keys WHERE id = ?1",
    "INSERT INTO registry_keys (parent, name, folded, created) "
    "SELECT ?1, ?2, ?3, COALESCE(MAX(created), 0) + 1 FROM registry_keys WHERE parent = ?1",
    "WITH RECURSIVE tree(id) AS (VALUES (?1) UNION ALL "
    "SELECT k.id FROM registry_keys k JOIN tree ON k.parent = tree.id) "
    "DELETE FROM registry_values WHERE key IN tree",
    "WITH RECURSIVE tree(id) AS (VALUES (?1) UNION ALL "
    "SELECT k.id FROM registry_keys k JOIN tree ON k.parent = tree.id) "
    "DELETE FROM registry_keys WHERE id IN tree",
    "SELECT name FROM registry_keys WHERE parent = ?1 ORDER BY created LIMIT 1 OFFSET ?2",
    "SELECT kind, data FROM registry_values WHERE key = ?1 AND folded = ?2",
    "SELECT kind, data, name FROM registry_values WHERE key = ?1 "
    "ORDER BY created LIMIT 1 OFFSET ?2",
    "INSERT INTO registry_values (key, name, folded, kind, data, created) "
    "SELECT ?1, ?2, ?3, ?4, ?5, COALESCE(MAX(created), 0) + 1 FROM registry_values WHERE key = ?1 "
    "ON CONFLICT (key, folded) DO UPDATE SET kind = excluded.kind, data = excluded.data",
    "DELETE FROM registry_values WHERE key = ?1 AND folded = ?2",
    // Name lengths in UTF-16 units: the database keeps its text in UTF-16.
    "SELECT EXISTS (SELECT 1 FROM registry_keys WHERE id = ?1), "
    "(SELECT COUNT(*) FROM registry_keys WHERE parent = ?1), "
    "(SELECT COALESCE(MAX(LENGTH(CAST(name AS BLOB))), 0) / 2 "
    " FROM registry_keys WHERE parent = ?1), "
    "(SELECT COUNT(*) FROM registry_values WHERE key = ?1), "
    "(SELECT COALESCE(MAX(LENGTH(CAST(name AS BLOB))), 0) / 2 "
    " FROM registry_values WHERE key = ?1), "
    "(SELECT COALESCE(MAX(LENGTH(data)), 0) FROM registry_values WHERE key = ?1)",
};

const char* const kSchema =
    "CREATE TABLE registry_keys ("
    "  id INTEGER PRIMARY KEY AUTOINCREMENT,"
    "  parent INTEGER REFERENCES registry_keys (id),"
    "  name TEXT NOT NULL,"
    "  folded TEXT NOT NULL,"
    "  created INTEGER NOT NULL,"
    "  UNIQUE (parent, folded));"
    "CREATE INDEX registry_keys_by_creation ON registry_keys (parent, created);"
    "CREATE TABLE registry_values ("
    "  key INTEGER NOT NULL REFERENCES registry_keys (id),"
    "  name TEXT NOT NULL,"
    "  folded TEXT NOT NULL,"
    "  kind INTEGER NOT NULL,"
    "  data BLOB NOT NULL,"
    "  created INTEGER NOT NULL,"
    "  PRIMARY KEY (key, folded));"
    "CREATE INDEX registry_values_by_creation ON registry_values (key, created);"
    "INSERT INTO registry_keys (id, parent, name, folded, created) VALUES"
    "  (1, NULL, 'HKEY_CLASSES_ROOT', 'hkey_classes_root', 1),"
    "  (2, NULL, 'HKEY_CURRENT_USER', 'hkey_current_user', 2),"
    "  (3, NULL, 'HKEY_LOCAL_MACHINE', 'hkey_local_machine', 3),"
    "  (4, NULL, 'HKEY_USERS', 'hkey_users', 4);";

LONG FromSqlite(int rc, bool writing) {
  switch (rc & 0xFF) {
    case SQLITE_OK:
    case SQLITE_ROW:
    case SQLITE_DONE:
      return ERROR_SUCCESS;
    case SQLITE_CONSTRAINT:
      // The only constraint a well-formed call can break is the parent key having gone.
      return rc == SQLITE_CONSTRAINT_FOREIGNKEY ? ERROR_KEY_DELETED : ERROR_CANTWRITE;
    case SQLITE_FULL:
      return ERROR_DISK_FULL;
    case SQLITE_NOMEM:
      return ERROR_NOT_ENOUGH_MEMORY;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
      return ERROR_REGISTRY_CORRUPT;
    case SQLITE_CANTOPEN:
      return ERROR_CANTOPEN;
    default:
      return writing ? ERROR_CANTWRITE : ERROR_CANTREAD;
  }
}

// Lookup form of a name: ASCII and Latin-1 folded, as _wcsicmp compares.
std::u16string Fold(std::u16string_view name) {
  std::u16string folded(name);
  for (char16_t& c : folded) c = towlower(c);
  return folded;
}

// Waits for another connection's lock for as long as the registry's time-out allows. The steps
// stay short, so that a waiting process takes the lock soon after it is free instead of sleeping
// through the turns of busier ones; a little jitter keeps waiting processes from waking in step.
int WaitWhileBusy(void* context, int attempt) {
  using Clock = std::chrono::steady_clock;
  auto& since = *static_cast<Clock::time_point*>(context);
  Clock::time_point now = Clock::now();
  if (attempt == 0) since = now;
  if (now - since >= (t_checkpointing ? kCheckpointWait : kBusyTimeout)) return 0;
  unsigned jitter = (static_cast<unsigned>(::getpid()) + static_cast<unsigned>(attempt)) * 2654435761u;
  auto step = std::chrono::microseconds(std::min(50 * (attempt + 1), 1000) + static_cast<int>(jitter >> 25));
  std::this_thread::sleep_for(step);
  return 1;
}

int Execute(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

// The write-ahead log on the instrument's small flash: SQLite's own checkpoint after a commit is
// passive, and while other processes keep reading older states it never reaches the log's end,
// so the log never starts over (8 processes x 10,000 rounds left 135 to 214 MB of log beside a
// 28 MB database). Past kPassivePages a commit copies what it can; past kTruncatePages it waits
// (as for any lock) until the readers have moved on, copies everything and empties the log.
constexpr int kPassivePages = 256;
constexpr int kTruncatePages = 1024;
// A log that starts over is cut back to this size too.
constexpr const char* kLogSizeLimit = "PRAGMA journal_size_limit = 4194304";

int CheckpointWhenLong(void*, sqlite3* db, const char* name, int pages) {
  if (pages >= kPassivePages) {
    t_checkpointing = true;
    sqlite3_wal_checkpoint_v2(db, name, pages >= kTruncatePages ? SQLITE_CHECKPOINT_TRUNCATE : SQLITE_CHECKPOINT_PASSIVE,
                              nullptr, nullptr);
    t_checkpointing = false;
  }
  return SQLITE_OK;  // a checkpoint that could not finish leaves the commit as it is
}

// The process's connection. It outlives every static destructor that might still close a key.
struct Registry {
  std::mutex lock;
  std::unique_ptr<RegistryDatabase> database;
  bool forked = false;
  // Connections inherited through fork: SQLite forbids using or closing them in the child, so
  // they are kept, untouched, until the child ends.
  std::vector<RegistryDatabase*> inherited;
};

Registry& TheRegistry() {
  static auto* registry = new Registry;
  return *registry;
}

void BeforeFork() { TheRegistry().lock.lock(); }
void AfterForkInParent() { TheRegistry().lock.unlock(); }
void AfterForkInChild() {
  Registry& r = TheRegistry();
  r.forked = true;
  r.lock.unlock();
}

}  // namespace

bool PredefinedKeyId(HKEY key, RegistryKeyId& id) {
  auto value = reinterpret_cast<uintptr_t>(key);
  auto high = static_cast<uint32_t>(static_cast<uint64_t>(value) >> 32);
  auto low = static_cast<uint32_t>(value);
  if ((high != 0 && high != 0xFFFFFFFFu) || low < 0x80000000u || low > 0x80000003u) return false;
  id = 1 + (low - 0x80000000u);
  return true;
}

// One use of a prepared statement; it is reset and its bindings cleared when the use ends, so
// that bound text may live on the caller's stack.
class RegistryDatabase::Query {
 public:
  Query(RegistryDatabase& db, Statement which, bool writing)
      : m_statement(db.Prepared(which, m_error)), m_writing(writing) {}
  ~Query() {
    if (m_statement) {
      sqlite3_reset(m_statement);
      sqlite3_clear_bindings(m_statement);
    }
  }
  Query(const Query&) = delete;
  Query& operator=(const Query&) = delete;

  Query& Bind(int index, int64_t value) {
    if (m_statement && m_error == ERROR_SUCCESS)
      Check(sqlite3_bind_int64(m_statement, index, value));
    return *this;
  }
  Query& Bind(int index, std::u16string_view text) {
    static const char16_t kEmpty[] = u"";
    const char16_t* data = text.empty() ? kEmpty : text.data();
    if (m_statement && m_error == ERROR_SUCCESS) {
      Check(sqlite3_bind_text16(m_statement, index, data, static_cast<int>(text.size() * 2),
                                SQLITE_STATIC));
    }
    return *this;
  }
  Query& BindBlob(int index, const BYTE* data, DWORD size) {
    if (m_statement && m_error == ERROR_SUCCESS) {
      // A null pointer would bind NULL; an empty value is an empty blob.
      Check(size == 0 ? sqlite3_bind_zeroblob(m_statement, index, 0)
                      : sqlite3_bind_blob(m_statement, index, data, static_cast<int>(size),
                                          SQLITE_STATIC));
    }
    return *this;
  }

  // True while there is a row; error() tells whether the statement ended in failure.
  bool Step() {
    if (!m_statement || m_error != ERROR_SUCCESS) return false;
    int rc = sqlite3_step(m_statement);
    if (rc == SQLITE_ROW) return true;
    if (rc != SQLITE_DONE) m_error = FromSqlite(rc, m_writing);
    return false;
  }
  LONG error() const { return m_error; }

  int64_t Integer(int column) const { return sqlite3_column_int64(m_statement, column); }
  std::u16string Text(int column) const {
    auto* text = static_cast<const char16_t*>(sqlite3_column_text16(m_statement, column));
    int bytes = sqlite3_column_bytes16(m_statement, column);
    return text ? std::u16string(text, static_cast<size_t>(bytes) / 2) : std::u16string();
  }
  // Kind and size of a value row, and its bytes when they fit.
  void CopyValue(int kindColumn, int dataColumn, DWORD& type, BYTE* data, DWORD capacity,
                 DWORD& size) const {
    type = static_cast<DWORD>(sqlite3_column_int64(m_statement, kindColumn));
    const void* blob = sqlite3_column_blob(m_statement, dataColumn);
    size = static_cast<DWORD>(sqlite3_column_bytes(m_statement, dataColumn));
    if (data && blob && size <= capacity) std::memcpy(data, blob, size);
  }

 private:
  void Check(int rc) {
    if (rc != SQLITE_OK) m_error = FromSqlite(rc, m_writing);
  }

  LONG m_error = ERROR_SUCCESS;
  sqlite3_stmt* m_statement;
  bool m_writing;
};

RegistryDatabase::Access::Access() {
  static std::once_flag forkHandlers;
  std::call_once(forkHandlers,
                 [] { pthread_atfork(BeforeFork, AfterForkInParent, AfterForkInChild); });

  Registry& r = TheRegistry();
  m_lock = std::unique_lock(r.lock);
  if (r.forked) {
    r.forked = false;
    if (r.database) r.inherited.push_back(r.database.release());
  }
  std::string root = SystemRoot();
  if (r.database && r.database->root() != root) r.database.reset();
  if (!r.database) {
    if (root.empty()) {
      m_error = ERROR_CANTOPEN;
      return;
    }
    m_error = Open(root, r.database);
    if (m_error != ERROR_SUCCESS) return;
  }
  m_database = r.database.get();
}

RegistryDatabase::RegistryDatabase(std::string root, sqlite3* db)
    : m_root(std::move(root)), m_db(db) {}

RegistryDatabase::~RegistryDatabase() {
  for (sqlite3_stmt* statement : m_statements) sqlite3_finalize(statement);
  sqlite3_close_v2(m_db);
  UnmapStateCounter(m_deletions);
  UnmapStateCounter(m_changes);
}

uint64_t* MapStateCounter(const char* name, unsigned mode) {
  const std::string dir = PlatformStateDir();
  if (dir.empty()) return nullptr;
  const int fd = ::open((dir + "/" + name).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, mode);
  if (fd < 0) return nullptr;
  uint64_t* counter = nullptr;
  struct stat info {};
  // A new file grows to the counter's size and reads as no change yet.
  if (::fstat(fd, &info) == 0 && (info.st_size >= static_cast<off_t>(sizeof(uint64_t)) ||
                                  ::ftruncate(fd, sizeof(uint64_t)) == 0)) {
    void* map = ::mmap(nullptr, sizeof(uint64_t), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (map != MAP_FAILED) counter = static_cast<uint64_t*>(map);
  }
  ::close(fd);
  return counter;
}

void UnmapStateCounter(uint64_t* counter) {
  if (counter) ::munmap(counter, sizeof(uint64_t));
}

bool MapStateCounterOver(uint64_t* place, const char* name, unsigned mode) {
  uint64_t* counter = MapStateCounter(name, mode);
  if (!counter) return false;
  if (::mremap(counter, sizeof(uint64_t), sizeof(uint64_t), MREMAP_MAYMOVE | MREMAP_FIXED, place) == MAP_FAILED) {
    UnmapStateCounter(counter);
    return false;
  }
  return true;
}

// The root's shared counters. Without the one of deletions no key is remembered.
void RegistryDatabase::MapCounters() {
  m_deletions = MapStateCounter("registry-key-deletions", 0600);
  m_changes = MapStateCounter(kChangesCounter, 0600);
}

uint64_t RegistryDatabase::Deletions() const {
  return std::atomic_ref<uint64_t>(*m_deletions).load(std::memory_order_acquire);
}

// Counted once the deletion is visible to every connection: after its commit.
void RegistryDatabase::CountDeletion() {
  m_known.clear();
  if (m_deletions) std::atomic_ref<uint64_t>(*m_deletions).fetch_add(1, std::memory_order_acq_rel);
}

// A fresh root's database is made whole under a private name and linked into place: every
// process finds either no file or a complete one, in its final log mode, and none has to change
// that mode while others use the file (which SQLite cannot wait for).
LONG RegistryDatabase::CreateDatabaseFile(const std::string& root, const std::string& file) {
  std::string staging = file + ".new-XXXXXX";
  int fd = ::mkstemp(staging.data());
  if (fd < 0) return ERROR_CANTOPEN;
  // The registry is the root owner's alone (SQLite gives its log files the same mode).
  ::fchmod(fd, 0600);
  ::close(fd);
  LONG error = ERROR_CANTOPEN;
  {
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(staging.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    RegistryDatabase database(root, db);
    if (rc == SQLITE_OK) {
      sqlite3_extended_result_codes(db, 1);
      // The encoding and the log mode stay in the file.
      rc = Execute(db, "PRAGMA encoding = 'UTF-16le'; PRAGMA journal_mode = WAL; PRAGMA synchronous = FULL;");
      error = rc == SQLITE_OK ? database.CreateSchema() : FromSqlite(rc, true);
    }
  }
  if (error == ERROR_SUCCESS && ::link(staging.c_str(), file.c_str()) != 0 && errno != EEXIST) {
    error = ERROR_CANTOPEN;  // EEXIST: another process made it first, and theirs is as good
  }
  ::unlink(staging.c_str());
  if (error == ERROR_SUCCESS) {
    // The new name is durable before any change is written into the file.
    std::string dir = file.substr(0, file.rfind('/'));
    int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
    if (dirFd >= 0) {
      ::fsync(dirFd);
      ::close(dirFd);
    }
  }
  return error;
}

LONG RegistryDatabase::Open(const std::string& root, std::unique_ptr<RegistryDatabase>& out) {
  std::string dir = PlatformStateDir();
  if (dir.empty()) return ERROR_CANTOPEN;
  std::string file = dir + kDatabaseFile;
  if (::access(file.c_str(), F_OK) != 0) {
    LONG error = CreateDatabaseFile(root, file);
    if (error != ERROR_SUCCESS) return error;
  } else {
    // A root made when the files were readable by everyone is closed now.
    for (const char* suffix : {"", "-wal", "-shm"}) ::chmod((file + suffix).c_str(), 0600);
  }
  sqlite3* db = nullptr;
  // Our own lock serialises every use of the connection.
  int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
  std::unique_ptr<RegistryDatabase> database(new RegistryDatabase(root, db));
  if (rc != SQLITE_OK) return ERROR_CANTOPEN;
  sqlite3_extended_result_codes(db, 1);
  sqlite3_busy_handler(db, WaitWhileBusy, &database->m_busySince);
  // A full sync at each commit makes every change durable when the call returns; a scratch root
  // (a test's) needs no protection against power loss and is spared the waits.
  rc = Execute(db, IsScratchRoot() ? "PRAGMA synchronous = NORMAL; PRAGMA foreign_keys = ON;"
                                   : "PRAGMA synchronous = FULL; PRAGMA foreign_keys = ON;");
  if (rc == SQLITE_OK) rc = database->EnsureWriteAheadLog();
  if (rc == SQLITE_OK) rc = Execute(db, kLogSizeLimit);
  if (rc == SQLITE_OK) sqlite3_wal_hook(db, CheckpointWhenLong, nullptr);
  if (rc != SQLITE_OK) {
    LONG error = FromSqlite(rc, false);
    return error == ERROR_REGISTRY_CORRUPT ? error : ERROR_CANTOPEN;
  }
  LONG error = database->CreateSchema();
  if (error != ERROR_SUCCESS) return error;
  database->MapCounters();
  out = std::move(database);
  return ERROR_SUCCESS;
}

// Files made before the log mode was set at creation may still need it; a file in WAL mode is
// never asked to change.
int RegistryDatabase::EnsureWriteAheadLog() {
  sqlite3_stmt* statement = nullptr;
  int rc = sqlite3_prepare_v2(m_db, "PRAGMA journal_mode", -1, &statement, nullptr);
  bool wal = false;
  if (rc == SQLITE_OK && (rc = sqlite3_step(statement)) == SQLITE_ROW) {
    auto* mode = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    wal = mode && std::strcmp(mode, "wal") == 0;
    rc = SQLITE_OK;
  }
  sqlite3_finalize(statement);
  if (rc != SQLITE_OK || wal) return rc;
  return Execute(m_db, "PRAGMA journal_mode = WAL");
}

LONG RegistryDatabase::CreateSchema() {
  auto version = [this](int& value) {
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v2(m_db, "PRAGMA user_version", -1, &statement, nullptr);
    if (rc == SQLITE_OK) {
      rc = sqlite3_step(statement);
      if (rc == SQLITE_ROW) {
        value = sqlite3_column_int(statement, 0);
        rc = SQLITE_OK;
      }
    }
    sqlite3_finalize(statement);
    return FromSqlite(rc, false);
  };
  int current = 0;
  LONG error = version(current);
  if (error == ERROR_SUCCESS && current == 0) {
    // Several processes may meet an empty file at once: the first writer creates the schema.
    error = Begin();
    if (error == ERROR_SUCCESS) error = version(current);
    if (error == ERROR_SUCCESS && current == 0) {
      std::string script =
          std::string(kSchema) + "PRAGMA user_version = " + std::to_string(kSchemaVersion) + ";";
      error = FromSqlite(sqlite3_exec(m_db, script.c_str(), nullptr, nullptr, nullptr), true);
      current = kSchemaVersion;
    }
    error = error == ERROR_SUCCESS ? Commit() : (Rollback(), error);
  }
  if (error == ERROR_SUCCESS && current != kSchemaVersion) return ERROR_REGISTRY_CORRUPT;
  return error;
}

sqlite3_stmt* RegistryDatabase::Prepared(Statement which, LONG& error) {
  static_assert(sizeof(kSql) / sizeof(kSql[0]) == kStatementCount);
  static_assert(sizeof(m_statements) / sizeof(m_statements[0]) >= kStatementCount);
  sqlite3_stmt*& statement = m_statements[which];
  if (!statement) {
    int rc =
        sqlite3_prepare_v3(m_db, kSql[which], -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr);
    if (rc != SQLITE_OK) {
      error = FromSqlite(rc, false);
      statement = nullptr;
    }
  }
  return statement;
}

LONG RegistryDatabase::Begin() {
  // IMMEDIATE takes the write lock at once, so that the busy time-out applies here and never
  // to an upgrade from reading to writing, which SQLite cannot wait for.
  return FromSqlite(sqlite3_exec(m_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), true);
}

LONG RegistryDatabase::Commit() {
  int rc = sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) {
    Rollback();
    return FromSqlite(rc, true);
  }
  if (m_deletedInTransaction) {
    m_deletedInTransaction = false;
    CountDeletion();
  }
  // After the commit: a process that sees the count move reads the new content.
  if (m_changes) std::atomic_ref<uint64_t>(*m_changes).fetch_add(1, std::memory_order_acq_rel);
  return ERROR_SUCCESS;
}

void RegistryDatabase::Rollback() {
  m_deletedInTransaction = false;
  if (!sqlite3_get_autocommit(m_db)) sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
}

LONG RegistryDatabase::KeyExists(RegistryKeyId key) {
  Query q(*this, kKeyExists, false);
  q.Bind(1, key);
  if (q.Step()) return ERROR_SUCCESS;
  return q.error() != ERROR_SUCCESS ? q.error() : ERROR_KEY_DELETED;
}

LONG RegistryDatabase::FindSubKey(RegistryKeyId parent, std::u16string_view name,
                                  RegistryKeyId& id) {
  KnownKey known{parent, Fold(name)};
  // Inside a write transaction the keys found may still go with its rollback.
  const bool remembered = m_deletions && sqlite3_get_autocommit(m_db);
  if (remembered) {
    const uint64_t deletions = Deletions();
    if (deletions != m_knownAt) {
      m_known.clear();
      m_knownAt = deletions;
    }
    auto it = m_known.find(known);
    if (it != m_known.end()) {
      id = it->second;
      return ERROR_SUCCESS;
    }
  }
  Query q(*this, kFindKey, false);
  q.Bind(1, parent).Bind(2, known.folded);
  if (q.Step()) {
    id = q.Integer(0);
    if (remembered) m_known.emplace(std::move(known), id);
    return ERROR_SUCCESS;
  }
  return q.error() != ERROR_SUCCESS ? q.error() : ERROR_FILE_NOT_FOUND;
}

LONG RegistryDatabase::AddSubKey(RegistryKeyId parent, std::u16string_view name,
                                 RegistryKeyId& id) {
  std::u16string folded = Fold(name);
  Query q(*this, kAddKey, true);
  q.Bind(1, parent).Bind(2, name).Bind(3, folded).Step();
  if (q.error() == ERROR_SUCCESS) id = sqlite3_last_insert_rowid(m_db);
  return q.error();
}

LONG RegistryDatabase::DeleteTree(RegistryKeyId key) {
  m_known.clear();
  const bool inTransaction = !sqlite3_get_autocommit(m_db);
  for (Statement which : {kDeleteTreeValues, kDeleteTreeKeys}) {
    Query q(*this, which, true);
    q.Bind(1, key).Step();
    if (q.error() != ERROR_SUCCESS) {
      if (!inTransaction) CountDeletion();
      return q.error();
    }
  }
  if (inTransaction) {
    m_deletedInTransaction = true;
  } else {
    CountDeletion();
  }
  return ERROR_SUCCESS;
}

LONG RegistryDatabase::SubKeyAt(RegistryKeyId parent, DWORD index, std::u16string& name) {
  Query q(*this, kSubKeyAt, false);
  q.Bind(1, parent).Bind(2, static_cast<int64_t>(index));
  if (q.Step()) {
    name = q.Text(0);
    return ERROR_SUCCESS;
  }
  return q.error() != ERROR_SUCCESS ? q.error() : ERROR_NO_MORE_ITEMS;
}

LONG RegistryDatabase::ReadValue(RegistryKeyId key, std::u16string_view name, DWORD& type,
                                 BYTE* data, DWORD capacity, DWORD& size) {
  std::u16string folded = Fold(name);
  Query q(*this, kReadValue, false);
  q.Bind(1, key).Bind(2, folded);
  if (q.Step()) {
    q.CopyValue(0, 1, type, data, capacity, size);
    return ERROR_SUCCESS;
  }
  return q.error() != ERROR_SUCCESS ? q.error() : ERROR_FILE_NOT_FOUND;
}

LONG RegistryDatabase::ValueAt(RegistryKeyId key, DWORD index, std::u16string& name, DWORD& type,
                               BYTE* data, DWORD capacity, DWORD& size) {
  Query q(*this, kValueAt, false);
  q.Bind(1, key).Bind(2, static_cast<int64_t>(index));
  if (q.Step()) {
    q.CopyValue(0, 1, type, data, capacity, size);
    name = q.Text(2);
    return ERROR_SUCCESS;
  }
  return q.error() != ERROR_SUCCESS ? q.error() : ERROR_NO_MORE_ITEMS;
}

LONG RegistryDatabase::WriteValue(RegistryKeyId key, std::u16string_view name, DWORD type,
                                  const BYTE* data, DWORD size) {
  std::u16string folded = Fold(name);
  Query q(*this, kWriteValue, true);
  q.Bind(1, key)
      .Bind(2, name)
      .Bind(3, folded)
      .Bind(4, static_cast<int64_t>(type))
      .BindBlob(5, data, size);
  q.Step();
  return q.error();
}

LONG RegistryDatabase::DeleteValue(RegistryKeyId key, std::u16string_view name) {
  std::u16string folded = Fold(name);
  Query q(*this, kDeleteValue, true);
  q.Bind(1, key).Bind(2, folded).Step();
  if (q.error() != ERROR_SUCCESS) return q.error();
  return sqlite3_changes(m_db) > 0 ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
}

LONG RegistryDatabase::QueryInfo(RegistryKeyId key, KeyInfo& info) {
  Query q(*this, kKeyInfo, false);
  q.Bind(1, key);
  if (!q.Step()) return q.error() != ERROR_SUCCESS ? q.error() : ERROR_CANTREAD;
  if (q.Integer(0) == 0) return ERROR_KEY_DELETED;
  info.subKeys = static_cast<DWORD>(q.Integer(1));
  info.maxSubKeyLength = static_cast<DWORD>(q.Integer(2));
  info.values = static_cast<DWORD>(q.Integer(3));
  info.maxValueNameLength = static_cast<DWORD>(q.Integer(4));
  info.maxValueLength = static_cast<DWORD>(q.Integer(5));
  return ERROR_SUCCESS;
}

LONG RegistryDatabase::Checkpoint() {
  int rc = sqlite3_wal_checkpoint_v2(m_db, nullptr, SQLITE_CHECKPOINT_FULL, nullptr, nullptr);
  // Busy means another process keeps reading an older state; what was committed is durable in
  // the log all the same, and the next checkpoint copies it.
  if (rc == SQLITE_BUSY) return ERROR_SUCCESS;
  return FromSqlite(rc, true);
}

}  // namespace platform
