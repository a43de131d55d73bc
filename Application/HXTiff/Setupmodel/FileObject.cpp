#include "Application/HXTiff/Setupmodel/FileObject.h"

#include <algorithm>
#include <atomic>
#include <array>
#include <bit>
#include <cstddef>
#include <cstring>
#include <functional>
#include <iterator>
#include <mutex>
#include <new>
#include <string_view>
#include <type_traits>
#include <unordered_set>
#include <utility>

#include "Application/HXTiff/Common/FailureText.h"
#include "Application/HXTiff/Setupmodel/FileFormat.h"
#include "Application/HXTiff/Setupmodel/FileStorage.h"
#include "Application/HXTiff/Setupmodel/PiecePool.h"
#include "Platform/Com/Bstr.h"
#include "Platform/Kernel/Files.h"
#include "Platform/Kernel/Memory.h"

// Values reach the file as the caller's bytes: the host must have the file's byte order.
static_assert(std::endian::native == std::endian::little);

// The records of the type library are the file's records.
static_assert(sizeof(typeItem) == hxtiff::kItemSize);
static_assert(offsetof(typeItem, wItemTag) == 0 && offsetof(typeItem, wItemType) == 2 &&
              offsetof(typeItem, dwItemCount) == 4 && offsetof(typeItem, dwItemValue) == 8 &&
              offsetof(typeItem, pNode) == 12);
static_assert(sizeof(typeFileHeader) == hxtiff::kHeaderSize);
static_assert(offsetof(typeFileHeader, dwFileContentsItems) == 16 &&
              offsetof(typeFileHeader, dwFileLength) == 24 &&
              offsetof(typeFileHeader, acProprietaryInfo) == 32);

namespace hxtiff {

namespace {

constexpr char16_t kSource[] = u"Application\\HXTiff\\Setupmodel\\File";

[[noreturn]] void Raise(HRESULT hr, int line) { throw FileFailure{hr, line}; }
#define RAISE(hr) Raise((hr), __LINE__)

typeFileHeader ToRecord(const FileHeader& header) {
  typeFileHeader record{};
  record.dwFileByteOrder = header.byteOrder;
  record.dwFileType = header.fileType;
  record.dwFileVersion = header.version;
  record.dwFileOptions = header.options;
  record.dwFileContentsItems = header.contentsItems;
  record.dwFileContentsOffset = header.contentsOffset;
  record.dwFileLength = header.length;
  record.dwProprietaryIDLength = header.idLength;
  std::copy(std::begin(header.id), std::end(header.id), record.acProprietaryInfo);
  return record;
}

FileHeader FromRecord(const typeFileHeader& record) {
  FileHeader header;
  header.byteOrder = record.dwFileByteOrder;
  header.fileType = record.dwFileType;
  header.version = record.dwFileVersion;
  header.options = record.dwFileOptions;
  header.contentsItems = record.dwFileContentsItems;
  header.contentsOffset = record.dwFileContentsOffset;
  header.length = record.dwFileLength;
  header.idLength = record.dwProprietaryIDLength;
  std::copy(std::begin(record.acProprietaryInfo), std::end(record.acProprietaryInfo), header.id);
  return header;
}

// A table's records where they lie, each field read from its bytes; a search answers a record's
// place.
struct RecordsAt {
  USHORT Tag(size_t i) const { return Field<USHORT>(i, offsetof(typeItem, wItemTag)); }
  USHORT Type(size_t i) const { return Field<USHORT>(i, offsetof(typeItem, wItemType)); }
  ULONG Count(size_t i) const { return Field<ULONG>(i, offsetof(typeItem, dwItemCount)); }
  ULONG Value(size_t i) const { return Field<ULONG>(i, offsetof(typeItem, dwItemValue)); }
  static size_t Found(size_t i) { return i; }
  static size_t None() { return SIZE_MAX; }
  template <typename T>
  T Field(size_t i, size_t offset) const {
    T value;
    std::memcpy(&value, at + i * kItemSize + offset, sizeof value);
    return value;
  }

  const uint8_t* at;
};

// The records of a table as the file holds them, read as items: pNode, which links nothing in a
// file, comes out 0.
struct RecordReader {
  using iterator_category = std::forward_iterator_tag;
  using value_type = typeItem;
  using difference_type = std::ptrdiff_t;
  using pointer = const typeItem*;
  using reference = typeItem;

  typeItem operator*() const {
    typeItem item;
    std::memcpy(&item, at, offsetof(typeItem, pNode));
    item.pNode = 0;
    return item;
  }
  RecordReader& operator++() {
    at += kItemSize;
    return *this;
  }
  RecordReader operator++(int) {
    RecordReader was = *this;
    at += kItemSize;
    return was;
  }
  bool operator==(const RecordReader&) const = default;

  const uint8_t* at;
};

bool ClosesLikeGroup(USHORT type) { return type == kTypeGroup || type == kMarkerBit; }

// Places per tag in one open-addressed array: a table gets a handful of allocations however many
// items it holds, where a node-based map would take one per tag.
template <typename Places>
class TagIndex {
 public:
  Places* Find(USHORT tag) {
    if (m_slots.empty()) return nullptr;
    for (size_t at = Home(tag);; at = (at + 1) & (m_slots.size() - 1)) {
      Slot& slot = m_slots[at];
      if (!slot.used) return nullptr;
      if (slot.tag == tag) return &slot.places;
    }
  }
  const Places* Find(USHORT tag) const { return const_cast<TagIndex*>(this)->Find(tag); }
  // The places of `tag`, given `initial` when the tag is new.
  Places& Emplace(USHORT tag, const Places& initial) {
    if (Places* found = Find(tag)) return *found;
    if ((m_count + 1) * 4 > m_slots.size() * 3) Grow();
    ++m_count;
    return Insert(tag, initial);
  }
  // Room for `count` tags without growing, for a table whose item count is known.
  void Reserve(size_t count) {
    size_t size = 16;
    while (size * 3 < count * 4) size *= 2;
    if (m_count == 0 && size > m_slots.size()) m_slots.assign(size, Slot{});
  }
  void Clear() {
    decltype(m_slots)().swap(m_slots);
    m_count = 0;
  }

 private:
  struct Slot {
    Places places;
    USHORT tag;
    bool used;
  };
  size_t Home(USHORT tag) const { return (tag * 0x9E37u >> 4) & (m_slots.size() - 1); }
  Places& Insert(USHORT tag, const Places& places) {
    size_t at = Home(tag);
    while (m_slots[at].used) at = (at + 1) & (m_slots.size() - 1);
    m_slots[at] = Slot{places, tag, true};
    return m_slots[at].places;
  }
  void Grow() {
    std::vector<Slot> old(std::max<size_t>(16, m_slots.size() * 2));
    old.swap(m_slots);
    for (const Slot& slot : old)
      if (slot.used) Insert(slot.tag, slot.places);
  }

  std::vector<Slot> m_slots;  // a power of two in size, at most three quarters used
  size_t m_count = 0;
};

// A scalar of 1, 2 or 4 bytes kept inside its item's value field. The host has the file's byte
// order: the field's first bytes are the value.
[[gnu::always_inline]] inline void LoadNarrow(uint32_t field, BYTE* value, ULONG size) {
  if (size == 4)
    std::memcpy(value, &field, 4);
  else if (size == 2)
    std::memcpy(value, &field, 2);
  else
    std::memcpy(value, &field, 1);
}

}  // namespace

std::u16string FileFailure::Text() const { return FailureText(kSource, line).GetString(); }

// Memory for the tables of one file: a file holds tens of thousands of small tables that live
// and die with it. The file object's lock covers it.
namespace {

// What files being written keep for the next such file: the blocks of their pools (a large
// save's tables take some 12 MiB of them, made and let go by every save; past a large page's
// worth, in slabs of large pages, which the first save would otherwise fault in page by page),
// the slots of their node index and the window their bytes go through. Once the shelves are gone
// (the module ends), a file that goes later gives its memory to the heap.
constinit std::atomic<bool> g_fileShelvesGone{false};

// The most slots a node index is made with ahead of its tables.
constexpr size_t kMostNodeSlots = size_t{1} << 18;

// The largest block of a file's pool, the size the shelf keeps.
constexpr size_t kFileBlock = 64 * 1024;

struct FileShelves {
  BlockShelf blocks{kFileBlock, 16u << 20, GetLargePageMinimum()};
  KeptBuffer slots{kMostNodeSlots * sizeof(void*)};
  KeptBuffer window{kLargestWindow};
  ~FileShelves() { g_fileShelvesGone.store(true, std::memory_order_release); }
};

FileShelves* Shelves() {
  if (g_fileShelvesGone.load(std::memory_order_acquire)) return nullptr;
  static FileShelves shelves;
  return &shelves;
}

BlockShelf* FileBlocks() {
  FileShelves* shelves = Shelves();
  return shelves ? &shelves->blocks : nullptr;
}

KeptBuffer* KeptSlots() {
  FileShelves* shelves = Shelves();
  return shelves ? &shelves->slots : nullptr;
}

KeptBuffer* KeptWindow() {
  FileShelves* shelves = Shelves();
  return shelves ? &shelves->window : nullptr;
}

}  // namespace

class FileObject::Pool : public PiecePool {
 public:
  // `written`: of a file being written, whose blocks are kept for the next.
  explicit Pool(bool written) : PiecePool(1024, kFileBlock, 4 * 1024, written ? &FileBlocks : nullptr) {}
};

void LetGoKeptFileBlocks() noexcept {
  if (FileShelves* shelves = Shelves()) {
    shelves->blocks.Empty();
    shelves->slots.Empty();
    shelves->window.Empty();
  }
}

namespace {

// An array of a table's, its pieces from the table's pool: a pointer and two 32-bit counts,
// where a vector would also carry the pool. Whatever takes or gives room is handed the pool; the
// table that holds the array gives it back before it goes. What grows the array is
// default-initialised, not zeroed: a table's new items are filled in place right after (a child
// slot still starts empty).
template <typename T>
class PoolArray {
 public:
  PoolArray() = default;
  PoolArray(const PoolArray&) = delete;
  PoolArray& operator=(const PoolArray&) = delete;

  size_t size() const { return m_size; }
  size_t capacity() const { return m_room; }
  bool empty() const { return m_size == 0; }
  T* data() { return m_data; }
  const T* data() const { return m_data; }
  T& operator[](size_t i) { return m_data[i]; }
  const T& operator[](size_t i) const { return m_data[i]; }
  T* begin() { return m_data; }
  T* end() { return m_data + m_size; }
  const T* begin() const { return m_data; }
  const T* end() const { return m_data + m_size; }

  // Room for exactly `room` elements where it holds less; a failure leaves it as it was.
  void Reserve(PiecePool& pool, size_t room) {
    if (room <= m_room) return;
    if (room > UINT32_MAX) throw std::bad_alloc();  // item counts are 32-bit in the file
    T* moved = static_cast<T*>(pool.Take(room * sizeof(T)));
    for (uint32_t i = 0; i < m_size; ++i) {
      ::new (static_cast<void*>(moved + i)) T(std::move(m_data[i]));
      m_data[i].~T();
    }
    if (m_data) pool.Give(m_data, m_room * sizeof(T));
    m_data = moved;
    m_room = static_cast<uint32_t>(room);
  }
  void Resize(PiecePool& pool, size_t size) {
    Reserve(pool, size);
    for (size_t i = m_size; i < size; ++i) ::new (static_cast<void*>(m_data + i)) T;
    for (size_t i = size; i < m_size; ++i) m_data[i].~T();
    m_size = static_cast<uint32_t>(size);
  }
  void PushBack(PiecePool& pool, T value) {
    if (m_size == m_room) Reserve(pool, std::max<size_t>(4, size_t{m_size} * 2));
    ::new (static_cast<void*>(m_data + m_size)) T(std::move(value));
    ++m_size;
  }
  template <typename Iterator>
  void Assign(PiecePool& pool, Iterator first, Iterator last) {
    Resize(pool, 0);
    const auto count = static_cast<size_t>(std::distance(first, last));
    Reserve(pool, count);
    T* at = m_data;
    for (; first != last; ++first) ::new (static_cast<void*>(at++)) T(*first);
    m_size = static_cast<uint32_t>(count);
  }
  // Empty, its room given back.
  void Release(PiecePool& pool) noexcept {
    for (uint32_t i = 0; i < m_size; ++i) m_data[i].~T();
    if (m_data) pool.Give(m_data, m_room * sizeof(T));
    m_data = nullptr;
    m_size = m_room = 0;
  }

 private:
  T* m_data = nullptr;
  uint32_t m_size = 0;
  uint32_t m_room = 0;
};

}  // namespace

// One section or group: the node that callers hold, its descriptor and its table.
struct FileObject::Table {
  explicit Table(Pool* from) : pool(from) {
    // One is made for every group a file holds, tens of thousands in a large setup: seven of the
    // pool's 16-byte units.
    static_assert(sizeof(Table) <= 112);
  }
  Table(const Table&) = delete;
  Table& operator=(const Table&) = delete;
  ~Table() {
    items.Release(*pool);
    LetGoExtra();
  }
  // A table and its arrays come from the pool of its file, and go back there.
  static void* operator new(size_t size, Pool* from) { return from->Take(size); }
  static void operator delete(void* piece, Pool* from) noexcept { from->Give(piece, sizeof(Table)); }
  static void operator delete(Table* table, std::destroying_delete_t) noexcept {
    Pool* from = table->pool;
    table->~Table();
    from->Give(table, sizeof(Table));
  }

  using Child = std::unique_ptr<Table>;
  // Per tag: the first item a look-up finds (none when every item of the tag is marked) and the
  // last one, which an update changes; so that large groups are not searched item by item. A
  // table of a few dozen items is searched item by item and has no index: a scan of that many
  // costs less than keeping an index up to date, and most groups are smaller.
  struct TagPlaces {
    uint32_t first;
    uint32_t last;
  };
  static constexpr size_t kNoItem = SIZE_MAX;
  static constexpr uint32_t kNoPlace = UINT32_MAX;
  static constexpr size_t kIndexedFrom = 32;  // items

  typeNode node{};
  typeGroupDesc group{};      // groups only
  PoolArray<typeItem> items;
  Table* parent = nullptr;
  Pool* pool;
  // What only some tables have, apart: most groups of a file have neither a child group nor
  // enough items to be indexed, and a table is made for every group.
  struct Extra {
    // Per item: the child group loaded or created under it (what pNode stood for), or null.
    PoolArray<Child> children;
    std::unique_ptr<TagIndex<TagPlaces>> byTag;
  };
  Extra* extra = nullptr;

  // The child slots: none while no item has a child group, as in most groups.
  const PoolArray<Child>& Children() const { return extra ? extra->children : NoChildren(); }
  bool HasChildren() const { return extra && !extra->children.empty(); }
  // The child slots of a table about to get its first.
  PoolArray<Child>& ChildrenToFill() { return Extras().children; }
  TagIndex<TagPlaces>* ByTag() const { return extra ? extra->byTag.get() : nullptr; }
  Extra& Extras() {
    if (!extra) extra = ::new (pool->Take(sizeof(Extra))) Extra;
    return *extra;
  }
  void LetGoExtra() noexcept {
    if (!extra) return;
    extra->children.Release(*pool);
    extra->~Extra();
    pool->Give(extra, sizeof(Extra));
    extra = nullptr;
  }
  // What is there to be read of a table without child slots.
  static const PoolArray<Child>& NoChildren() {
    static const PoolArray<Child> none;
    return none;
  }

  // Tables are many, and every byte of one counts: what the descriptors hold is kept there alone.
  // A section's descriptor is the file object's, where its node points.
  typeSectionDesc& Section() const { return *reinterpret_cast<typeSectionDesc*>(node.pInfo); }
  typeGroupDesc& Desc() { return node.sType == SECTION_DESC ? Section().groupDesc : group; }
  const typeGroupDesc& Desc() const { return node.sType == SECTION_DESC ? Section().groupDesc : group; }
  bool Writable() const { return Desc().sAccessMode == WRITE_ACCESS_MODE; }
  // The name, in the file object's pool; none for a group read.
  const char16_t* Name() const { return Desc().ptcName; }
  void Name(const std::u16string& pooled) { Desc().ptcName = const_cast<char16_t*>(pooled.c_str()); }

  [[gnu::always_inline]] void Sync() {
    typeGroupDesc& desc = Desc();
    desc.dwNumOfItems = static_cast<ULONG>(items.size());
    desc.pItems = items.empty() ? nullptr : items.data();
  }

  // Room for one more item, so that Append cannot fail half way.
  // Grows by half: tables being written are many and small, and their slack is held until the
  // file closes.
  [[gnu::always_inline]] void MakeRoom() {
    const PoolArray<Child>& children = Children();
    if (items.size() < items.capacity() && (children.empty() || children.size() < children.capacity())) return;
    const size_t room = std::max<size_t>(4, items.size() + items.size() / 2);
    items.Reserve(*pool, room);
    if (!children.empty()) extra->children.Reserve(*pool, room);
  }
  // Room for `total` items ahead of time, when a writer knows about how many the table will
  // hold: a hint only, which never fails.
  [[gnu::always_inline]] void Reserve(size_t total) noexcept {
    if (total > UINT32_MAX) return;  // more than a table can hold
    const PoolArray<Child>& children = Children();
    if (total <= items.capacity() && (children.empty() || total <= children.capacity())) return;
    try {
      items.Reserve(*pool, total);
      if (!children.empty()) extra->children.Reserve(*pool, total);
    } catch (const std::bad_alloc&) {
      // The items still go in one by one.
    }
  }
  // Room for `more` items at once, when a writer brings that many together.
  void RoomFor(size_t more) noexcept { Reserve(std::max(items.size() + more, items.size() + items.size() / 2)); }
  void Append(const typeItem& item) {
    const size_t index = items.size();
    if (index >= UINT32_MAX) throw std::bad_alloc();  // item counts are 32-bit in the file
    // What may allocate comes first (the room of both arrays, then the index), the item last: a
    // failure leaves the table as it was.
    MakeRoom();
    TagPlaces* places = nullptr;
    if (index + 1 >= kIndexedFrom) {
      if (!ByTag()) IndexItems();
      places = &ByTag()->Emplace(item.wItemTag, TagPlaces{kNoPlace, 0});
      places->last = static_cast<uint32_t>(index);
    }
    items.PushBack(*pool, item);
    if (HasChildren()) extra->children.Resize(*pool, items.size());
    if (places && !(item.wItemType & kMarkerBit) && places->first == kNoPlace)
      places->first = static_cast<uint32_t>(index);
    Sync();
  }
  // The item of a new child group, which takes `child` only once nothing can fail: a failure
  // leaves the table, and `child`, as they were.
  [[gnu::always_inline]] void AppendChild(USHORT tag, std::unique_ptr<Table>& child) {
    const size_t index = items.size();
    MakeRoom();
    if (!HasChildren()) {
      PoolArray<Child>& children = ChildrenToFill();
      children.Reserve(*pool, items.capacity());
      children.Resize(*pool, index);
    }
    TagPlaces* places = nullptr;
    if (index + 1 >= kIndexedFrom) {
      if (index >= UINT32_MAX) throw std::bad_alloc();  // item counts are 32-bit in the file
      if (!ByTag()) IndexItems();
      places = &ByTag()->Emplace(tag, TagPlaces{kNoPlace, 0});
      places->last = static_cast<uint32_t>(index);
      if (places->first == kNoPlace) places->first = static_cast<uint32_t>(index);
    }
    // The room is there for both.
    items.PushBack(*pool, typeItem{tag, kTypeGroup, 1, 0, 0});
    extra->children.PushBack(*pool, std::move(child));
    Sync();
  }
  // The index of the items so far, made whole before it replaces the empty one.
  void IndexItems() {
    auto index = std::make_unique<TagIndex<TagPlaces>>();
    index->Reserve(std::max(items.size() + 1, items.capacity()));
    for (size_t i = 0; i < items.size(); ++i) {
      TagPlaces& places = index->Emplace(items[i].wItemTag, TagPlaces{kNoPlace, 0});
      places.last = static_cast<uint32_t>(i);
      if (!(items[i].wItemType & kMarkerBit) && places.first == kNoPlace) places.first = static_cast<uint32_t>(i);
    }
    Extras().byTag = std::move(index);
  }
  // An item that lost its marker may now be the first one a look-up finds.
  void Seen(size_t index) {
    if (!ByTag()) return;
    TagPlaces& places = *ByTag()->Find(items[index].wItemTag);
    if (!(items[index].wItemType & kMarkerBit) && (places.first == kNoPlace || index < places.first))
      places.first = static_cast<uint32_t>(index);
  }

  // Per item of a table being written: the bytes this object placed out of line for its current
  // value, 0 otherwise; a replacement of the same size goes back there. Kept in the item's pNode,
  // which links nothing in memory here (children does) and is written as 0.
  static uint32_t Placed(const typeItem& item) { return item.pNode; }

  Table* ChildAt(size_t index) const { return index < Children().size() ? Children()[index].get() : nullptr; }
  // Nothing of the table but pieces of its pool: no index, no child, arrays of pool pieces.
  bool InPoolAlone() const {
    return !extra && PiecePool::Pooled(items.capacity() * sizeof(typeItem));
  }

  // A table of a file that closes whole, written: the file's pool goes next, whole, so a table
  // whose arrays are all in it is left to it; any other is destroyed.
  static void LetGoClosed(Child& child) noexcept {
    if (child->InPoolAlone()) {
      static_cast<void>(child.release());
    } else {
      child.reset();
    }
  }

  // A closed group keeps its node; its table, name and children are gone.
  void Clear() {
    items.Release(*pool);
    LetGoExtra();
    Desc().ptcName = nullptr;
    Sync();
  }

  const typeItem* FindFirst(USHORT tag) const {
    const TagIndex<TagPlaces>* byTag = ByTag();
    if (!byTag) {
      for (const typeItem& item : items)
        if (item.wItemTag == tag && !(item.wItemType & kMarkerBit)) return &item;
      return nullptr;
    }
    const TagPlaces* places = byTag->Find(tag);
    return !places || places->first == kNoPlace ? nullptr : &items[places->first];
  }
  // A run of look-ups in about the order of the items (a copy reads a group's values in the order
  // a save wrote them): each search of a table without an index starts past the item the last one
  // found, instead of at the first. `passed` holds a bit per tag of every item before `next`: a
  // tag whose bit is clear has no item there, so the first one past `next` is the first of all.
  // The tags of a class share their low byte and differ in the high one: both are folded in.
  struct Walk {
    size_t next = 0;
    uint64_t passed = 0;
    static uint64_t Bit(USHORT tag) { return uint64_t{1} << ((tag ^ (tag >> 8)) & 63); }
  };
  const typeItem* FindFirst(USHORT tag, Walk& walk) const {
    if (ByTag()) return FindFirst(tag);
    return FindIn(items.data(), items.size(), tag, walk);
  }
  // The same over `count` items of no index, wherever they lie: `at.Tag(i)` and `at.Type(i)` are
  // item i's, `at.Found(i)` what the search answers for it, `at.None()` when there is none.
  template <typename At>
  static auto FindAt(const At& at, size_t count, USHORT tag, Walk& walk) {
    if (walk.passed & Walk::Bit(tag)) {  // an item before may have the tag
      for (size_t i = 0; i < count; ++i)
        if (at.Tag(i) == tag && !(at.Type(i) & kMarkerBit)) return at.Found(i);
      return at.None();
    }
    uint64_t seen = 0;
    for (size_t i = walk.next; i < count; ++i) {
      const USHORT itemTag = at.Tag(i);
      seen |= Walk::Bit(itemTag);
      if (itemTag != tag || (at.Type(i) & kMarkerBit)) continue;
      walk.passed |= seen;
      walk.next = i + 1;
      return at.Found(i);
    }
    return at.None();  // nothing before `next` either
  }
  struct ItemsAt {
    USHORT Tag(size_t i) const { return items[i].wItemTag; }
    USHORT Type(size_t i) const { return items[i].wItemType; }
    const typeItem* Found(size_t i) const { return &items[i]; }
    static const typeItem* None() { return nullptr; }
    const typeItem* items;
  };
  static const typeItem* FindIn(const typeItem* items, size_t count, USHORT tag, Walk& walk) {
    return FindAt(ItemsAt{items}, count, tag, walk);
  }
  size_t FindLast(USHORT tag) const {
    const TagIndex<TagPlaces>* byTag = ByTag();
    if (!byTag) {
      for (size_t i = items.size(); i-- > 0;)
        if (items[i].wItemTag == tag) return i;
      return kNoItem;
    }
    const TagPlaces* places = byTag->Find(tag);
    return places ? places->last : kNoItem;
  }
};

FileObject::FileObject() = default;

FileObject::~FileObject() {
  {
    std::lock_guard<platform::WordLock> lock(m_lock);
    if (m_open) Release(false);
  }
}

namespace {

std::atomic<uint64_t> g_heapLetGo{0};

}  // namespace

void NoteHeapLetGo(uint64_t bytes) noexcept { g_heapLetGo.fetch_add(bytes, std::memory_order_relaxed); }

uint64_t TakeHeapLetGo() noexcept { return g_heapLetGo.exchange(0, std::memory_order_relaxed); }

// ---- Nodes ------------------------------------------------------------------------------

// Tables are made one after the other from the pool's blocks, and a save looks them up in about
// that order: the tables of one 4 KiB page take one run of 32 slots (four cache lines), a slot
// per 128 bytes, fewer than a table takes, and only the pages' runs are scattered. A random slot
// per table costs a cache miss for each of the tens of thousands a save makes and fills. (At
// least 64 slots when called.)
inline size_t FileObject::NodeIndex::Home(const void* node) const {
  const auto at = reinterpret_cast<uintptr_t>(node);
  const auto page = static_cast<size_t>(((at >> 12) * 0x9E3779B97F4A7C15ull) >> (m_shift + 5));
  return (page << 5) | ((at >> 7) & 31);
}

// A slot holds the table alone: its node, the key, is a member of it, found without reading it.
inline const void* FileObject::NodeIndex::NodeOf(const Table* table) { return table ? &table->node : nullptr; }

[[gnu::always_inline]] inline FileObject::Table* FileObject::NodeIndex::Find(const void* node) const {
  if (m_count == 0) return nullptr;
  // The slots only grow in number while any table is held: a hint is a slot, whatever it holds.
  if (Table* last = m_slots[m_recent[0]]; last && NodeOf(last) == node) return last;
  if (Table* before = m_slots[m_recent[1]]; before && NodeOf(before) == node) {
    std::swap(m_recent[0], m_recent[1]);
    return before;
  }
  const size_t mask = m_size - 1;
  for (size_t at = Home(node);; at = (at + 1) & mask) {
    Table* table = m_slots[at];
    if (!table) return nullptr;
    if (NodeOf(table) == node) {
      m_recent[1] = m_recent[0];
      m_recent[0] = static_cast<uint32_t>(at);
      return table;
    }
  }
}

[[gnu::always_inline]] inline void FileObject::NodeIndex::Insert(Table* table) {
  if ((m_count + 1) * 4 > m_size * 3) Rehash(std::max<size_t>(64, m_size * 2));
  const size_t mask = m_size - 1;
  const void* node = NodeOf(table);
  size_t at = Home(node);
  while (m_slots[at] && NodeOf(m_slots[at]) != node) at = (at + 1) & mask;
  if (!m_slots[at]) ++m_count;
  m_slots[at] = table;
  if (m_recent[0] != at) {
    m_recent[1] = m_recent[0];
    m_recent[0] = static_cast<uint32_t>(at);
  }
}

// Linear probing without tombstones: the entries after the freed slot move back to where a
// look-up would reach them.
void FileObject::NodeIndex::Erase(const void* node) {
  if (m_count == 0) return;
  const size_t mask = m_size - 1;
  size_t at = Home(node);
  while (NodeOf(m_slots[at]) != node) {
    if (!m_slots[at]) return;
    at = (at + 1) & mask;
  }
  for (size_t next = (at + 1) & mask; m_slots[next]; next = (next + 1) & mask) {
    const size_t home = Home(NodeOf(m_slots[next]));
    // The entry may fill the hole unless its home lies cyclically after the hole, up to it.
    if (((next - home) & mask) >= ((next - at) & mask)) {
      m_slots[at] = m_slots[next];
      at = next;
    }
  }
  m_slots[at] = nullptr;
  --m_count;
}

void FileObject::NodeIndex::Clear() {
  m_recent[0] = m_recent[1] = 0;
  KeptBuffer::GiveTo(KeptSlots(), std::exchange(m_slots, nullptr), std::exchange(m_bytes, 0));
  m_size = 0;
  m_count = 0;
  m_shift = 64;
}

void FileObject::NodeIndex::Reserve(size_t count) {
  const size_t slots = std::bit_ceil(std::clamp<size_t>(count + count / 3 + 1, 64, kMostNodeSlots));
  if (slots > m_size) Rehash(slots);
}

void FileObject::NodeIndex::Rehash(size_t slots) {
  size_t bytes = 0;
  void* const buffer = KeptBuffer::TakeFrom(KeptSlots(), slots * sizeof(Table*), bytes);
  Table** const old = std::exchange(m_slots, static_cast<Table**>(buffer));
  const size_t oldSize = std::exchange(m_size, slots);
  const size_t oldBytes = std::exchange(m_bytes, bytes);
  std::fill_n(m_slots, slots, nullptr);
  m_shift = 64 - static_cast<unsigned>(std::countr_zero(slots));
  const size_t mask = slots - 1;
  for (size_t i = 0; i < oldSize; ++i) {
    Table* const table = old[i];
    if (!table) continue;
    size_t at = Home(NodeOf(table));
    while (m_slots[at]) at = (at + 1) & mask;
    m_slots[at] = table;
  }
  KeptBuffer::GiveTo(KeptSlots(), old, oldBytes);
}

[[gnu::always_inline]] inline FileObject::Node FileObject::Find(HXTIFF_NODE_PTR handle) const {
  if (!handle) return {Kind::None, nullptr};
  if (handle == reinterpret_cast<const BYTE*>(&m_fileNode))
    return {m_fileNode.sType == FILE_DESC ? Kind::File : Kind::None, nullptr};
  Table* table = m_tables.Find(handle);
  if (!table) return {Kind::None, nullptr};
  return {table->node.sType == SECTION_DESC ? Kind::Section : Kind::Group, table};
}

FileObject::Table& FileObject::SectionOrGroup(HXTIFF_NODE_PTR handle, HRESULT failure, int line) const {
  Node node = Find(handle);
  if (node.kind != Kind::Section && node.kind != Kind::Group) Raise(failure, line);
  return *node.table;
}

bool FileObject::PreviewOnly() const {
  LONG* flag = m_previewOnly;
  return flag && *flag != 0;
}

struct FileObject::NamePool {
  // Found by a view of the caller's name: a name already held costs no string of its own.
  struct Hash {
    using is_transparent = void;
    size_t operator()(std::u16string_view name) const { return std::hash<std::u16string_view>{}(name); }
  };
  // Files written on several threads at once share the pool. A name once in it stays, at its
  // place, as long as the pool lives: a file reads the names it found without the lock.
  std::mutex lock;
  std::unordered_set<std::u16string, Hash, std::equal_to<>> names;
  size_t characters = 0;

  // The pooled copy of `name`, added where the pool lacks it; the caller holds `lock`.
  [[gnu::always_inline]] const std::u16string* Intern(std::u16string_view name) {
    auto found = names.find(name);
    if (found == names.end()) {
      found = names.emplace(name).first;
      characters += name.size();
    }
    return &*found;
  }

  // A pool this large serves the files that hold it already, and no new one: what a pool keeps
  // stays bounded however many names the writers make up.
  bool Full() {
    std::lock_guard<std::mutex> hold(lock);
    return names.size() >= kMaxSharedNames || characters >= kMaxSharedCharacters;
  }
};

// The pooled name last found for a caller's string, by where the caller keeps it: writers pass
// the same strings of their classes again and again, and comparing one costs less than hashing
// it. A hint only: the text is compared before it serves. A save passes a few hundred strings,
// wherever the heap put them: two places per slot, the one used last first, so that only a
// third string of the same slot takes one's place. Its slots follow the names the writer
// expects, so that a small file pays for few. The file object's lock covers it.
struct FileObject::RecentNames {
  struct Recent {
    const char16_t* at = nullptr;
    const std::u16string* pooled = nullptr;
  };
  explicit RecentNames(uint64_t nameBytes)
      : shift(64 - static_cast<unsigned>(std::countr_zero(
                       std::clamp<uint64_t>(std::bit_ceil(nameBytes / kNameBytesPerSlot), kFewest, kMost)))),
        slots(size_t{1} << (64 - shift)) {}
  std::array<Recent, 2>& Slot(const char16_t* name) {
    return slots[(reinterpret_cast<uintptr_t>(name) * 0x9E3779B97F4A7C15ull) >> shift];
  }

  static constexpr uint64_t kNameBytesPerSlot = 256;
  static constexpr uint64_t kFewest = 64, kMost = 1024;
  unsigned shift;
  std::vector<std::array<Recent, 2>> slots;
};

std::shared_ptr<FileObject::NamePool> FileObject::SharedNames() {
  // The lock and the pointer are never destroyed, so that a file written from a destructor at
  // exit still gets its names; the pool is let go when the module is unloaded (or the process
  // ends), and a file made after that gets a pool of its own.
  static constinit platform::WordLock lock;
  static constinit std::shared_ptr<NamePool>* shared = nullptr;
  static constinit bool gone = false;
  struct LetGo {
    ~LetGo() {
      std::lock_guard<platform::WordLock> hold(lock);
      delete shared;
      shared = nullptr;
      gone = true;
    }
  };
  static LetGo letGo;
  std::lock_guard<platform::WordLock> hold(lock);
  if (gone) return std::make_shared<NamePool>();
  if (!shared)
    shared = new std::shared_ptr<NamePool>(std::make_shared<NamePool>());
  else if ((*shared)->Full())
    *shared = std::make_shared<NamePool>();
  return *shared;
}

// Inlined into its one caller, which every group made goes through.
[[gnu::always_inline]] inline const std::u16string& FileObject::Named(LPCWSTR name, size_t length) {
  if (!m_names) m_names = SharedNames();
  if (!m_recentNames) m_recentNames = std::make_unique<RecentNames>(m_groupNameSize);
  std::array<RecentNames::Recent, 2>& recent = m_recentNames->Slot(name);
  const size_t place = recent[0].at == name ? 0 : 1;
  if (name && recent[place].at == name) {
    const std::u16string& pooled = *recent[place].pooled;
    if (place != 0) std::swap(recent[0], recent[1]);
    // A name of known length is compared whole; the pooled text holds no zero, so equal texts
    // end at the same place.
    if (length != kUnknownLength) {
      if (length == pooled.size() && std::memcmp(name, pooled.data(), length * sizeof(char16_t)) == 0 &&
          name[length] == 0)
        return pooled;
    }
    // Compared up to the first difference: a shorter name ends there, at its terminator.
    size_t same = 0;
    while (same < pooled.size() && name[same] == pooled[same]) ++same;
    if (same == pooled.size() && name[same] == 0) return pooled;
  }
  const std::u16string_view wanted = name ? std::u16string_view(name) : std::u16string_view();
  const std::u16string* pooled;
  {
    NamePool& pool = *m_names;
    std::lock_guard<std::mutex> hold(pool.lock);
    pooled = pool.Intern(wanted);
  }
  if (recent[0].at != name) recent[1] = recent[0];
  recent[0] = RecentNames::Recent{name, pooled};
  return *pooled;
}

// Inline: every group of a file being written or read is made here.
[[gnu::always_inline]] inline std::unique_ptr<FileObject::Table> FileObject::NewTable(SHORT type, Table* parent,
                                                                                    bool writable, Pool* pool) {
  if (!pool) {
    if (!m_pool) m_pool = std::make_unique<Pool>(m_created);
    pool = m_pool.get();
  }
  std::unique_ptr<Table> table(new (pool) Table(pool));
  table->node.sType = type;
  table->node.pFileDesc = reinterpret_cast<HXTIFF_NODE_PTR>(&m_fileDesc);
  if (type == GROUP_DESC) {
    table->node.pSection = m_section->node.pInfo;
    table->node.pInfo = reinterpret_cast<HXTIFF_NODE_PTR>(&table->group);
  } else {
    m_sectionDesc = std::make_unique<typeSectionDesc>();
    table->node.pInfo = reinterpret_cast<HXTIFF_NODE_PTR>(m_sectionDesc.get());
  }
  table->parent = parent;
  // Its descriptor starts zeroed: no items, none pointed at.
  table->Desc().sAccessMode = static_cast<SHORT>(writable ? WRITE_ACCESS_MODE : READ_ACCESS_MODE);
  return table;
}

[[gnu::always_inline]] inline void FileObject::Register(Table& table) { m_tables.Insert(&table); }

void FileObject::Retire(std::unique_ptr<Table> table) {
  std::vector<Table*> pending{table.get()};
  while (!pending.empty()) {
    Table* current = pending.back();
    pending.pop_back();
    m_tables.Erase(&current->node);
    for (const auto& child : current->Children())
      if (child) pending.push_back(child.get());
  }
  m_retired.push_back(std::move(table));
}

// ---- Placing and moving bytes -----------------------------------------------------------

[[gnu::always_inline]] inline uint32_t FileObject::Place(uint64_t size) {
  const uint64_t end = m_end + size;
  if (end > UINT32_MAX) RAISE(kUnexpected);
  if (m_created && end > m_room) {
    if (!m_storage->Reserve(end)) RAISE(kUnexpected);
    m_room = m_storage->Size();
  }
  const auto offset = static_cast<uint32_t>(m_end);
  m_end = end;
  m_fileDesc.dwFileOffset = static_cast<ULONG>(end);
  return offset;
}

uint64_t FileObject::ReadLimit() const { return m_created ? m_end : m_used; }

void FileObject::Transfer(bool write, uint64_t offset, uint64_t size, BYTE* buffer, LONG* progress) {
  // Only what has been placed can be written, and an opened file is never written.
  const uint64_t limit = write ? (m_created ? m_end : 0) : ReadLimit();
  if (!Inside(offset, size, limit)) RAISE(kUnexpected);
  if (size && !buffer) RAISE(E_POINTER);
  auto move = [&](uint64_t done, uint64_t count) {
    const bool ok = write ? m_storage->WriteAt(offset + done, buffer + done, static_cast<size_t>(count))
                          : m_storage->ReadAt(offset + done, buffer + done, static_cast<size_t>(count));
    if (!ok) RAISE(kUnexpected);
  };
  if (!progress) {
    move(0, size);
    return;
  }
  for (uint64_t done = 0; done < size;) {
    *progress = static_cast<LONG>(done * 100 / size);
    const uint64_t count = std::min<uint64_t>(kTransferChunk, size - done);
    move(done, count);
    done += count;
  }
}

[[gnu::always_inline]] inline void FileObject::Put(uint32_t offset, uint64_t size, const BYTE* bytes) {
  // Where the storage keeps the bytes when it can give that place, else through a transfer.
  if (BYTE* out = size ? m_storage->Claim(offset, static_cast<size_t>(size)) : nullptr) {
    std::memcpy(out, bytes, static_cast<size_t>(size));
    return;
  }
  Transfer(true, offset, size, const_cast<BYTE*>(bytes), nullptr);
}

void FileObject::ReadStored(uint64_t offset, void* buffer, uint64_t size) {
  if (!Inside(offset, size, ReadLimit())) RAISE(kCorruptFile);
  if (!m_storage->ReadAt(offset, buffer, static_cast<size_t>(size))) RAISE(kUnexpected);
}

namespace {

// `count` items at `out` as the file's records: the items in memory are the records, but for
// pNode, which the file holds as 0.
[[gnu::always_inline]] inline void CopyRecords(const typeItem* items, size_t count, BYTE* out) {
  const size_t size = count * kItemSize;
  if (size) std::memcpy(out, items, size);
  for (size_t at = offsetof(typeItem, pNode); at < size; at += kItemSize) std::memset(out + at, 0, 4);
}

}  // namespace

[[gnu::always_inline]] inline void FileObject::WriteTable(const Table& table, uint32_t offset) {
  const size_t size = table.items.size() * kItemSize;
  BYTE* out = size ? m_storage->Claim(offset, size) : nullptr;
  const bool inPlace = out != nullptr;
  if (!inPlace) {
    // One buffer serves every table of a close that the storage cannot take in place.
    m_tableBytes.resize(size);
    out = m_tableBytes.data();
  }
  CopyRecords(table.items.data(), table.items.size(), out);
  if (!inPlace) Transfer(true, offset, size, out, nullptr);
}

// ---- Building the tree ------------------------------------------------------------------

[[gnu::always_inline]] inline void FileObject::AppendValue(Table& table, USHORT tag, USHORT type, uint64_t countField, uint64_t byteSize,
                             const BYTE* value) {
  if (countField > UINT32_MAX || byteSize > UINT32_MAX) RAISE(kInvalidArgument);
  if (byteSize && !value) RAISE(E_POINTER);
  table.MakeRoom();
  typeItem item{tag, type, static_cast<ULONG>(countField), 0, 0};
  if (IsInline(byteSize)) {
    StoreInline(item.dwItemValue, value, static_cast<size_t>(byteSize));
  } else {
    item.dwItemValue = Place(byteSize);
    Put(item.dwItemValue, byteSize, value);
    item.pNode = static_cast<uint32_t>(byteSize);
  }
  table.Append(item);
}

void FileObject::CreateSection(const std::u16string& name) {
  // The writer's sizes tell about how many groups the file will hold: each takes at least its
  // name's item and its own in its parent, and most hold a few values besides.
  m_tables.Reserve(m_closeGroupSize / (kItemSize * 4));
  auto section = NewTable(SECTION_DESC, nullptr, true);
  section->Section().fileHeader = ToRecord(NewHeader(m_version));
  section->Name(name);
  section->Sync();
  Register(*section);
  try {
    Place(kHeaderSize);
  } catch (...) {
    m_tables.Erase(&section->node);
    throw;
  }
  m_section = std::move(section);
  m_fileDesc.wNbr = 1;
  m_fileDesc.sCanCreate = 0;
  m_fileDesc.pSectionTable = reinterpret_cast<HXTIFF_NODE_PTR>(&m_section->node);
}

[[gnu::always_inline]] inline typeItem FileObject::NameItem(LPCWSTR name, uint64_t count) {
  typeItem item{kGroupNameTag, kTypeString, static_cast<ULONG>(count), 0, 0};
  if (IsInline(count)) {
    StoreInline(item.dwItemValue, name, static_cast<size_t>(count));
  } else {
    item.dwItemValue = Place(count);
    Put(item.dwItemValue, count, reinterpret_cast<const BYTE*>(name));
    item.pNode = static_cast<uint32_t>(count);
  }
  return item;
}

[[gnu::always_inline]] inline FileObject::Table& FileObject::AppendGroup(Table& parent, USHORT tag,
                                                                         const std::u16string& name, LPCWSTR text,
                                                                         uint64_t nameCount, size_t room) {
  // The group is made whole, with its name's item, before its parent and the index learn of it:
  // a failure leaves them as they were. A writable parent means the file's pool is there.
  std::unique_ptr<Table> child = NewTable(GROUP_DESC, &parent, true, m_pool.get());
  Table& group = *child;
  group.Name(name);
  // Room for the items the writer expects (a hint, which may fail), at least for the name's.
  const bool hinted = room - 1 < UINT32_MAX;  // 0 wraps
  try {
    group.items.Reserve(*group.pool, hinted ? room : 4);
  } catch (const std::bad_alloc&) {
    if (!hinted) throw;
    group.items.Reserve(*group.pool, 4);
  }
  group.items.PushBack(*group.pool, NameItem(text, nameCount));
  group.group.dwNumOfItems = 1;
  group.group.pItems = group.items.data();
  Register(group);
  try {
    parent.AppendChild(tag, child);
  } catch (...) {
    m_tables.Erase(&group.node);
    throw;
  }
  return group;
}

void FileObject::BuildTable(const std::vector<ItemRecord>& records, Table& into) {
  into.items.Reserve(*into.pool, records.size());
  for (const ItemRecord& record : records)
    into.Append(typeItem{record.tag, record.type, record.count, record.value, 0});
}

std::unique_ptr<FileObject::Table> FileObject::ReadTable(Table& parent, size_t index, Pool* pool) {
  // The open checked every table of the file; the bytes are read again, inside the used length,
  // where the storage holds them when it does.
  const typeItem& item = parent.items[index];
  const uint64_t size = uint64_t{item.dwItemCount} * kItemSize;
  if (!Inside(item.dwItemValue, size, ReadLimit())) RAISE(kCorruptFile);
  std::vector<BYTE> read;
  const uint8_t* bytes = size ? m_storage->Held(item.dwItemValue, static_cast<size_t>(size)) : nullptr;
  if (size && !bytes) {
    read.resize(static_cast<size_t>(size));
    ReadStored(item.dwItemValue, read.data(), size);
    bytes = read.data();
  }
  auto child = NewTable(GROUP_DESC, &parent, false, pool);
  // The items in memory are the file's records (but for pNode, 0 here whatever the file holds):
  // made straight from them in one pass, and indexed once; a full open reads tens of thousands.
  if (size) child->items.Assign(*child->pool, RecordReader{bytes}, RecordReader{bytes + size});
  if (child->items.size() >= Table::kIndexedFrom) child->IndexItems();
  child->Sync();
  return child;
}

FileObject::Table* FileObject::Reach(Table& parent, size_t index) {
  if (Table* child = parent.ChildAt(index)) return child;
  // Only a group of an opened file waits to be read: a group written is made with its item.
  if (m_created || parent.Writable() || parent.items[index].wItemType != kTypeGroup) return nullptr;
  // A group reached below one read for a pass goes with it.
  auto child = ReadTable(parent, index, parent.pool);
  PoolArray<Table::Child>& children = parent.ChildrenToFill();
  if (children.empty()) children.Resize(*parent.pool, parent.items.size());
  Table& reached = *child;
  Register(reached);
  children[index] = std::move(child);
  return &reached;
}

HXTIFF_NODE_PTR FileObject::ReadPassing(HXTIFF_NODE_PTR parent, ULONG index, bool* passing) {
  std::lock_guard<platform::WordLock> lock(m_lock);
  *passing = false;
  if (m_log) Log(FileChange::Kind::Look, parent);
  const Node node = Find(parent);
  if (node.kind != Kind::Section && node.kind != Kind::Group) RAISE(kInvalidArgument);
  Table& table = *node.table;
  if (index >= table.items.size() || table.items[index].wItemType != kTypeGroup) RAISE(kInvalidArgument);
  if (Table* child = table.ChildAt(index)) return reinterpret_cast<HXTIFF_NODE_PTR>(&child->node);
  if (m_created || table.Writable()) RAISE(kUnexpected);  // a group written is made with its item
  if (!m_passingPool) m_passingPool = std::make_unique<Pool>(false);
  std::unique_ptr<Table> child = ReadTable(table, index, m_passingPool.get());
  if (m_passing.size() == m_passing.capacity()) m_passing.reserve(std::max<size_t>(8, m_passing.size() * 2));
  Register(*child);
  const HXTIFF_NODE_PTR handle = reinterpret_cast<HXTIFF_NODE_PTR>(&child->node);
  m_passing.push_back(std::move(child));
  *passing = true;
  return handle;
}

void FileObject::LetGo(HXTIFF_NODE_PTR group) noexcept {
  std::lock_guard<platform::WordLock> lock(m_lock);
  for (size_t i = m_passing.size(); i-- > 0;) {
    if (reinterpret_cast<HXTIFF_NODE_PTR>(&m_passing[i]->node) != group) continue;
    // Its handle and those of the groups reached below it die with it.
    struct Forget {
      static void Below(NodeIndex& tables, const Table& table) noexcept {
        tables.Erase(&table.node);
        for (const auto& child : table.Children())
          if (child) Below(tables, *child);
      }
    };
    Forget::Below(m_tables, *m_passing[i]);
    m_passing.erase(m_passing.begin() + static_cast<std::ptrdiff_t>(i));
    if (m_passing.empty() && m_passingPool) {
      NoteHeapLetGo(m_passingPool->Bytes());
      m_passingPool.reset();  // after the last table read for a pass
    }
    return;
  }
}

// ---- Closing ------------------------------------------------------------------------------

void FileObject::CloseChildren(Table& table, size_t first, size_t count, bool save) {
  if (!table.HasChildren()) return;  // no child group: most tables
  PoolArray<Table::Child>& children = table.extra->children;
  // Most items of a table that has child groups are values: their empty child is looked at first.
  const size_t end = std::min({first + count, table.items.size(), children.size()});
  for (size_t i = first; i < end; ++i) {
    if (!children[i]) continue;
    if (m_closingFile && save) {
      // Most child groups of a closing file come in runs of tables without child groups.
      const size_t past = CloseLeaves(table, i, end);
      if (past != i) {
        i = past - 1;
        continue;
      }
    }
    typeItem& item = table.items[i];
    if (!ClosesLikeGroup(item.wItemType)) continue;
    // The child's count and table offset go straight into its item.
    Table& closing = *children[i];
    if (m_closingFile && !closing.HasChildren()) {
      CloseLeaf(closing, save, item);
    } else {
      CloseTable(closing, save, &item.dwItemCount, &item.dwItemValue);
    }
    // A whole file being closed lets its tables go as they are written: no handle is looked up
    // again before the node index is cleared.
    if (m_closingFile) {
      Table::LetGoClosed(children[i]);
    } else {
      Retire(std::move(children[i]));
    }
  }
}

// The run of tables without child groups under the items of `table` from `first` on (before
// `end`), while a whole file closes and saves: what CloseLeaf does for each in turn, their records
// placed in one piece, each table after the one before. Where the run ends (`first` when it holds
// none).
[[gnu::noinline]] size_t FileObject::CloseLeaves(Table& table, size_t first, size_t end) {
  PoolArray<Table::Child>& children = table.extra->children;  // CloseChildren's, which has some
  uint64_t bytes = 0;
  size_t past = first;
  for (; past < end; ++past) {
    const Table* leaf = children[past].get();
    if (!leaf || !ClosesLikeGroup(table.items[past].wItemType) || leaf->HasChildren() || !leaf->Writable() ||
        leaf->items.empty())
      break;
    bytes += uint64_t{leaf->items.size()} * kItemSize;
  }
  if (past == first) return first;
  uint32_t at = Place(bytes);
  BYTE* out = m_storage->Claim(at, static_cast<size_t>(bytes));
  for (size_t i = first; i < past; ++i) {
    Table::Child& child = children[i];
    const size_t count = child->items.size();
    typeItem& item = table.items[i];
    item.dwItemCount = static_cast<ULONG>(count);
    item.dwItemValue = at;
    if (out) {
      CopyRecords(child->items.data(), count, out);
      out += count * kItemSize;
    } else {
      WriteTable(*child, at);
    }
    at += static_cast<uint32_t>(count * kItemSize);
    Table::LetGoClosed(child);
  }
  return past;
}

// A table without child groups while a whole file closes, as most of a file's tables are: what
// CloseTable does for it, in the walk of its parent instead of a call of its own.
[[gnu::always_inline]] inline void FileObject::CloseLeaf(Table& table, bool save, typeItem& item) {
  item.dwItemCount = static_cast<ULONG>(table.items.size());
  if (!table.Writable()) return;
  if (table.items.empty()) RAISE(kFailure);
  const uint32_t at = Place(uint64_t{table.items.size()} * kItemSize);
  item.dwItemValue = at;
  if (save) WriteTable(table, at);
}

HRESULT FileObject::CloseTable(Table& table, bool save, ULONG* itemCount, ULONG* offset) {
  if (itemCount) *itemCount = static_cast<ULONG>(table.items.size());
  // Most tables have no child group: no call for them.
  if (table.HasChildren()) CloseChildren(table, 0, table.items.size(), save);
  HRESULT hr = S_FALSE;
  if (table.Writable()) {
    if (table.items.empty()) RAISE(kFailure);
    const uint32_t at = Place(uint64_t{table.items.size()} * kItemSize);
    if (offset) *offset = at;
    if (save) WriteTable(table, at);
    hr = S_OK;
  }
  // A whole file being closed destroys the table next, with its arrays.
  if (!m_closingFile) table.Clear();
  return hr;
}

void FileObject::SaveSection() {
  if (m_section) {
    Table& section = *m_section;
    size_t closing = section.items.size();
    if (PreviewOnly()) closing = std::min<size_t>(closing, 2);
    m_closingFile = true;
    CloseChildren(section, 0, closing, true);
    const uint32_t at = Place(uint64_t{section.items.size()} * kItemSize);
    WriteTable(section, at);
    typeFileHeader& header = section.Section().fileHeader;
    header.dwFileContentsOffset = at;
    header.dwFileContentsItems = static_cast<ULONG>(section.items.size());
    header.dwFileLength = static_cast<ULONG>(m_end);
    uint8_t bytes[kHeaderSize];
    EncodeHeader(FromRecord(header), bytes);
    Transfer(true, 0, kHeaderSize, bytes, nullptr);
  }
  std::unique_ptr<FileStorage> storage = std::move(m_storage);
  m_view = nullptr;
  m_stream = nullptr;
  if (!storage->Finish(m_end)) RAISE(kUnexpected);
  // The new file takes the old one's place in one step, or not at all.
  if (!MoveFileEx(m_savingName.c_str(), m_fileName.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    RAISE(HRESULT_FROM_WIN32(GetLastError()));
}

void FileObject::Release(bool keepWrittenFile) {
  m_closingFile = false;
  ++m_groupChanges;
  m_groupsNotes.clear();
  decltype(m_tableBytes)().swap(m_tableBytes);
  m_tables.Clear();
  m_retired.clear();
  m_passing.clear();
  m_passingPool.reset();  // after the groups read for a pass
  m_section.reset();
  m_sectionDesc.reset();
  if (m_pool) NoteHeapLetGo(m_pool->Bytes());
  m_pool.reset();  // after every table
  m_recentNames.reset();  // before the pool its names are in
  m_names.reset();
  m_fileNode = typeNode{};
  m_fileDesc = typeFileDesc{};
  m_open = false;
  m_view = nullptr;
  m_stream = nullptr;
  m_storage.reset();
  if (m_created && !keepWrittenFile) DeleteFile(m_savingName.c_str());
  m_created = false;
  m_end = 0;
  m_room = 0;
  m_used = 0;
  m_fileName.clear();
  m_savingName.clear();
}

void FileObject::RemoveFrom(Table& parent, size_t index) {
  parent.items[index].wItemType = kTypeString;
  Table& group = *parent.ChildAt(index);
  for (size_t i = group.items.size(); i-- > 0;) {
    typeItem& item = group.items[i];
    if (item.wItemType & kMarkerBit) continue;
    if (item.wItemType == kTypeGroup && group.ChildAt(i)) {
      RemoveFrom(group, i);
    } else {
      item.wItemType = kTypeString;
    }
  }
}

// ---- Recording ----------------------------------------------------------------------------

void FileObject::RecordChanges(std::vector<FileChange>* log) noexcept {
  std::lock_guard<platform::WordLock> lock(m_lock);
  m_log = log;
}

void FileObject::KeepGroupsNote(HXTIFF_NODE_PTR group, std::shared_ptr<void> note) {
  std::lock_guard<platform::WordLock> lock(m_lock);
  // Notes taken at different states of the groups are not kept together.
  if (m_groupsNotesAt != m_groupChanges) m_groupsNotes.clear();
  m_groupsNotesAt = m_groupChanges;
  m_groupsNotes.emplace_back(group, std::move(note));
}

std::shared_ptr<void> FileObject::TakeGroupsNote(HXTIFF_NODE_PTR group) noexcept {
  std::lock_guard<platform::WordLock> lock(m_lock);
  if (m_groupsNotesAt != m_groupChanges) {
    m_groupsNotes.clear();
    return nullptr;
  }
  for (auto it = m_groupsNotes.begin(); it != m_groupsNotes.end(); ++it) {
    if (it->first != group) continue;
    std::shared_ptr<void> note = std::move(it->second);
    m_groupsNotes.erase(it);
    return note;
  }
  return nullptr;
}

FileChange& FileObject::Log(FileChange::Kind kind, HXTIFF_NODE_PTR node) const {
  FileChange& change = m_log->emplace_back();
  change.kind = kind;
  change.node = node;
  return change;
}

void FileObject::LogWrite(FileChange::Kind kind, HXTIFF_NODE_PTR node, const ItemWrite& write) {
  FileChange& change = Log(kind, node);
  change.tag = write.tag;
  change.type = write.type;
  change.typeSize = write.typeSize;
  change.itemCount = write.itemCount;
  const uint64_t bytes = ByteSize(write.typeSize, write.itemCount);
  if (bytes && write.value) change.value.assign(write.value, write.value + bytes);
}

// ---- The operations -----------------------------------------------------------------------

HRESULT FileObject::Allocate(HXTIFF_NODE_PTR parent, ULONG size, ULONG* offset) {
  std::lock_guard<platform::WordLock> lock(m_lock);
  Node node = Find(parent);
  if (node.kind == Kind::File) {
    if (m_fileDesc.wNbr == 0 || m_fileDesc.sCanCreate != 0) RAISE(kInvalidArgument);
  } else if (node.kind == Kind::None) {
    RAISE(kCorruptFile);
  }
  if (!offset) RAISE(E_POINTER);
  *offset = Place(size);
  if (m_log) Log(FileChange::Kind::Other, parent);
  return S_OK;
}

HRESULT FileObject::Close(LONG save) {
  std::lock_guard<platform::WordLock> lock(m_lock);
  ++m_groupChanges;
  if (m_log) Log(FileChange::Kind::Other, nullptr);
  if (!m_open) return S_FALSE;
  const bool saving = save && m_created;
  if (saving) {
    try {
      SaveSection();
    } catch (...) {
      // Nothing half written survives: the previous file stays as it was.
      Release(false);
      throw;
    }
  }
  Release(saving);
  return S_OK;
}

HRESULT FileObject::CloseGroup(HXTIFF_NODE_PTR group, LONG save, ULONG* itemCount, ULONG* offset) {
  std::lock_guard<platform::WordLock> lock(m_lock);
  ++m_groupChanges;
  if (m_log) Log(FileChange::Kind::Other, group);
  Node node = Find(group);
  if (node.kind != Kind::Group) RAISE(kCorruptFile);
  Table& table = *node.table;
  Table& parent = *table.parent;
  size_t index = SIZE_MAX;
  if (parent.extra) {
    const PoolArray<Table::Child>& children = parent.extra->children;
    for (size_t i = 0; i < children.size(); ++i)
      if (children[i].get() == &table) index = i;
  }
  typeItem* item = index < parent.items.size() ? &parent.items[index] : nullptr;

  ULONG count = 0;
  ULONG at = item ? item->dwItemValue : 0;
  const HRESULT hr = CloseTable(table, save != 0, &count, &at);
  if (itemCount) *itemCount = count;
  if (offset && hr == S_OK) *offset = at;
  if (item) {
    // The parent's item learns where the table went, so that closing the parent does not
    // close the group a second time.
    if (ClosesLikeGroup(item->wItemType)) {
      item->dwItemCount = count;
      item->dwItemValue = at;
    }
    Retire(std::move(parent.extra->children[index]));
  }
  return hr;
}

HRESULT FileObject::Create(LPCWSTR fileName, ULONG dataSize, HXTIFF_NODE_PTR* mainNode) {
  if (mainNode) *mainNode = nullptr;
  m_dataSize = dataSize;
  std::lock_guard<platform::WordLock> lock(m_lock);
  ++m_groupChanges;
  // The name is checked before anything is opened.
  if (!fileName || !*fileName) RAISE(kInvalidArgument);
  size_t length = 0;
  while (length <= kMaxFileName && fileName[length]) ++length;
  if (length > kMaxFileName) RAISE(kInvalidArgument);
  if (!mainNode) RAISE(E_POINTER);
  if (m_open) RAISE(kUnexpected);
  const DWORD attributes = GetFileAttributes(fileName);
  if (attributes != INVALID_FILE_ATTRIBUTES &&
      (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)))
    RAISE(kReadOnly);

  std::u16string name(fileName, length);
  std::u16string saving = name + kSavingSuffix;
  std::unique_ptr<FileStorage> storage;
  if (m_networkSaving) {
    storage = CreateStreamStorage(saving.c_str());
    if (!storage) return E_FAIL;
  } else {
    const uint64_t size = uint64_t{dataSize} + m_groupNameSize + m_largeValuesSize + m_closeGroupSize;
    StorageError error;
    storage = CreateWrittenStorage(saving.c_str(), size, error, &KeptWindow);
    if (!storage) RAISE(error.file ? HRESULT_FROM_WIN32(error.code) : kUnexpected);
  }

  m_storage = std::move(storage);
  m_room = 0;
  m_view = nullptr;  // mapped when a writer first asks for it
  m_stream = m_storage->Stream();
  m_created = true;
  m_fileName.swap(name);
  m_savingName.swap(saving);
  m_end = 0;
  m_fileDesc = typeFileDesc{};
  m_fileDesc.sCanCreate = 1;
  m_fileNode = typeNode{};
  m_fileNode.sType = FILE_DESC;
  m_fileNode.pInfo = reinterpret_cast<HXTIFF_NODE_PTR>(&m_fileDesc);
  m_open = true;
  *mainNode = reinterpret_cast<HXTIFF_NODE_PTR>(&m_fileNode);
  return S_OK;
}

// One body for CreateGroup and a run of them: two copies would crowd the unit's other inlined
// helpers out of line.
[[gnu::noinline]] void FileObject::NewGroupHeld(USHORT groupId, LPCWSTR name, const void* pool,
                                                const std::u16string* pooledName, HXTIFF_NODE_PTR parent,
                                                HXTIFF_NODE_PTR* child, size_t room, size_t nameLength) {
  ++m_groupChanges;
  Node node = Find(parent);
  if (node.kind == Kind::None) RAISE(kNoFile);
  if (!name) RAISE(kInvalidArgument);
  if (!child) RAISE(E_POINTER);
  // One section per file; an opened file has its own already.
  if (node.kind == Kind::File ? m_fileDesc.sCanCreate == 0 : !node.table->Writable()) RAISE(kReadOnly);
  // A name pooled ahead in this very pool needs no look-up.
  const std::u16string* pooled = pool && pool == m_names.get() ? pooledName : &Named(name, nameLength);
  // The pooled name is the caller's text up to its end: the new table's first item, which no
  // index has to learn.
  const uint64_t count = GroupNameCount(pooled->size());
  if (count > UINT32_MAX) RAISE(kInvalidArgument);
  Table* created;
  if (node.kind == Kind::File) {
    CreateSection(*pooled);
    created = m_section.get();
    created->MakeRoom();
    created->items.PushBack(*created->pool, NameItem(name, count));
    created->Sync();
  } else {
    created = &AppendGroup(*node.table, groupId, *pooled, name, count, room);
  }
  *child = reinterpret_cast<HXTIFF_NODE_PTR>(&created->node);
  if (m_log) {
    FileChange& change = Log(node.kind == Kind::File ? FileChange::Kind::Other : FileChange::Kind::Group, parent);
    change.group = *child;
    change.tag = groupId;
    change.name = name;
  }
}

HRESULT FileObject::CreateGroups(const PooledNames& pooled, const GroupMake* makes, size_t count,
                                 std::vector<HXTIFF_NODE_PTR>& nodes) {
  // Room for every handle first: once a group is made, nothing but the next group can fail.
  nodes.reserve(nodes.size() + count);
  std::lock_guard<platform::WordLock> lock(m_lock);
  // Names of this file's pool, and no log to tell: each group goes straight into its parent, which
  // is looked up once for the groups after it that it takes too (most of a run are one parent's).
  const bool direct = !m_log && pooled.pool && pooled.pool.get() == m_names.get();
  Table* parentTable = nullptr;
  uint32_t parentAt = UINT32_MAX;
  for (size_t i = 0; i < count; ++i) {
    const GroupMake& make = makes[i];
    if (make.parent >= nodes.size() || make.name >= pooled.names.size() || !pooled.names[make.name])
      RAISE(kInvalidArgument);
    const std::u16string& name = *pooled.names[make.name];
    const HXTIFF_NODE_PTR parent = nodes[make.parent];
    // The file's own node would take a section, which a run does not make.
    if (parent == reinterpret_cast<const BYTE*>(&m_fileNode)) RAISE(kInvalidArgument);
    if (direct) {
      ++m_groupChanges;
      if (make.parent != parentAt) {
        const Node node = Find(parent);
        if (node.kind == Kind::None) RAISE(kNoFile);
        if (!node.table->Writable()) RAISE(kReadOnly);
        parentTable = node.table;
        parentAt = make.parent;
      }
      const uint64_t nameCount = GroupNameCount(name.size());
      if (nameCount > UINT32_MAX) RAISE(kInvalidArgument);
      Table& made = AppendGroup(*parentTable, make.tag, name, name.c_str(), nameCount, make.room);
      nodes.push_back(reinterpret_cast<HXTIFF_NODE_PTR>(&made.node));
      continue;
    }
    HXTIFF_NODE_PTR child = nullptr;
    NewGroupHeld(make.tag, name.c_str(), pooled.pool.get(), &name, parent, &child, make.room, name.size());
    nodes.push_back(child);
  }
  return S_OK;
}

HRESULT FileObject::CreateGroup(USHORT groupId, LPCWSTR name, HXTIFF_NODE_PTR parent, HXTIFF_NODE_PTR* child,
                                size_t room, size_t nameLength) {
  if (child) *child = nullptr;
  std::lock_guard<platform::WordLock> lock(m_lock);
  NewGroupHeld(groupId, name, nullptr, nullptr, parent, child, room, nameLength);
  return S_OK;
}

std::shared_ptr<const FileObject::PooledNames> FileObject::PoolNames(std::shared_ptr<const PooledNames> known,
                                                                    const std::u16string* texts, size_t count) {
  std::lock_guard<platform::WordLock> lock(m_lock);
  if (!m_names) m_names = SharedNames();
  if (known && known->pool.get() == m_names.get()) return known;
  auto pooled = std::make_shared<PooledNames>();
  pooled->names.resize(count);
  NamePool& pool = *m_names;
  {
    std::lock_guard<std::mutex> hold(pool.lock);
    for (size_t i = 0; i < count; ++i) {
      // Up to its first zero, as CreateGroup takes a name.
      pooled->names[i] = pool.Intern(std::u16string_view(texts[i].c_str()));
    }
  }
  pooled->pool = m_names;
  return pooled;
}

HRESULT FileObject::GetGroup(HXTIFF_NODE_PTR, ULONG, HXTIFF_NODE_PTR* group) {
  if (!group) return E_POINTER;
  *group = nullptr;
  return S_OK;
}

HRESULT FileObject::GetItemInfo(HXTIFF_NODE_PTR group, ULONG index, USHORT* tag, USHORT* type, ULONG* count,
                                ULONG* value, HXTIFF_NODE_PTR* subGroup, WCHAR* groupName) {
  std::lock_guard<platform::WordLock> lock(m_lock);
  if (m_log) Log(FileChange::Kind::Look, group);
  auto copyName = [groupName](const Table* table) {
    if (!groupName) return;
    size_t length = 0;
    const char16_t* name = table ? table->Name() : nullptr;
    if (name)
      for (; length + 1 < kNameBuffer && name[length]; ++length) groupName[length] = name[length];
    groupName[length] = 0;
  };
  auto store = [&](USHORT itemTag, USHORT itemType, ULONG itemCount, ULONG itemValue, Table* child) {
    if (tag) *tag = itemTag;
    if (type) *type = itemType;
    if (count) *count = itemCount;
    if (value) *value = itemValue;
    if (subGroup) *subGroup = child ? reinterpret_cast<HXTIFF_NODE_PTR>(&child->node) : nullptr;
    copyName(child);
  };

  Node node = Find(group);
  switch (node.kind) {
    case Kind::File:
      if (index >= m_fileDesc.wNbr) return E_UNEXPECTED;
      store(0, 0, m_section->Section().fileHeader.dwFileContentsItems, 0, m_section.get());
      return S_OK;
    case Kind::Section:
    case Kind::Group: {
      Table& table = *node.table;
      if (index >= table.items.size()) return E_UNEXPECTED;
      // A group of an opened file gets its table when its handle is first handed out.
      const typeItem& item = table.items[index];
      Table* child = item.wItemType != kTypeGroup ? nullptr : subGroup ? Reach(table, index) : table.ChildAt(index);
      store(item.wItemTag, item.wItemType, item.dwItemCount, item.dwItemValue, child);
      return S_OK;
    }
    case Kind::None:
      break;
  }
  // A file node without a file has no section to describe.
  if (group == reinterpret_cast<const BYTE*>(&m_fileNode)) return E_UNEXPECTED;
  RAISE(kInvalidArgument);
}

[[gnu::always_inline]] inline const typeItem* FileObject::LookUp(HXTIFF_NODE_PTR group, USHORT tag) const {
  if (m_log) Log(FileChange::Kind::Look, group);
  const Node node = Find(group);
  if (node.kind == Kind::File) return nullptr;  // its one entry is the section, of tag 0
  if (node.kind == Kind::None) RAISE(kInvalidArgument);
  return node.table->FindFirst(tag);
}

bool FileObject::FindItem(HXTIFF_NODE_PTR group, USHORT tag, USHORT* type, ULONG* count) const {
  std::lock_guard<platform::WordLock> lock(m_lock);
  const typeItem* item = LookUp(group, tag);
  if (!item) return false;
  if (type) *type = item->wItemType;
  if (count) *count = item->dwItemCount;
  return true;
}

template <typename Self, typename Each>
void FileObject::EachGroupItem(Self& self, HXTIFF_NODE_PTR group, Each&& each) {
  std::lock_guard<platform::WordLock> lock(self.m_lock);
  if (self.m_log) self.Log(FileChange::Kind::Look, group);
  const Node node = self.Find(group);
  if (node.kind == Kind::None) RAISE(kInvalidArgument);
  if (node.kind == Kind::File) return;  // its one entry is the section, of type 0
  Table& table = *node.table;
  for (size_t i = 0; i < table.items.size(); ++i) {
    if (table.items[i].wItemType == kTypeGroup) each(table, i);
  }
}

void FileObject::GroupItems(HXTIFF_NODE_PTR group, std::vector<std::pair<ULONG, USHORT>>& items) const {
  items.clear();
  EachGroupItem(*this, group, [&](const Table& table, size_t i) {
    if (items.empty()) {
      // Room for them all at the first: a copy asks this of every group it fills.
      size_t count = 0;
      for (size_t k = i; k < table.items.size(); ++k) count += table.items[k].wItemType == kTypeGroup;
      items.reserve(count);
    }
    items.emplace_back(static_cast<ULONG>(i), table.items[i].wItemTag);
  });
}

void FileObject::GroupNodes(HXTIFF_NODE_PTR group, std::vector<std::pair<HXTIFF_NODE_PTR, USHORT>>& groups) {
  groups.clear();
  EachGroupItem(*this, group, [&](Table& table, size_t i) {
    Table* child = Reach(table, i);
    groups.emplace_back(child ? reinterpret_cast<HXTIFF_NODE_PTR>(&child->node) : nullptr, table.items[i].wItemTag);
  });
}

void FileObject::ReserveItems(HXTIFF_NODE_PTR group, size_t count) noexcept {
  std::lock_guard<platform::WordLock> lock(m_lock);
  const Node node = Find(group);
  if (node.kind == Kind::Group && node.table->Writable()) node.table->Reserve(count);
}

HRESULT FileObject::GetItemQty(HXTIFF_NODE_PTR parent, ULONG* quantity) {
  std::lock_guard<platform::WordLock> lock(m_lock);
  if (m_log) Log(FileChange::Kind::Look, parent);
  Node node = Find(parent);
  if (node.kind == Kind::None) RAISE(kInvalidArgument);
  if (!quantity) RAISE(E_POINTER);
  *quantity = node.kind == Kind::File ? m_fileDesc.wNbr : static_cast<ULONG>(node.table->items.size());
  return S_OK;
}

HRESULT FileObject::IsValidFile(LONG* valid) {
  if (!valid) return E_POINTER;
  *valid = m_open ? 1 : 0;
  return S_OK;
}

HRESULT FileObject::Open(LPCWSTR fileName, HXTIFF_NODE_PTR* mainNode) {
  if (mainNode) *mainNode = nullptr;
  std::lock_guard<platform::WordLock> lock(m_lock);
  ++m_groupChanges;
  if (!fileName || !*fileName) RAISE(kInvalidArgument);
  if (!mainNode) RAISE(E_POINTER);
  if (m_open) RAISE(kUnexpected);

  std::unique_ptr<FileStorage> storage;
  if (m_networkSaving) {
    storage = OpenStreamStorage(fileName);
    if (!storage) return E_FAIL;
  } else {
    StorageError error;
    storage = OpenMappedStorage(fileName, error);
    if (!storage) {
      if (error.file) return E_FAIL;
      RAISE(kUnexpected);
    }
  }
  // Every table is checked now; only the section's is kept, the groups' are read when reached.
  LoadedTree tree;
  switch (LoadTree(*storage, PreviewOnly(), tree, nullptr, TreeKeeping::Section)) {
    case LoadResult::Loaded:
      break;
    case LoadResult::Refused:
      return S_FALSE;  // not a file of this format: nothing of it stays open
    case LoadResult::ReadFailed:
      RAISE(kUnexpected);
  }

  try {
    m_storage = std::move(storage);
    m_view = m_storage->View();
    m_stream = m_storage->Stream();
    m_created = false;
    m_section = NewTable(SECTION_DESC, nullptr, false);
    m_section->Section().fileHeader = ToRecord(tree.header);
    Register(*m_section);
    BuildTable(tree.tables[0].items, *m_section);
  } catch (...) {
    Release(false);
    throw;
  }
  m_fileDesc = typeFileDesc{};
  m_fileDesc.dwFileOffset = tree.header.length;
  m_fileDesc.wNbr = 1;
  m_fileDesc.pSectionTable = reinterpret_cast<HXTIFF_NODE_PTR>(&m_section->node);
  m_fileNode = typeNode{};
  m_fileNode.sType = FILE_DESC;
  m_fileNode.pInfo = reinterpret_cast<HXTIFF_NODE_PTR>(&m_fileDesc);
  m_end = m_used = tree.header.length;
  m_version = tree.header.version;
  m_open = true;
  *mainNode = reinterpret_cast<HXTIFF_NODE_PTR>(&m_fileNode);
  return S_OK;
}

HRESULT FileObject::HXTIFFSizeOf(USHORT type, ULONG* size) {
  if (!size) return E_POINTER;
  *size = ElementSize(type);
  return S_OK;
}

HRESULT FileObject::Read(HXTIFF_NODE_PTR parent, ULONG fileOffset, USHORT itemType, ULONG itemCount, BYTE* buffer,
                         LONG* progress) {
  std::lock_guard<platform::WordLock> lock(m_lock);
  if (m_log) Log(FileChange::Kind::Other, parent);
  SectionOrGroup(parent, kCorruptFile, __LINE__);
  Transfer(false, fileOffset, ByteSize(ElementSize(itemType), itemCount), buffer, progress);
  return S_OK;
}

template <typename Take>
void FileObject::FoundText(const typeItem& item, ULONG typeSize, Take&& take) {
  const uint64_t bytes = ByteSize(typeSize, item.dwItemCount);
  if (IsInline(bytes)) {
    char16_t units[3] = {};
    LoadInline(item.dwItemValue, units, static_cast<size_t>(bytes));
    const size_t length = units[0] == 0 ? 0 : units[1] == 0 ? 1 : 2;
    take(reinterpret_cast<const uint8_t*>(units), length, false);
    return;
  }
  // A text of the file is never trusted to end with its zero: it ends at its first zero unit
  // or with its bytes, whichever comes first.
  if (!Inside(item.dwItemValue, bytes, ReadLimit())) RAISE(kCorruptFile);
  const auto size = static_cast<size_t>(bytes);
  std::vector<uint8_t> read;
  const uint8_t* stored = m_storage->Held(item.dwItemValue, size);
  if (!stored) {
    read.resize(size);
    ReadStored(item.dwItemValue, read.data(), size);
    stored = read.data();
  }
  // An odd last byte is the low half of a last unit.
  size_t units = 0;
  while (2 * units + 1 < size && (stored[2 * units] != 0 || stored[2 * units + 1] != 0)) ++units;
  const bool oddTail = 2 * units + 1 == size && stored[size - 1] != 0;
  take(stored, units, oddTail);
}

bool FileObject::ReadText(HXTIFF_NODE_PTR group, USHORT tag, ULONG typeSize, std::u16string& text) {
  std::lock_guard<platform::WordLock> lock(m_lock);
  const typeItem* item = LookUp(group, tag);
  if (!item) return false;
  if (item->wItemType != kTypeString) RAISE(kCorruptFile);
  // Told as the look-up and the read it stands for.
  if (m_log) Log(FileChange::Kind::Look, group);
  if (tag == kGroupNameTag) RAISE(kInvalidArgument);
  FoundText(*item, typeSize, [&](const uint8_t* stored, size_t units, bool oddTail) {
    text.resize(units + (oddTail ? 1 : 0));
    if (units) std::memcpy(text.data(), stored, units * 2);
    if (oddTail) text[units] = stored[2 * units];
  });
  return true;
}

HRESULT FileObject::ReadTagStringValue(HXTIFF_NODE_PTR parent, LONG* found, USHORT tag, ULONG typeSize, BSTR* value,
                                       ULONG* count) {
  if (found) *found = 0;
  if (count) *count = 1;
  std::lock_guard<platform::WordLock> lock(m_lock);
  if (m_log) Log(FileChange::Kind::Look, parent);
  Node node = Find(parent);
  if (tag == kGroupNameTag || (node.kind != Kind::Section && node.kind != Kind::Group)) RAISE(kInvalidArgument);
  if (!value) RAISE(E_POINTER);
  const typeItem* item = node.table->FindFirst(tag);
  if (!item) {
    SysFreeString(*value);
    *value = nullptr;
    if (count) *count = 0;
    return S_OK;
  }
  if (item->wItemType != kTypeString) RAISE(kInvalidArgument);

  BSTR result = nullptr;
  FoundText(*item, typeSize, [&](const uint8_t* stored, size_t units, bool oddTail) {
    result = SysAllocStringLen(nullptr, static_cast<UINT>(units + (oddTail ? 1 : 0)));
    if (result && units) std::memcpy(result, stored, units * 2);
    if (result && oddTail) result[units] = stored[2 * units];
  });
  if (!result) RAISE(kOutOfMemory);
  SysFreeString(*value);
  *value = result;
  if (count) *count = 0;
  if (found) *found = 1;
  return S_OK;
}

HRESULT FileObject::ReadTagValue(HXTIFF_NODE_PTR parent, LONG* found, USHORT tag, ULONG typeSize, BYTE* value,
                                 ULONG* count) {
  if (found) *found = 0;
  if (count) *count = 1;
  std::lock_guard<platform::WordLock> lock(m_lock);
  if (m_log) Log(FileChange::Kind::Look, parent);
  Node node = Find(parent);
  if (tag == kGroupNameTag || (node.kind != Kind::Section && node.kind != Kind::Group)) RAISE(kInvalidArgument);
  if (!value && typeSize) RAISE(E_POINTER);
  const typeItem* item = node.table->FindFirst(tag);
  if (!item) {
    if (typeSize) std::memset(value, 0, typeSize);
    if (count) *count = 0;
    return S_OK;
  }
  ReadFound(*item, typeSize, value, count);
  if (found) *found = 1;
  return S_OK;
}

void FileObject::ReadFound(const typeItem& found, ULONG typeSize, BYTE* value, ULONG* count) {
  const typeItem* item = &found;
  const USHORT type = item->wItemType;
  if (type == kTypeString) RAISE(kInvalidArgument);

  // The caller's buffer holds typeSize bytes: a stored item that would not fit it, or that is
  // of another scalar type than the one read, is not taken.
  const uint64_t bytes = ByteSize(typeSize, item->dwItemCount);
  if (IsScalarType(type) && ElementSize(type) != typeSize) RAISE(kCorruptFile);
  ULONG resultCount = 0;
  if (IsInline(bytes)) {
    if (bytes > typeSize) RAISE(kCorruptFile);
    if (bytes) LoadInline(item->dwItemValue, value, static_cast<size_t>(bytes));
  } else if ((type == kTypeDouble && bytes == 8) || type == kTypeEightByteLegacy) {
    if (typeSize < 8) RAISE(kCorruptFile);
    ReadStored(item->dwItemValue, value, 8);
  } else if (type == kTypeBinary) {
    if (bytes != typeSize) RAISE(kCorruptFile);
    ReadStored(item->dwItemValue, value, bytes);
  } else {
    // Left for Read: the offset in the first four bytes, the count beside.
    if (typeSize < 4) RAISE(kCorruptFile);
    LoadInline(item->dwItemValue, value, 4);
    resultCount = item->dwItemCount;
  }
  if (count) *count = resultCount;
}

bool FileObject::ReadScalar(HXTIFF_NODE_PTR group, USHORT tag, USHORT itemType, ULONG typeSize, BYTE* value) {
  ScalarRead read{tag, itemType, typeSize, value, false};
  ReadScalars(group, &read, 1);
  return read.found;
}

template <typename Finder>
[[gnu::always_inline]] inline void FileObject::ScalarsFound(Finder&& find, HXTIFF_NODE_PTR group, ScalarRead* reads,
                                                            size_t count, HeldBytes held) {
  std::vector<FileChange>* const log = m_log;
  // The stored bytes up to the read limit, where the storage holds them all (a mapped file): a
  // double kept out of its item is read from there, once asked for.
  const uint8_t* stored = held.bytes;
  uint64_t limit = held.limit;
  bool storedAsked = held.asked;
  for (size_t i = 0; i < count; ++i) {
    ScalarRead& read = reads[i];
    read.found = false;
    if (log) Log(FileChange::Kind::Look, group);
    if (read.tag == kGroupNameTag) RAISE(kInvalidArgument);
    if (!read.value && read.typeSize) RAISE(E_POINTER);
    const typeItem* item = find(read.tag);
    if (!item) continue;
    if (item->wItemType != read.itemType || item->dwItemCount != 1) RAISE(kCorruptFile);
    // Most reads are one scalar of its own size kept inside the item, or a double: read here as
    // ReadFound would.
    if (read.typeSize <= kInlineBytes && IsScalarType(item->wItemType) && ElementSize(item->wItemType) == read.typeSize) {
      LoadNarrow(item->dwItemValue, read.value, read.typeSize);
    } else if (item->wItemType == kTypeDouble && read.typeSize == 8) {
      if (!storedAsked) {
        limit = ReadLimit();
        stored = limit ? m_storage->Held(0, static_cast<size_t>(limit)) : nullptr;
        storedAsked = true;
      }
      if (!Inside(item->dwItemValue, 8, limit)) RAISE(kCorruptFile);
      if (stored)
        std::memcpy(read.value, stored + item->dwItemValue, 8);
      else
        ReadStored(item->dwItemValue, read.value, 8);
    } else {
      ReadFound(*item, read.typeSize, read.value, nullptr);
    }
    read.found = true;
  }
}

template <typename At, typename Walk>
[[gnu::always_inline]] inline size_t FileObject::ScalarsInOrder(const At& at, size_t itemCount, ScalarRead* reads,
                                                                size_t count, const HeldBytes& held, Walk& walk) {
  // The items before the walk's next are names, or those the reads before found, all in its bits:
  // a tag whose bit is clear has no item there, so the next item, when it bears the tag, is the
  // first one of all. A group this program wrote holds its class's values in the order a copy
  // reads them, after its name.
  size_t i = 0;
  for (; i < count; ++i) {
    ScalarRead& read = reads[i];
    size_t k = walk.next;
    if (k < itemCount && at.Tag(k) == kGroupNameTag) {
      walk.passed |= Walk::Bit(kGroupNameTag);
      walk.next = ++k;
    }
    const uint64_t bit = Walk::Bit(read.tag);
    if (k >= itemCount || at.Tag(k) != read.tag || (walk.passed & bit) || read.tag == kGroupNameTag || !read.value)
      break;
    const USHORT type = at.Type(k);
    if (type != read.itemType || (type & kMarkerBit) || at.Count(k) != 1) break;
    const uint32_t field = at.Value(k);
    if (read.typeSize <= kInlineBytes && IsScalarType(type) && ElementSize(type) == read.typeSize) {
      LoadNarrow(field, read.value, read.typeSize);
    } else if (type == kTypeDouble && read.typeSize == 8) {
      if (!held.bytes || !Inside(field, 8, held.limit)) break;
      std::memcpy(read.value, held.bytes + field, 8);
    } else {
      break;
    }
    read.found = true;
    walk.passed |= bit;
    walk.next = k + 1;
  }
  return i;
}

void FileObject::ReadScalars(HXTIFF_NODE_PTR group, ScalarRead* reads, size_t count) {
  std::lock_guard<platform::WordLock> lock(m_lock);
  const Node node = Find(group);
  std::vector<FileChange>* const log = m_log;
  if (node.kind == Kind::File || node.kind == Kind::None) {
    // The file's one entry is the section, of tag 0: nothing is found; a handle of no kind is
    // refused at the first read.
    for (size_t i = 0; i < count; ++i) {
      reads[i].found = false;
      if (log) Log(FileChange::Kind::Look, group);
      if (node.kind == Kind::None) RAISE(kInvalidArgument);
    }
    return;
  }
  const Table& table = *node.table;
  Table::Walk walk;
  ScalarsFound([&](USHORT tag) { return table.FindFirst(tag, walk); }, group, reads, count, HeldBytes{});
}

[[gnu::always_inline]] inline bool FileObject::ReadChildRecords(const Table& table, ULONG index,
                                                                const uint8_t* stored, uint64_t limit,
                                                                ScalarRead* reads, size_t count) {
  if (index >= table.items.size() || table.Writable() || table.ChildAt(index)) return false;
  const typeItem& item = table.items[index];
  // A table that large would be indexed: its look-ups are left to it.
  if (item.wItemType != kTypeGroup || item.dwItemCount >= Table::kIndexedFrom) return false;
  const uint64_t size = uint64_t{item.dwItemCount} * kItemSize;
  if (!Inside(item.dwItemValue, size, limit)) return false;
  if (size && !stored) return false;
  const RecordsAt records{stored ? stored + item.dwItemValue : nullptr};
  const size_t held = item.dwItemCount;
  HeldBytes bytes{stored, limit, true};
  Table::Walk walk;
  const size_t inOrder = ScalarsInOrder(records, held, reads, count, bytes, walk);
  if (inOrder == count) return true;
  typeItem found;
  ScalarsFound(
      [&](USHORT tag) -> const typeItem* {
        const size_t at = Table::FindAt(records, held, tag, walk);
        if (at == RecordsAt::None()) return nullptr;
        found = {tag, records.Type(at), records.Count(at), records.Value(at), 0};
        return &found;
      },
      nullptr, reads + inOrder, count - inOrder, bytes);
  return true;
}

bool FileObject::ReadChildScalars(HXTIFF_NODE_PTR parent, ULONG index, ScalarRead* reads, size_t count) {
  std::lock_guard<platform::WordLock> lock(m_lock);
  // A log is told of the group's own handle, which only a table read has; whatever ReadPassing
  // would refuse, and a group reached before, go that way too.
  if (m_log || m_created) return false;
  const Node node = Find(parent);
  if (node.kind != Kind::Section && node.kind != Kind::Group) return false;
  // The whole file where the storage holds it: the records are read where they lie, as ReadTable
  // makes its items of them, and so are the doubles kept out of their items.
  const uint64_t limit = ReadLimit();
  return ReadChildRecords(*node.table, index, m_storage->Held(0, static_cast<size_t>(limit)), limit, reads, count);
}

void FileObject::ReadChildrenScalars(HXTIFF_NODE_PTR parent, const ULONG* indexes, size_t children,
                                     const ScalarRead* reads, size_t count, size_t stride, size_t& done) {
  done = 0;
  if (count > kMostChildReads) return;
  for (size_t k = 0; k < count; ++k)
    if (!reads[k].value || reads[k].typeSize > sizeof(uint64_t)) return;
  std::lock_guard<platform::WordLock> lock(m_lock);
  // As ReadChildScalars, the parent looked up once.
  if (m_log || m_created) return;
  const Node node = Find(parent);
  if (node.kind != Kind::Section && node.kind != Kind::Group) return;
  const Table& table = *node.table;
  const uint64_t limit = ReadLimit();
  const uint8_t* const stored = m_storage->Held(0, static_cast<size_t>(limit));
  ScalarRead mine[kMostChildReads];
  uint64_t values[kMostChildReads];
  for (; done < children; ++done) {
    // Read aside, then given: a group that raises part way gives nothing.
    for (size_t k = 0; k < count; ++k) {
      values[k] = 0;
      mine[k] = reads[k];
      mine[k].value = reinterpret_cast<BYTE*>(&values[k]);
      mine[k].found = false;
    }
    if (!ReadChildRecords(table, indexes[done], stored, limit, mine, count)) return;
    for (size_t k = 0; k < count; ++k)
      if (mine[k].found) std::memcpy(reads[k].value + done * stride, &values[k], reads[k].typeSize);
  }
}

HRESULT FileObject::RemoveGroup(HXTIFF_NODE_PTR group, HXTIFF_NODE_PTR parent) {
  std::lock_guard<platform::WordLock> lock(m_lock);
  ++m_groupChanges;
  Node node = Find(parent);
  if (node.kind != Kind::Section && node.kind != Kind::Group) RAISE(kInvalidArgument);
  Table& table = *node.table;
  if (!table.Writable()) RAISE(kReadOnly);
  for (size_t i = table.items.size(); i-- > 0;) {
    Table* child = table.ChildAt(i);
    if (child && reinterpret_cast<HXTIFF_NODE_PTR>(&child->node) == group) {
      RemoveFrom(table, i);
      if (m_log) Log(FileChange::Kind::Removed, parent).group = group;
      return S_OK;
    }
  }
  RAISE(kNotFound);
}

HRESULT FileObject::SetPreviewOnly(LONG* previewOnly) {
  m_previewOnly = previewOnly;
  return S_OK;
}

HRESULT FileObject::SetIsANetworkSaving(LONG networkSaving) {
  m_networkSaving = networkSaving != 0;
  return S_OK;
}

HRESULT FileObject::SetFileVersion(ULONG version) {
  m_version = version;
  return S_OK;
}

HRESULT FileObject::GetFileVersion(ULONG* version) {
  if (!version) return E_POINTER;
  *version = m_version;
  return S_OK;
}

HRESULT FileObject::ReplaceItemValue(HXTIFF_NODE_PTR parent, USHORT tag, USHORT type, ULONG typeSize,
                                     ULONG itemCount, const BYTE* value) {
  const ItemWrite write{tag, type, typeSize, itemCount, value};
  return ReplaceItemValues(parent, &write, 1);
}

HRESULT FileObject::ReplaceItemValues(HXTIFF_NODE_PTR parent, const ItemWrite* values, size_t count) {
  std::lock_guard<platform::WordLock> lock(m_lock);
  Node node = Find(parent);
  if (node.kind != Kind::Section && node.kind != Kind::Group) RAISE(kInvalidArgument);
  Table& table = *node.table;
  if (!table.Writable()) return E_UNEXPECTED;
  if (count && !values) RAISE(E_POINTER);
  ReplaceAll(table, parent, values, count);
  return S_OK;
}

[[gnu::always_inline]] inline void FileObject::ReplaceAll(Table& table, HXTIFF_NODE_PTR parent,
                                                          const ItemWrite* values, size_t count) {
  if (!m_log && AppendRun(table, values, count)) return;
  // A group's values in one batch are mostly new to it: room for them all at once.
  if (count > 1) table.RoomFor(count);
  for (size_t i = 0; i < count; ++i) {
    ReplaceIn(table, values[i]);
    if (m_log) LogWrite(FileChange::Kind::Value, parent, values[i]);
  }
}

// Room for `count` more items of `table`, and `outOfLine` bytes placed together for them: where
// the bytes start (`at`), and where they may be written in place (null when only a transfer can).
[[gnu::always_inline]] inline BYTE* FileObject::RoomForRun(Table& table, size_t count, uint64_t outOfLine, uint32_t& at) {
  const size_t had = table.items.size();
  if (table.items.capacity() < had + count) table.items.Reserve(*table.pool, had + count);
  if (table.HasChildren() && table.extra->children.capacity() < had + count)
    table.extra->children.Reserve(*table.pool, had + count);
  if (!outOfLine) return nullptr;
  at = Place(outOfLine);
  return m_storage->Claim(at, static_cast<size_t>(outOfLine));
}

[[gnu::always_inline]] inline HRESULT FileObject::AppendScalarsHeld(HXTIFF_NODE_PTR parent, const ScalarWrite* writes,
                                                                    const uint64_t* values, size_t count,
                                                                    uint64_t outOfLine) {
  Node node = Find(parent);
  if (node.kind != Kind::Section && node.kind != Kind::Group) RAISE(kInvalidArgument);
  Table& table = *node.table;
  if (!table.Writable()) return E_UNEXPECTED;
  if (count && !writes) RAISE(E_POINTER);
  if (count == 0) return S_OK;
  // The class vouches for the batch; only a group that holds its name alone is known to hold
  // none of its tags. Any other goes the general way, under the same look-up.
  const size_t had = table.items.size();
  if (!m_log && !table.extra && had == 1 && table.items[0].wItemTag == kGroupNameTag &&
      had + count < Table::kIndexedFrom) {
    FillScalars(table, writes, values, count, outOfLine);
    return S_OK;
  }
  static const uint64_t kZero = 0;
  // Most batches are short: their writes are made on the stack.
  ItemWrite local[Table::kIndexedFrom];
  std::vector<ItemWrite> many;
  ItemWrite* general = local;
  if (count > std::size(local)) {
    many.resize(count);
    general = many.data();
  }
  for (size_t i = 0; i < count; ++i)
    general[i] = {writes[i].tag, writes[i].type, writes[i].typeSize, 1,
                  reinterpret_cast<const BYTE*>(values ? &values[i] : &kZero)};
  ReplaceAll(table, parent, general, count);
  return S_OK;
}

HRESULT FileObject::AppendScalars(HXTIFF_NODE_PTR parent, const ScalarWrite* writes, const uint64_t* values,
                                  size_t count, uint64_t outOfLine) {
  std::lock_guard<platform::WordLock> lock(m_lock);
  return AppendScalarsHeld(parent, writes, values, count, outOfLine);
}

HRESULT FileObject::AppendScalarsEach(const ScalarBatch* batches, size_t count) {
  std::lock_guard<platform::WordLock> lock(m_lock);
  if (count && !batches) RAISE(E_POINTER);
  for (size_t i = 0; i < count; ++i) {
    const ScalarBatch& batch = batches[i];
    const HRESULT hr = AppendScalarsHeld(batch.group, batch.writes, batch.values, batch.count, batch.outOfLine);
    if (hr != S_OK) return hr;
  }
  return S_OK;
}

// The batch's items after the name of a group that holds nothing else (fewer than an indexed
// table holds).
void FileObject::FillScalars(Table& table, const ScalarWrite* writes, const uint64_t* values, size_t count,
                             uint64_t outOfLine) {
  static constexpr uint64_t kZeros[Table::kIndexedFrom] = {};
  if (!values) values = kZeros;
  const size_t had = table.items.size();
  uint32_t at = 0;
  BYTE* out = RoomForRun(table, count, outOfLine, at);
  table.items.Resize(*table.pool, had + count);
  typeItem* const items = table.items.data() + had;
  size_t i = 0;
  try {
    for (; i < count; ++i) {
      const ScalarWrite& write = writes[i];
      uint64_t value = values[i];
      typeItem& item = items[i];
      item = typeItem{write.tag, write.type, 1, 0, 0};
      if (write.typeSize <= kInlineBytes) {
        // The value's first bytes, the rest of the field zero.
        const uint32_t size = write.typeSize;
        item.dwItemValue = size == kInlineBytes ? static_cast<uint32_t>(value)
                                                : static_cast<uint32_t>(value & ((uint64_t{1} << (8 * size)) - 1));
        continue;
      }
      if (out) {
        if (write.typeSize == sizeof(uint64_t)) {
          std::memcpy(out, &value, sizeof(uint64_t));
        } else {
          std::memcpy(out, &value, write.typeSize);
        }
        out += write.typeSize;
      } else {
        Transfer(true, at, write.typeSize, reinterpret_cast<BYTE*>(&value), nullptr);
      }
      item.dwItemValue = at;
      item.pNode = write.typeSize;
      at += write.typeSize;
    }
  } catch (...) {
    table.items.Resize(*table.pool, had + i);
    table.Sync();
    throw;
  }
  table.Sync();
}

void FileObject::ReplaceIn(Table& table, const ItemWrite& write) {
  const auto [tag, type, typeSize, itemCount, value] = write;
  // Groups come from CreateGroup only, and no writer sets the marker.
  if (type == kTypeGroup || (type & kMarkerBit)) RAISE(kInvalidArgument);
  const uint64_t bytes = ByteSize(typeSize, itemCount);
  if (bytes > UINT32_MAX) RAISE(kInvalidArgument);
  if (bytes && !value) RAISE(E_POINTER);

  const size_t index = table.FindLast(tag);
  if (index == Table::kNoItem) {
    AppendValue(table, tag, type, itemCount, bytes, value);
    return;
  }

  uint32_t stored = 0;
  uint32_t placed = 0;
  if (IsInline(bytes)) {
    StoreInline(stored, value, static_cast<size_t>(bytes));
  } else {
    // Back into the old place when the new element size times the old count gives the new byte
    // count. That rule alone would take an inline value for an offset, or write a value whose
    // elements grew over what follows its place: only a place made out of line for at least
    // these bytes is written again.
    const uint64_t oldBytes = ByteSize(typeSize, table.items[index].dwItemCount);
    const uint32_t held = Table::Placed(table.items[index]);
    const bool inPlace = oldBytes == bytes && held != 0 && held >= bytes;
    stored = inPlace ? table.items[index].dwItemValue : Place(bytes);
    Put(stored, bytes, value);
    placed = inPlace ? held : static_cast<uint32_t>(bytes);
  }
  typeItem& item = table.items[index];
  item.wItemTag = tag;
  item.wItemType = type;
  item.dwItemCount = itemCount;
  item.dwItemValue = stored;
  item.pNode = placed;
  table.Seen(index);
}

[[gnu::always_inline]] inline bool FileObject::AppendRun(Table& table, const ItemWrite* values, size_t count) {
  // A batch of values new to a small table, as a group copied into a file being written brings
  // them, goes in as one run: its bytes placed together and its items appended at once, the same
  // file as one by one. Any other batch, or one that would fail, goes value by value.
  const size_t had = table.items.size();
  if (count == 0 || table.ByTag() || had + count >= Table::kIndexedFrom) return false;
  // A tag already there, in the table or earlier in the batch, is replaced: the tags seen so far
  // by six bits of their hash, so that only a tag that shares them is looked for. (A class's tags
  // often share their low byte.)
  uint64_t seen = 0;
  auto bit = [](USHORT tag) { return uint64_t{1} << ((tag * 0x9E3779B1u) >> 26); };
  for (size_t k = 0; k < had; ++k) seen |= bit(table.items[k].wItemTag);
  uint64_t outOfLine = 0;
  for (size_t i = 0; i < count; ++i) {
    const ItemWrite& write = values[i];
    if (write.type == kTypeGroup || (write.type & kMarkerBit)) return false;
    const uint64_t bytes = ByteSize(write.typeSize, write.itemCount);
    if (bytes > UINT32_MAX || (bytes && !write.value)) return false;
    if (seen & bit(write.tag)) {
      for (size_t k = 0; k < had; ++k)
        if (table.items[k].wItemTag == write.tag) return false;
      for (size_t k = 0; k < i; ++k)
        if (values[k].tag == write.tag) return false;
    }
    seen |= bit(write.tag);
    if (!IsInline(bytes)) outOfLine += bytes;
  }
  uint32_t at = 0;
  BYTE* out = RoomForRun(table, count, outOfLine, at);
  // The room is there: the items are filled in place, not appended one by one. A transfer that
  // fails leaves the items done before it, as appending them would.
  table.items.Resize(*table.pool, had + count);
  if (table.HasChildren()) table.extra->children.Resize(*table.pool, had + count);
  typeItem* const items = table.items.data() + had;
  size_t i = 0;
  try {
    for (; i < count; ++i) {
      const auto [tag, type, typeSize, itemCount, value] = values[i];
      const uint64_t bytes = ByteSize(typeSize, itemCount);
      typeItem& item = items[i];
      item = typeItem{tag, type, itemCount, 0, 0};
      if (bytes == kInlineBytes) {
        // Most values kept in their item fill it.
        StoreInline(item.dwItemValue, value, kInlineBytes);
      } else if (IsInline(bytes)) {
        StoreInline(item.dwItemValue, value, static_cast<size_t>(bytes));
      } else {
        if (out) {
          // Most values placed out of line are doubles: their copy needs no call.
          if (bytes == sizeof(uint64_t)) {
            std::memcpy(out, value, sizeof(uint64_t));
          } else {
            std::memcpy(out, value, static_cast<size_t>(bytes));
          }
          out += bytes;
        } else {
          Put(at, bytes, value);
        }
        item.dwItemValue = at;
        item.pNode = static_cast<uint32_t>(bytes);
        at += static_cast<uint32_t>(bytes);
      }
    }
  } catch (...) {
    table.items.Resize(*table.pool, had + i);
    if (table.HasChildren()) table.extra->children.Resize(*table.pool, had + i);
    table.Sync();
    throw;
  }
  table.Sync();
  return true;
}

HRESULT FileObject::Write(HXTIFF_NODE_PTR parent, ULONG fileOffset, ULONG length, const BYTE* buffer,
                          LONG* progress) {
  std::lock_guard<platform::WordLock> lock(m_lock);
  if (m_log) Log(FileChange::Kind::Other, parent);
  SectionOrGroup(parent, kCorruptFile, __LINE__);
  Transfer(true, fileOffset, length, const_cast<BYTE*>(buffer), progress);
  return S_OK;
}

HRESULT FileObject::WriteItemValue(HXTIFF_NODE_PTR parent, USHORT tag, USHORT type, ULONG typeSize,
                                   ULONG itemCount, const BYTE* value) {
  std::lock_guard<platform::WordLock> lock(m_lock);
  Table& table = SectionOrGroup(parent, kInvalidArgument, __LINE__);
  if (!table.Writable()) RAISE(kReadOnly);
  if (type == kTypeGroup || (type & kMarkerBit)) RAISE(kInvalidArgument);
  const uint64_t bytes = ByteSize(typeSize, itemCount);
  AppendValue(table, tag, type, bytes, bytes, value);
  if (m_log) LogWrite(FileChange::Kind::Appended, parent, ItemWrite{tag, type, typeSize, itemCount, value});
  return S_OK;
}

HRESULT FileObject::GetFileView(BYTE** view) {
  if (!view) return E_POINTER;
  if (!m_view) {
    std::lock_guard<platform::WordLock> lock(m_lock);
    if (!m_view && m_created && m_storage) m_view = m_storage->View();
  }
  *view = m_view;
  return S_OK;
}

HRESULT FileObject::GetFile(void** stream) {
  if (!stream) return E_POINTER;
  *stream = m_stream;
  return S_OK;
}

HRESULT FileObject::SetCalculedSize(ULONG groupNameSize, ULONG largeValuesSize, ULONG closeGroupSize) {
  m_groupNameSize = groupNameSize;
  m_largeValuesSize = largeValuesSize;
  m_closeGroupSize = closeGroupSize;
  return S_OK;
}

}  // namespace hxtiff
