// The tagged file object without its COM shell: one file of the setup/data format at a time,
// its tree of group tables in memory, look-ups by tag, placement of values, and the tables and
// header written when the file is closed. The operations are those of IFile, with its
// parameters; what IFile returns is returned, what it raises is thrown as FileFailure.
//
// Handles (HXTIFF_NODE_PTR) point at typeNode records inside this object. Every handle a caller
// passes is looked up first: one that this object did not hand out, or that a close retired,
// counts as a node of no kind. A file being written goes to a name beside its own and takes its
// place only when Close with saving completes. An opened file is checked whole when it opens,
// but a group's table is read into memory only when the group's handle is first handed out.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Hxtiff.h"
#include "Platform/Kernel/WinError.h"
#include "Platform/Kernel/WordLock.h"

namespace hxtiff {

class FileStorage;
struct ItemRecord;

// The kinds of failure an operation raises.
inline constexpr HRESULT kInvalidArgument = E_INVALIDARG;
inline constexpr HRESULT kNoFile = E_HANDLE;
inline constexpr HRESULT kCorruptFile = HRESULT_FROM_WIN32(ERROR_FILE_CORRUPT);
inline constexpr HRESULT kReadOnly = E_ACCESSDENIED;
inline constexpr HRESULT kNotFound = HRESULT_FROM_WIN32(ERROR_NOT_FOUND);
inline constexpr HRESULT kOutOfMemory = E_OUTOFMEMORY;
inline constexpr HRESULT kUnexpected = E_UNEXPECTED;
inline constexpr HRESULT kFailure = E_FAIL;

// What an operation raises: the kind and the line that raised it.
struct FileFailure {
  HRESULT hr;
  int line;
  // The setup model's failure text: "File:  Application\HXTiff\Setupmodel\File \nLine:  <line>".
  std::u16string Text() const;
};

// The suffix of the name a file is written under until it is saved.
inline constexpr char16_t kSavingSuffix[] = u".~sav";
// The longest file name Create accepts, in characters.
inline constexpr size_t kMaxFileName = 127;
// GetItemInfo copies at most this many characters of a name, with its terminator.
inline constexpr size_t kNameBuffer = 128;
// Read and Write with progress move this many bytes per step.
inline constexpr uint32_t kTransferChunk = 0x40000;

// Heap that the engine's groups and files have let go since it was last taken, about: what a
// document root's end needs to know to decide whether compacting the heaps is worth it.
void NoteHeapLetGo(uint64_t bytes) noexcept;
uint64_t TakeHeapLetGo() noexcept;
// The blocks that files' tables were kept in, which the next files reuse up to a bound, back to
// the heap: for a document root's end, before the heaps are compacted.
void LetGoKeptFileBlocks() noexcept;

// One value for ReplaceItemValues: the parameters of one ReplaceItemValue.
struct ItemWrite {
  USHORT tag;
  USHORT type;
  ULONG typeSize;
  ULONG itemCount;
  const BYTE* value;
};

// One value of a prepared batch for AppendScalars: an item of one element of up to 8 bytes.
struct ScalarWrite {
  USHORT tag;
  USHORT type;
  ULONG typeSize;
};

// One group's batch for AppendScalarsEach: the parameters of one AppendScalars.
struct ScalarBatch {
  HXTIFF_NODE_PTR group;
  const ScalarWrite* writes;
  const uint64_t* values;
  size_t count;
  uint64_t outOfLine;
};

// One value for ReadScalars: the parameters of one ReadScalar, and whether it was found.
struct ScalarRead {
  USHORT tag;
  USHORT itemType;
  ULONG typeSize;
  BYTE* value;
  bool found;
};

// One thing a writer did to the file, as a log of them tells it, so that it can be done again
// elsewhere: a group made or removed under `node`, a value replaced or appended in it, or a look
// at it; anything else (placing or moving bytes, closing) is Other.
struct FileChange {
  enum class Kind : uint8_t { Group, Value, Appended, Removed, Look, Other };
  Kind kind = Kind::Other;
  HXTIFF_NODE_PTR node = nullptr;
  HXTIFF_NODE_PTR group = nullptr;  // the group made or removed
  USHORT tag = 0;
  USHORT type = 0;
  ULONG typeSize = 0;
  ULONG itemCount = 0;
  std::vector<BYTE> value;
  std::u16string name;  // of the group made
};

class FileObject {
 public:
  FileObject();
  // A file still open is closed without saving: a file being written is removed.
  ~FileObject();
  FileObject(const FileObject&) = delete;
  FileObject& operator=(const FileObject&) = delete;

  HRESULT Allocate(HXTIFF_NODE_PTR parent, ULONG size, ULONG* offset);
  HRESULT Close(LONG save);
  HRESULT CloseGroup(HXTIFF_NODE_PTR group, LONG save, ULONG* itemCount, ULONG* offset);
  HRESULT Create(LPCWSTR fileName, ULONG dataSize, HXTIFF_NODE_PTR* mainNode);
  // The most names, and characters of names, that files written one after the other share
  // before the next file starts a pool of its own.
  static constexpr size_t kMaxSharedNames = 4096;
  static constexpr size_t kMaxSharedCharacters = 128 * 1024;
  // `room`: how many items the new group will hold, when the writer knows; a hint only.
  // `nameLength`: the characters of `name` before its terminator, when the writer knows them.
  static constexpr size_t kUnknownLength = SIZE_MAX;
  HRESULT CreateGroup(USHORT groupId, LPCWSTR name, HXTIFF_NODE_PTR parent, HXTIFF_NODE_PTR* child,
                      size_t room = 0, size_t nameLength = kUnknownLength);
  // Names put in this file's pool ahead, for a writer that makes groups of the same names in
  // file after file: `pool` keeps them alive, names[i] is the pooled copy of texts[i]. Files
  // written one after the other share a pool, so that the names serve them all until the pool is
  // replaced.
  struct PooledNames {
    std::shared_ptr<const void> pool;
    std::vector<const std::u16string*> names;
  };
  // `known` where it holds names of this file's pool, else the `count` texts (up to a first zero
  // each) pooled anew.
  std::shared_ptr<const PooledNames> PoolNames(std::shared_ptr<const PooledNames> known,
                                               const std::u16string* texts, size_t count);
  // One group of a run made at once: its tag, its parent (a place in the run's nodes), its name
  // (a place in `pooled`, taken as it stands where that is this file's pool, pooled again
  // otherwise) and the items it will hold about (CreateGroup's room).
  struct GroupMake {
    USHORT tag = 0;
    uint32_t parent = 0;
    uint32_t name = 0;
    size_t room = 0;
  };
  // CreateGroup of each of `count` groups in turn, below groups or the section, under one
  // hold of the file: the parent of each is nodes[parent], the group made is appended to `nodes`.
  // The same groups, items and failures as one call each; a failure ends the run, the groups
  // made before it staying.
  HRESULT CreateGroups(const PooledNames& pooled, const GroupMake* makes, size_t count,
                       std::vector<HXTIFF_NODE_PTR>& nodes);
  HRESULT GetGroup(HXTIFF_NODE_PTR parent, ULONG groupOffset, HXTIFF_NODE_PTR* group);
  HRESULT GetItemInfo(HXTIFF_NODE_PTR group, ULONG index, USHORT* tag, USHORT* type, ULONG* count,
                      ULONG* value, HXTIFF_NODE_PTR* subGroup, WCHAR* groupName);
  HRESULT GetItemQty(HXTIFF_NODE_PTR parent, ULONG* quantity);
  HRESULT IsValidFile(LONG* valid);
  HRESULT Open(LPCWSTR fileName, HXTIFF_NODE_PTR* mainNode);
  HRESULT HXTIFFSizeOf(USHORT type, ULONG* size);
  HRESULT Read(HXTIFF_NODE_PTR parent, ULONG fileOffset, USHORT itemType, ULONG itemCount, BYTE* buffer,
               LONG* progress);
  HRESULT ReadTagStringValue(HXTIFF_NODE_PTR parent, LONG* found, USHORT tag, ULONG typeSize, BSTR* value,
                             ULONG* count);
  HRESULT ReadTagValue(HXTIFF_NODE_PTR parent, LONG* found, USHORT tag, ULONG typeSize, BYTE* value,
                       ULONG* count);
  HRESULT RemoveGroup(HXTIFF_NODE_PTR group, HXTIFF_NODE_PTR parent);
  HRESULT SetPreviewOnly(LONG* previewOnly);
  HRESULT SetIsANetworkSaving(LONG networkSaving);
  HRESULT SetFileVersion(ULONG version);
  HRESULT GetFileVersion(ULONG* version);
  HRESULT ReplaceItemValue(HXTIFF_NODE_PTR parent, USHORT tag, USHORT type, ULONG typeSize, ULONG itemCount,
                           const BYTE* value);
  // ReplaceItemValue of each value in turn, into one group, with its answers; the values before a
  // failure stay written, as they would one call at a time.
  HRESULT ReplaceItemValues(HXTIFF_NODE_PTR parent, const ItemWrite* values, size_t count);
  // ReplaceItemValues of a class's batch of scalars, checked once for the class rather than for
  // each group: distinct tags, none the group name's, types neither a group nor marked, each of
  // up to 8 bytes. Value i is the low `writes[i].typeSize` bytes of values[i] (all 0 when
  // `values` is null); `outOfLine` is the sum of the sizes over 4 bytes.
  HRESULT AppendScalars(HXTIFF_NODE_PTR parent, const ScalarWrite* writes, const uint64_t* values, size_t count,
                        uint64_t outOfLine);
  // AppendScalars of each batch in turn, under one taking of the lock: what as many calls do, up
  // to the first that does not succeed, whose answer it gives (the batches before it stay).
  HRESULT AppendScalarsEach(const ScalarBatch* batches, size_t count);
  HRESULT Write(HXTIFF_NODE_PTR parent, ULONG fileOffset, ULONG length, const BYTE* buffer, LONG* progress);
  HRESULT WriteItemValue(HXTIFF_NODE_PTR parent, USHORT tag, USHORT type, ULONG typeSize, ULONG itemCount,
                         const BYTE* value);
  HRESULT GetFileView(BYTE** view);
  HRESULT GetFile(void** stream);
  HRESULT SetCalculedSize(ULONG groupNameSize, ULONG largeValuesSize, ULONG closeGroupSize);
  // The type and count of the item a look-up of `tag` in `group` finds (marked items passed
  // over), without walking the group item by item; false when there is none.
  bool FindItem(HXTIFF_NODE_PTR group, USHORT tag, USHORT* type, ULONG* count) const;
  // FindItem and ReadTagValue of a scalar in one look-up: false when the group has no such item,
  // kCorruptFile raised when the item is of another type or count than one.
  bool ReadScalar(HXTIFF_NODE_PTR group, USHORT tag, USHORT itemType, ULONG typeSize, BYTE* value);
  // ReadScalar of each of `count` values of one group, in order, under one look-up of the group.
  void ReadScalars(HXTIFF_NODE_PTR group, ScalarRead* reads, size_t count);
  // A text item found as FindItem finds it and read as ReadTagStringValue reads it, under one
  // look-up: false when the group has no such item, kCorruptFile raised when it is not a text.
  bool ReadText(HXTIFF_NODE_PTR group, USHORT tag, ULONG typeSize, std::u16string& text);
  // The same of the small group under item `index` of `parent` in an opened file, read straight
  // from its records without a table of its own, as a read of it for one pass and its let go
  // would: false, with nothing read, where that cannot be (a group reached before, one that the
  // pass would refuse or index, changes being recorded); ReadPassing then serves.
  bool ReadChildScalars(HXTIFF_NODE_PTR parent, ULONG index, ScalarRead* reads, size_t count);
  // The same of the groups under items `indexes` of `parent`, in turn, under one look-up: the
  // values of the `n`th go where `reads` point moved by n * `stride` bytes, those it lacks left as
  // they are (each value of up to 8 bytes, at most kMostChildReads of them). Stops at the first
  // group that cannot be read so; `done` counts the groups read, also when a later one raises.
  static constexpr size_t kMostChildReads = 16;
  void ReadChildrenScalars(HXTIFF_NODE_PTR parent, const ULONG* indexes, size_t children, const ScalarRead* reads,
                           size_t count, size_t stride, size_t& done);
  // The items of `group` that are groups, as their item numbers and tags in order, found under one
  // look-up: what GetItemInfo item by item finds of them (marked items are not groups).
  void GroupItems(HXTIFF_NODE_PTR group, std::vector<std::pair<ULONG, USHORT>>& items) const;
  // The groups of `group` with their tags, in order, under one look-up: the handles GetItemInfo
  // item by item hands out for them.
  void GroupNodes(HXTIFF_NODE_PTR group, std::vector<std::pair<HXTIFF_NODE_PTR, USHORT>>& groups);
  // The group under item `index` of `parent` in an opened file, read for one pass over it: unless
  // it has been reached before (then *passing is false and it stays), its table is known by its
  // handle only until LetGo, and kept nowhere else. A copy of a whole file holds its groups one
  // path at a time this way.
  HXTIFF_NODE_PTR ReadPassing(HXTIFF_NODE_PTR parent, ULONG index, bool* passing);
  // A group read for one pass is gone, with the groups reached below it.
  void LetGo(HXTIFF_NODE_PTR group) noexcept;
  // Room for `count` items in a group being written, when the writer knows about how many it will
  // hold: a hint only, which never fails.
  void ReserveItems(HXTIFF_NODE_PTR group, size_t count) noexcept;
  // Every operation from now on is also told to `log`, until this is called with null.
  void RecordChanges(std::vector<FileChange>* log) noexcept;
  // What a writer noted about a group of the file and the groups below it as they stand, kept
  // with the file: handed back once, and only while no group of the file has been made, removed
  // or closed since (null otherwise).
  void KeepGroupsNote(HXTIFF_NODE_PTR group, std::shared_ptr<void> note);
  std::shared_ptr<void> TakeGroupsNote(HXTIFF_NODE_PTR group) noexcept;

 private:
  class Pool;
  struct Table;
  struct NamePool;
  enum class Kind { None, File, Section, Group };
  struct Node {
    Kind kind;
    Table* table;
  };

  Node Find(HXTIFF_NODE_PTR handle) const;
  // The stored bytes up to `limit` where the storage holds them all, once asked for.
  struct HeldBytes {
    const uint8_t* bytes = nullptr;
    uint64_t limit = 0;
    bool asked = false;
  };
  // ReadScalars' reads, each item found by `find(tag)`; `group` is what a log is told.
  template <typename Finder>
  void ScalarsFound(Finder&& find, HXTIFF_NODE_PTR group, ScalarRead* reads, size_t count, HeldBytes held);
  // The first of a batch's reads, while each finds its value in the next of the `itemCount` items
  // `at` holds (past a name) and reads it as ScalarsFound would, a double from `held` (asked for
  // already): how many were read so, with `walk` where a walk over those items stands after them.
  // Any other read, a refusal among them, is left to ScalarsFound with the reads after it. Not for
  // a log, which is told of every read.
  template <typename At, typename Walk>
  size_t ScalarsInOrder(const At& at, size_t itemCount, ScalarRead* reads, size_t count, const HeldBytes& held,
                        Walk& walk);
  // ReadChildScalars' work once the parent's table is found: `stored` and `limit` are the storage's
  // bytes and the read limit.
  bool ReadChildRecords(const Table& table, ULONG index, const uint8_t* stored, uint64_t limit, ScalarRead* reads,
                        size_t count);
  // `each(table, index)` for every item of `group` that is a group, under one look-up.
  template <typename Self, typename Each>
  static void EachGroupItem(Self& self, HXTIFF_NODE_PTR group, Each&& each);
  Table& SectionOrGroup(HXTIFF_NODE_PTR handle, HRESULT failure, int line) const;
  bool PreviewOnly() const;

  // A table from `pool`, the file's own pool when null.
  std::unique_ptr<Table> NewTable(SHORT type, Table* parent, bool writable, Pool* pool = nullptr);
  const std::u16string& Named(LPCWSTR name, size_t length);
  // CreateGroup's work under the caller's hold of the lock, the name `pooledName` taken as it
  // stands where `pool` is the file's pool.
  void NewGroupHeld(USHORT groupId, LPCWSTR name, const void* pool, const std::u16string* pooledName,
                    HXTIFF_NODE_PTR parent, HXTIFF_NODE_PTR* child, size_t room, size_t nameLength);
  // The pool a file that starts writing takes.
  static std::shared_ptr<NamePool> SharedNames();
  void Register(Table& table);
  void Retire(std::unique_ptr<Table> table);
  void CreateSection(const std::u16string& name);
  // A group being written under `parent`, named `name` (the pooled copy of `text`, whose item
  // holds `nameCount` bytes), with room for about `room` items.
  Table& AppendGroup(Table& parent, USHORT tag, const std::u16string& name, LPCWSTR text, uint64_t nameCount,
                     size_t room);
  typeItem NameItem(LPCWSTR name, uint64_t count);
  void ReplaceIn(Table& table, const ItemWrite& write);
  // ReplaceItemValues into a table already looked up and checked.
  void ReplaceAll(Table& table, HXTIFF_NODE_PTR parent, const ItemWrite* values, size_t count);
  bool AppendRun(Table& table, const ItemWrite* values, size_t count);
  // AppendScalars under the caller's lock.
  HRESULT AppendScalarsHeld(HXTIFF_NODE_PTR parent, const ScalarWrite* writes, const uint64_t* values, size_t count,
                            uint64_t outOfLine);
  void FillScalars(Table& table, const ScalarWrite* writes, const uint64_t* values, size_t count, uint64_t outOfLine);
  BYTE* RoomForRun(Table& table, size_t count, uint64_t outOfLine, uint32_t& at);
  void AppendValue(Table& table, USHORT tag, USHORT type, uint64_t countField, uint64_t byteSize,
                   const BYTE* value);
  uint32_t Place(uint64_t size);
  HRESULT CloseTable(Table& table, bool save, ULONG* itemCount, ULONG* offset);
  void CloseChildren(Table& table, size_t first, size_t count, bool save);
  void CloseLeaf(Table& table, bool save, typeItem& item);
  size_t CloseLeaves(Table& table, size_t first, size_t end);
  void RemoveFrom(Table& parent, size_t index);
  void WriteTable(const Table& table, uint32_t offset);
  // FindItem's look-up, under the caller's lock: null where the group has no such item.
  const typeItem* LookUp(HXTIFF_NODE_PTR group, USHORT tag) const;
  // ReadTagValue's answer for the item it found.
  void ReadFound(const typeItem& item, ULONG typeSize, BYTE* value, ULONG* count);
  // The characters of the text item found, up to its first zero, handed to `take` as the bytes of
  // `units` whole characters and whether a last odd byte follows them as one more.
  template <typename Take>
  void FoundText(const typeItem& item, ULONG typeSize, Take&& take);
  void Transfer(bool write, uint64_t offset, uint64_t size, BYTE* buffer, LONG* progress);
  // Bytes placed: written, or put where the storage keeps them.
  void Put(uint32_t offset, uint64_t size, const BYTE* bytes);
  uint64_t ReadLimit() const;
  void ReadStored(uint64_t offset, void* buffer, uint64_t size);

  // The change just told to the log, for the caller to complete.
  FileChange& Log(FileChange::Kind kind, HXTIFF_NODE_PTR node) const;
  void LogWrite(FileChange::Kind kind, HXTIFF_NODE_PTR node, const ItemWrite& write);

  void BuildTable(const std::vector<ItemRecord>& records, Table& into);
  // The table of the group under item `index` of `parent`, read from the file when a group of an
  // opened file is first reached; null when the item has no group.
  Table* Reach(Table& parent, size_t index);
  std::unique_ptr<Table> ReadTable(Table& parent, size_t index, Pool* pool);
  void SaveSection();
  void Release(bool keepWrittenFile);

  // The object's lock: taken twice for every group a save makes, where a system mutex costs more
  // than the work under it. No operation calls another while holding it.
  mutable platform::WordLock m_lock;

  typeNode m_fileNode{};
  typeFileDesc m_fileDesc{};
  // Where the tables and their arrays live; it outlives them.
  std::unique_ptr<Pool> m_pool;
  // Where the groups read for one pass and those reached below them live, given back whole once
  // the last of them is let go: a copy of a whole file leaves nothing of its passes behind.
  std::unique_ptr<Pool> m_passingPool;
  // The names of the groups written, each kept once however many groups bear it; it outlives
  // the tables that point into it. Files written one after the other share it: every save
  // writes the names of the same classes again.
  std::shared_ptr<NamePool> m_names;
  // The pooled names this file last found, by where the caller keeps each string: a group of a
  // known name is named without taking the shared pool's lock.
  struct RecentNames;
  std::unique_ptr<RecentNames> m_recentNames;
  std::unique_ptr<typeSectionDesc> m_sectionDesc;  // the section's, which its node points at
  std::unique_ptr<Table> m_section;
  // Every live section and group by its node, in one open-addressed array: registering and
  // retiring a table allocate nothing, and a look-up touches one or two cache lines.
  class NodeIndex {
   public:
    NodeIndex() = default;
    NodeIndex(const NodeIndex&) = delete;
    NodeIndex& operator=(const NodeIndex&) = delete;
    ~NodeIndex() { Clear(); }
    Table* Find(const void* node) const;
    void Insert(Table* table);
    void Erase(const void* node);
    void Clear();
    // Room for about `count` tables ahead of time, within a bound: a hint only.
    void Reserve(size_t count);

   private:
    static const void* NodeOf(const Table* table);
    size_t Home(const void* node) const;
    void Rehash(size_t slots);

    // A power of two of them, at most three quarters used, in a buffer of `m_bytes` that the next
    // file's index takes over: a large file's index would be faulted in afresh by every file.
    Table** m_slots = nullptr;
    size_t m_size = 0;
    size_t m_bytes = 0;
    uint32_t m_count = 0;
    unsigned m_shift = 64;
    // The slots of the two tables inserted or found last, the later first: a writer goes back
    // and forth between a group and the group it is made in. A hint, checked before it serves.
    mutable uint32_t m_recent[2] = {0, 0};
  };
  NodeIndex m_tables;
  std::vector<std::unique_ptr<Table>> m_retired;     // closed groups: memory kept, handles dead
  std::vector<std::unique_ptr<Table>> m_passing;     // groups read for one pass
  bool m_closingFile = false;       // Close is writing every table: none is retired one by one
  std::vector<BYTE> m_tableBytes;  // a table's records on their way to the file
  std::atomic<bool> m_open{false};
  std::vector<FileChange>* m_log = nullptr;  // set while a writer's operations are recorded
  // Counts the changes of the groups themselves (made, removed, closed, a file begun or let go).
  uint64_t m_groupChanges = 0;
  std::vector<std::pair<HXTIFF_NODE_PTR, std::shared_ptr<void>>> m_groupsNotes;
  uint64_t m_groupsNotesAt = 0;

  // The disk side.
  std::unique_ptr<FileStorage> m_storage;
  std::atomic<BYTE*> m_view{nullptr};
  std::atomic<FILE*> m_stream{nullptr};
  bool m_created = false;  // written by this object (else opened for reading)
  std::u16string m_fileName;
  std::u16string m_savingName;
  uint64_t m_end = 0;   // the allocation pointer
  uint64_t m_room = 0;  // what the storage of a file being written has room for, as far as known
  uint64_t m_used = 0;  // the used length of an opened file

  // Settings that stay from one file to the next.
  std::atomic<ULONG> m_dataSize{0};
  std::atomic<ULONG> m_groupNameSize{0};
  std::atomic<ULONG> m_largeValuesSize{0};
  std::atomic<ULONG> m_closeGroupSize{0};
  std::atomic<ULONG> m_version{0};
  std::atomic<bool> m_networkSaving{false};
  std::atomic<LONG*> m_previewOnly{nullptr};
};

}  // namespace hxtiff
