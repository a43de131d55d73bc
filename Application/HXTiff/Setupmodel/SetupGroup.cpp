#include "Application/HXTiff/Setupmodel/SetupGroup.h"

#include <algorithm>
#include <atomic>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <new>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Application/HXTiff/Common/FailureText.h"
#include "Application/HXTiff/Objlist/ContainerElements.h"
#include "Application/HXTiff/Setupmodel/File.h"
#include "Application/HXTiff/Setupmodel/FileFormat.h"
#include "Application/HXTiff/Setupmodel/FileObject.h"
#include "Application/HXTiff/Setupmodel/PiecePool.h"
#include "Application/HXTiff/Setupmodel/SetupStrings.h"
#include "OBJLISTLib.h"
#include "Platform/Kernel/Memory.h"
#include "Platform/Kernel/DebugOutput.h"
#include "Platform/Kernel/Printf.h"

namespace hxtiff {

const IID IID_EngineGroup = platform::GuidFromText("50E3FE71-8368-4151-86D9-D8EA62C2D001");

namespace {

constexpr char16_t kSourceFolder[] = u"Application\\HXTiff\\Setupmodel\\";
constexpr ULONG kItemBytes = 16;
// The most bytes of memory-mode contents a group keeps in the piece of its state: the classes
// that come by the thousand (curve points, gates) hold far less, and a group of a file, which
// never holds its values there, then keeps little room unused.
constexpr size_t kInlineValueBytes = 256;

// One reference on an interface that the engine knows only by its IID.
class InterfaceRef {
 public:
  InterfaceRef() = default;
  InterfaceRef(const InterfaceRef&) = delete;
  InterfaceRef& operator=(const InterfaceRef&) = delete;
  ~InterfaceRef() {
    if (m_p) static_cast<IUnknown*>(m_p)->Release();
  }
  void** Out() { return &m_p; }
  void* Get() const { return m_p; }

 private:
  void* m_p = nullptr;
};

// The object's interface `iid`; an object without it raises E_POINTER, as a null interface does.
void Query(IUnknown* object, const IID& iid, InterfaceRef& result) {
  if (!object) _com_issue_error(E_POINTER);
  const HRESULT hr = object->QueryInterface(iid, result.Out());
  if (FAILED(hr) || !result.Get()) _com_issue_error(E_POINTER);
}

void Check(HRESULT hr, IUnknown* callee, const IID& iid) { platform::CheckResult(hr, callee, iid); }

// An operation's answer. A raised failure gives its code and leaves its error information to the
// caller; a failure that is answered, not raised, has none of its own.
template <typename Operation>
HRESULT Pass(Operation&& operation) noexcept {
  try {
    const HRESULT hr = operation();
    if (FAILED(hr)) SetErrorInfo(0, nullptr);
    return hr;
  } catch (const _com_error& error) {
    IErrorInfo* info = error.ErrorInfo();
    SetErrorInfo(0, info);
    if (info) info->Release();
    return FAILED(error.Error()) ? error.Error() : E_UNEXPECTED;
  } catch (const std::bad_alloc&) {
    SetErrorInfo(0, nullptr);
    return E_OUTOFMEMORY;
  } catch (...) {
    SetErrorInfo(0, nullptr);
    return E_UNEXPECTED;
  }
}

// The bytes of a default value in the item type's element.
uint64_t DefaultBytes(const PropertySchema& property) {
  uint64_t bits = 0;
  const double value = property.defaultValue;
  auto store = [&](auto typed) { std::memcpy(&bits, &typed, sizeof typed); };
  switch (property.itemType) {
    case hxt_TYPE_CHAR: store(static_cast<CHAR>(value)); break;
    case hxt_TYPE_UCHAR: store(static_cast<BYTE>(static_cast<int64_t>(value))); break;
    case hxt_TYPE_SHORT: store(static_cast<SHORT>(value)); break;
    case hxt_TYPE_USHORT: store(static_cast<USHORT>(static_cast<int64_t>(value))); break;
    case hxt_TYPE_LONG: store(static_cast<LONG>(value)); break;
    // A negative default of an unsigned item keeps its 32 bits (-1 is 0xFFFFFFFF).
    case hxt_TYPE_ULONG: store(static_cast<ULONG>(static_cast<int64_t>(value))); break;
    case hxt_TYPE_FLOAT: store(static_cast<FLOAT>(value)); break;
    case hxt_TYPE_DOUBLE: store(value); break;
    default: break;
  }
  return bits;
}

// The `size` bytes of one element, from `value` to `held`: the element sizes there are, each
// moved in one step.
void CopyElement(void* held, const void* value, size_t size) {
  switch (size) {
    case 1: std::memcpy(held, value, 1); break;
    case 2: std::memcpy(held, value, 2); break;
    case 4: std::memcpy(held, value, 4); break;
    case 8: std::memcpy(held, value, 8); break;
    default: std::memcpy(held, value, size); break;
  }
}

bool SameBytes(const void* held, const void* value, size_t size) {
  auto same = [&](auto element) {
    decltype(element) a, b;
    std::memcpy(&a, held, sizeof a);
    std::memcpy(&b, value, sizeof b);
    return a == b;
  };
  switch (size) {
    case 1: return same(uint8_t{});
    case 2: return same(uint16_t{});
    case 4: return same(uint32_t{});
    case 8: return same(uint64_t{});
    default: return std::memcmp(held, value, size) == 0;
  }
}

// Whether a new value is the held one: numbers compare as numbers (0.0 is -0.0), other elements
// byte for byte.
bool SameValue(const PropertySchema& property, const void* held, const void* value) {
  if (property.itemType == hxt_TYPE_DOUBLE) {
    double a, b;
    std::memcpy(&a, held, sizeof a);
    std::memcpy(&b, value, sizeof b);
    return a == b;
  }
  if (property.itemType == hxt_TYPE_FLOAT) {
    float a, b;
    std::memcpy(&a, held, sizeof a);
    std::memcpy(&b, value, sizeof b);
    return a == b;
  }
  return SameBytes(held, value, property.elementSize);
}

bool IsText(const PropertySchema& property) { return property.itemType == hxt_TYPE_STRING; }

bool IsBlock(const PropertySchema& property) { return property.itemType == hxt_TYPE_BINARY; }

bool IsSized(const PropertySchema& property) { return IsBlock(property) && property.sizeItem != kNoSizeItem; }

// A held block of a fixed size that holds only zeros is kept as none: most of them (the blocks
// kept for conversions among them) are never written, and every group of their class would
// otherwise carry them.
bool AllZero(const BYTE* bytes, size_t size) {
  return size == 0 || (bytes[0] == 0 && std::memcmp(bytes, bytes + 1, size - 1) == 0);
}
bool KeptAsNone(const PropertySchema& property, const std::vector<BYTE>& held) {
  return !IsSized(property) && held.empty();
}
// `size` bytes (the block's own size, checked) as the held block of `property`.
void HoldBytes(std::vector<BYTE>& held, const PropertySchema& property, const BYTE* bytes, ULONG size) {
  if (!IsSized(property) && AllZero(bytes, size)) {
    std::vector<BYTE>().swap(held);
    return;
  }
  held.assign(bytes, bytes + size);
}

// Where a narrow number keeps a value too wide for it, under the narrow's address. Only a caller
// giving what the engine never gives (a name of 65,535 characters or more, a mode or file type
// outside -127..127) comes here: out of line, so that the narrow's own steps stay inline. Never
// freed: a state may go after the statics at exit.
std::mutex& WideLock() {
  static std::mutex* const lock = new std::mutex;
  return *lock;
}
std::unordered_map<const void*, int64_t>& WideValues() {
  static auto* const values = new std::unordered_map<const void*, int64_t>;
  return *values;
}
[[gnu::noinline]] int64_t WideValue(const void* narrow) {
  std::lock_guard<std::mutex> hold(WideLock());
  return WideValues().at(narrow);
}
// Throws std::bad_alloc, with nothing kept, when there is no room.
[[gnu::noinline]] void KeepWide(const void* narrow, int64_t value) {
  std::lock_guard<std::mutex> hold(WideLock());
  WideValues()[narrow] = value;
}
[[gnu::noinline]] void ForgetWide(const void* narrow) noexcept {
  std::lock_guard<std::mutex> hold(WideLock());
  WideValues().erase(narrow);
}

// A number of type Value kept in the bytes of Stored, exactly: a value that does not fit is kept
// beside (WideValues), and the narrow then holds kWide. A group's state holds a few, so that
// every group keeps what it was given in the room of the values it is given.
template <typename Value, typename Stored>
class Narrow {
  static constexpr Stored kWide = std::numeric_limits<Stored>::is_signed ? std::numeric_limits<Stored>::min()
                                                                         : std::numeric_limits<Stored>::max();

 public:
  Narrow() = default;
  explicit Narrow(Value value) { *this = value; }
  Narrow(const Narrow&) = delete;
  Narrow& operator=(const Narrow& other) {
    if (m_stored == kWide || other.m_stored == kWide) return *this = static_cast<Value>(other);
    m_stored = other.m_stored;
    return *this;
  }
  // Throws std::bad_alloc, with the value before kept, when a wide value finds no room.
  Narrow& operator=(Value value) {
    const auto wide = static_cast<int64_t>(value);
    const bool fits = Fits(wide);
    if (!fits) {
      KeepWide(this, wide);
    } else if (m_stored == kWide) {
      ForgetWide(this);
    }
    m_stored = fits ? static_cast<Stored>(wide) : kWide;
    return *this;
  }
  ~Narrow() {
    if (m_stored == kWide) ForgetWide(this);
  }
  operator Value() const {
    return static_cast<Value>(m_stored != kWide ? static_cast<int64_t>(m_stored) : WideValue(this));
  }
  // A value that fits is compared with the stored bytes alone: a wide one never equals it. Only
  // for a Value itself; any other number compares through the conversion.
  template <typename Other>
    requires std::same_as<Other, Value>
  friend bool operator==(const Narrow& narrow, Other value) {
    return Fits(static_cast<int64_t>(value)) ? narrow.m_stored == static_cast<Stored>(value)
                                             : static_cast<Value>(narrow) == value;
  }

 private:
  static constexpr bool Fits(int64_t value) {
    return value != kWide && value >= std::numeric_limits<Stored>::min() && value <= std::numeric_limits<Stored>::max();
  }

  Stored m_stored = 0;
};

// The memory-mode value of a text. `null` tells a text never given from an empty one, for the
// getter; both are the same text everywhere else. One pointer in the group's values: a text given
// is its count and characters in a block of their own (every empty one shares a single block).
class HeldText {
 public:
  HeldText() noexcept = default;
  HeldText(std::u16string_view text, bool null) {
    if (null) return;
    if (text.empty()) {
      m_block = const_cast<std::byte*>(kEmpty);
      return;
    }
    m_block = static_cast<std::byte*>(::operator new(kCharacters + (text.size() + 1) * sizeof(char16_t)));
    const auto length = static_cast<uint32_t>(text.size());
    std::memcpy(m_block, &length, sizeof length);
    std::memcpy(m_block + kCharacters, text.data(), text.size() * sizeof(char16_t));
    std::memset(m_block + kCharacters + text.size() * sizeof(char16_t), 0, sizeof(char16_t));
  }
  HeldText(const HeldText&) = delete;
  HeldText& operator=(const HeldText&) = delete;
  HeldText(HeldText&& other) noexcept : m_block(std::exchange(other.m_block, nullptr)) {}
  HeldText& operator=(HeldText&& other) noexcept {
    std::swap(m_block, other.m_block);
    return *this;
  }
  ~HeldText() {
    if (m_block != kEmpty) ::operator delete(m_block);
  }

  bool null() const { return m_block == nullptr; }
  // The characters, without the terminating zero that follows them.
  std::u16string_view characters() const {
    if (!m_block) return {};
    uint32_t length;
    std::memcpy(&length, m_block, sizeof length);
    return {c_str(), length};
  }
  const char16_t* c_str() const {
    return m_block ? reinterpret_cast<const char16_t*>(m_block + kCharacters) : u"";
  }

 private:
  // The count, then the characters and their zero. Texts are kept up to their first zero (the
  // file keeps no more), so a count of 32 bits is the setters' own limit.
  static constexpr size_t kCharacters = sizeof(uint32_t);
  alignas(uint32_t) static constexpr std::byte kEmpty[kCharacters + sizeof(char16_t)]{};
  std::byte* m_block = nullptr;
};

// A BSTR that the engine hands out or passes on.
class OwnedText {
 public:
  OwnedText() = default;
  OwnedText(const OwnedText&) = delete;
  OwnedText& operator=(const OwnedText&) = delete;
  ~OwnedText() { SysFreeString(m_text); }
  void Assign(const HeldText& held) {
    if (held.null()) return;
    const std::u16string_view characters = held.characters();
    m_text = SysAllocStringLen(characters.data(), static_cast<UINT>(characters.size()));
    if (!m_text) throw std::bad_alloc();
  }
  BSTR* Out() { return &m_text; }
  BSTR Get() const { return m_text; }
  BSTR Detach() {
    BSTR text = m_text;
    m_text = nullptr;
    return text;
  }

 private:
  BSTR m_text = nullptr;
};

// What every group of a class shares, made once per class: the source of its failure texts and
// where its texts and blocks are held, so that a group keeps room only for the properties that
// are texts or blocks.
struct ClassLayout {
  ClassLayout() = default;
  ClassLayout(const ClassLayout&) = delete;
  ClassLayout& operator=(const ClassLayout&) = delete;
  ~ClassLayout() {
    for (BSTR name : childNames) SysFreeString(name);
  }

  const GroupSchema* schema = nullptr;
  std::u16string sourcePath;
  std::vector<unsigned> slot;    // per property: its place among the texts or the blocks
  std::vector<unsigned> sizeOf;  // per property: the block it is the size of
  unsigned texts = 0;
  unsigned blocks = 0;
  // Per child kind: its group name as the file and the child are given it, made once rather
  // than for every child.
  std::vector<BSTR> childNames;
  std::vector<UINT> childNameLengths;
  // A copy into a group of the class needs its object: a setter, Transfert or an operation on
  // the children is written by hand.
  bool needsObject = false;
  // What the plain values (neither texts, blocks nor block sizes) of a group held in memory add to
  // its size, the same for every group of the class; the others are sized one by one.
  ULONG plainItems = 0;
  ULONG plainLarge = 0;
  std::vector<unsigned> sizedAlone;
  // A class whose properties are all plain values of up to 8 bytes, with no setter of their own,
  // of distinct tags, none a group name's nor of a group's type: its values go into a file being
  // written as this one batch, checked here once rather than for each group.
  std::vector<ScalarWrite> scalarWrites;
  bool scalarBatch = false;
  // Per property: the write of its value when it is a plain one with no setter of its own (its
  // value pointer left to the group), else none; so that a group's batch takes such values
  // without looking at their schema again.
  std::vector<ItemWrite> plainWrites;
  std::vector<bool> writesPlain;
  // The properties that are plain values, in order: a copy from a file reads them in one batch,
  // each read as `plainReads` asks for it (the value pointed at by the copy).
  std::vector<unsigned> plain;
  std::vector<ScalarRead> plainReads;
  // What a copy from a file gives in turn: each property but the sizes of blocks (given with their
  // blocks), with its place among `plain` (kNoSizeItem for a text or a block).
  std::vector<std::pair<unsigned, unsigned>> copySteps;
  // Every step of a copy is a plain value with neither a setter nor a change hook of its own.
  bool storesPlain = false;
  // A class of plain values alone, without children: a copy from a file reads a group of it
  // straight from its records, where the file can.
  bool plainLeaf = false;
  // What Defaults gives every group of the class, learnt once rather than converted property by
  // property for each of the many groups made: the value of each property it sets (neither a
  // block nor a block's size), the fixed blocks it zeroes, and the texts that have a default.
  std::vector<std::pair<unsigned, uint64_t>> defaultValues;
  // The same as a group's first values: per property its default or zero.
  std::vector<uint64_t> defaultImage;
  std::vector<unsigned> fixedBlocks;
  std::vector<unsigned> defaultTexts;
  // The memory-mode contents of a group: one element per property, then the texts and blocks.
  // A class whose contents are small keeps them in the piece of its state, the others in a piece
  // made when a group is first written.
  size_t valueBytes = 0;
  bool inlineValues = false;
  // The class's ProgID, the source of its error information: given by its first group.
  mutable std::atomic<LPCOLESTR> progId{nullptr};
};

// Groups are made by the hundred thousand, of a few classes at a time: a class met lately is
// answered without the lock. A layout never changes once made, and stays until the library goes.
std::atomic<const ClassLayout*> g_recentLayouts[64];

std::atomic<const ClassLayout*>& RecentLayout(const GroupSchema& schema) {
  return g_recentLayouts[(reinterpret_cast<uintptr_t>(&schema) / alignof(GroupSchema)) % 64];
}

const ClassLayout& FindLayout(const GroupSchema& schema);

// Inline: once for every group made.
inline const ClassLayout& LayoutOf(const GroupSchema& schema) {
  if (const ClassLayout* known = RecentLayout(schema).load(std::memory_order_acquire); known && known->schema == &schema)
    [[likely]] return *known;
  return FindLayout(schema);
}

[[gnu::noinline]] const ClassLayout& FindLayout(const GroupSchema& schema) {
  std::atomic<const ClassLayout*>& slot = RecentLayout(schema);
  static std::mutex lock;
  static std::unordered_map<const GroupSchema*, ClassLayout> layouts;
  std::lock_guard<std::mutex> hold(lock);
  auto [it, added] = layouts.try_emplace(&schema);
  ClassLayout& layout = it->second;
  if (!added) {
    slot.store(&layout, std::memory_order_release);
    return layout;
  }
  try {
    layout.schema = &schema;
    layout.sourcePath = std::u16string(kSourceFolder) + schema.className;
    layout.slot.assign(schema.propertyCount, kNoSizeItem);
    layout.sizeOf.assign(schema.propertyCount, kNoSizeItem);
    for (unsigned i = 0; i < schema.propertyCount; ++i) {
      const PropertySchema& p = schema.properties[i];
      if (IsText(p)) layout.slot[i] = layout.texts++;
      if (!IsBlock(p)) continue;
      layout.slot[i] = layout.blocks++;
      if (IsSized(p) && p.sizeItem < schema.propertyCount) layout.sizeOf[p.sizeItem] = i;
    }
    layout.needsObject = schema.ownCopy;
    for (unsigned i = 0; i < schema.propertyCount; ++i) layout.needsObject |= schema.properties[i].ownSetter;
    for (unsigned i = 0; i < schema.propertyCount; ++i) {
      const PropertySchema& p = schema.properties[i];
      if (layout.sizeOf[i] != kNoSizeItem) continue;  // counted with its block
      if (IsBlock(p) || IsText(p)) {
        layout.sizedAlone.push_back(i);
        continue;
      }
      ++layout.plainItems;
      layout.plain.push_back(i);
      layout.plainReads.push_back(ScalarRead{p.tag, p.itemType, p.elementSize, nullptr, false});
      if (p.elementSize > kInlineBytes) layout.plainLarge += p.elementSize;
    }
    layout.scalarBatch = schema.propertyCount > 0 && layout.plain.size() == schema.propertyCount;
    for (unsigned i = 0; layout.scalarBatch && i < schema.propertyCount; ++i) {
      const PropertySchema& p = schema.properties[i];
      layout.scalarBatch = !p.ownSetter && p.elementSize <= sizeof(uint64_t) && p.tag != kGroupNameTag &&
                           p.itemType != kTypeGroup && !(p.itemType & kMarkerBit);
      for (unsigned k = 0; layout.scalarBatch && k < i; ++k) layout.scalarBatch = schema.properties[k].tag != p.tag;
    }
    layout.writesPlain.assign(schema.propertyCount, false);
    layout.plainWrites.assign(schema.propertyCount, ItemWrite{});
    for (unsigned i : layout.plain) {
      const PropertySchema& p = schema.properties[i];
      if (p.ownSetter) continue;
      layout.writesPlain[i] = true;
      layout.plainWrites[i] = ItemWrite{p.tag, p.itemType, p.elementSize, 1, nullptr};
    }
    if (layout.scalarBatch) {
      for (unsigned i = 0; i < schema.propertyCount; ++i) {
        const PropertySchema& p = schema.properties[i];
        layout.scalarWrites.push_back(ScalarWrite{p.tag, p.itemType, p.elementSize});
      }
    }
    for (unsigned i = 0, k = 0; i < schema.propertyCount; ++i) {
      if (layout.sizeOf[i] != kNoSizeItem) continue;
      const bool isPlain = k < layout.plain.size() && layout.plain[k] == i;
      layout.copySteps.emplace_back(i, isPlain ? k++ : kNoSizeItem);
    }
    layout.storesPlain = layout.copySteps.size() == layout.plain.size();
    layout.plainLeaf = layout.storesPlain && schema.childCount == 0;
    for (unsigned i : layout.plain)
      layout.storesPlain &= !schema.properties[i].ownSetter && !schema.properties[i].changed;
    for (unsigned i = 0; i < schema.propertyCount; ++i) {
      const PropertySchema& p = schema.properties[i];
      // A sized block and its size stay together; the class gives such a block its default.
      if (layout.sizeOf[i] != kNoSizeItem || IsSized(p)) continue;
      if (IsBlock(p)) {
        layout.fixedBlocks.push_back(i);
      } else {
        layout.defaultValues.emplace_back(i, DefaultBytes(p));
      }
      if (IsText(p) && (p.defaultTextString || p.defaultText)) layout.defaultTexts.push_back(i);
    }
    layout.defaultImage.assign(schema.propertyCount, 0);
    for (const auto& [property, bits] : layout.defaultValues) layout.defaultImage[property] = bits;
    layout.valueBytes = schema.propertyCount * sizeof(uint64_t) + layout.texts * sizeof(HeldText) +
                        layout.blocks * sizeof(std::vector<BYTE>);
    layout.inlineValues = layout.valueBytes <= kInlineValueBytes;
    layout.childNames.reserve(schema.childCount);
    for (size_t i = 0; i < schema.childCount; ++i) {
      layout.childNames.push_back(SysAllocString(schema.children[i].name));
      if (schema.children[i].name && !layout.childNames.back()) throw std::bad_alloc();
      layout.childNameLengths.push_back(SysStringLen(layout.childNames.back()));
    }
  } catch (...) {
    layouts.erase(it);  // a half-made layout never serves: the next group of the class tries again
    throw;
  }
  slot.store(&layout, std::memory_order_release);
  return layout;
}

// A new list for a group's elements (the engine's own list class).
IObjectsContainerPtr NewElementList();

// The elements of a list copied from a file, of a class of plain values alone (a curve's points:
// most groups of a large setup), kept as their values in one piece until one of them is first
// needed as an object; then all of them are made. `width` values per element, each as the
// element holds it.
struct PackedElements {
  const ClassLayout* layout;
  platform::CreatorFunction create;  // what the copy would have made them with
  std::ptrdiff_t engineAt;           // where the engine group lies from what `create` makes
  ULONG count;
  ULONG width;
  uint64_t* Values(ULONG element) { return reinterpret_cast<uint64_t*>(this + 1) + size_t{element} * width; }
  const uint64_t* Values(ULONG element) const {
    return reinterpret_cast<const uint64_t*>(this + 1) + size_t{element} * width;
  }
  // `count` elements, each holding the class's defaults.
  static PackedElements* Make(const ClassLayout& layout, platform::CreatorFunction create, std::ptrdiff_t engineAt,
                              ULONG count) {
    const size_t width = layout.schema->propertyCount;
    if (count > (SIZE_MAX - sizeof(PackedElements)) / sizeof(uint64_t) / (width ? width : 1)) throw std::bad_alloc();
    auto* made = static_cast<PackedElements*>(::operator new(sizeof(PackedElements) + size_t{count} * width * 8));
    *made = PackedElements{&layout, create, engineAt, count, static_cast<ULONG>(width)};
    for (ULONG n = 0; n < count; ++n) std::copy_n(layout.defaultImage.data(), width, made->Values(n));
    return made;
  }
  static void Destroy(PackedElements* packed) noexcept { ::operator delete(packed); }
};
static_assert(sizeof(PackedElements) % alignof(uint64_t) == 0);

}  // namespace

struct CHXTGroupBase::State {
  // A group's own state, made with its child kinds and values after it (Make); one made on its
  // own (a view of a group of a file) has neither.
  explicit State(const GroupSchema& s) : layout(LayoutOf(s)) {}
  explicit State(const ClassLayout& l) : layout(l) {}
  State(const State&) = delete;
  State& operator=(const State&) = delete;
  // Inline: a group's own end, once per group.
  [[gnu::always_inline]] ~State() { DropMemory(); }
  // Where a state stands in a group's piece, after the object's `size` bytes, and the room it
  // takes there.
  static size_t PlaceAfter(size_t size) { return (size + alignof(State) - 1) / alignof(State) * alignof(State); }
  static size_t Room(const ClassLayout& layout) {
    return sizeof(State) + layout.schema->childCount * sizeof(Kind) +
           (layout.inlineValues ? layout.valueBytes : sizeof(std::byte*));
  }
  // In `room` when given (of Room's size), else in a piece of its own.
  static State* Make(const ClassLayout& layout, void* room) {
    static_assert(sizeof(State) == 5 * sizeof(void*), "a state is five words");
    const GroupSchema& schema = *layout.schema;
    const bool own = room == nullptr;
    if (own) room = ::operator new(Room(layout));
    State* made;
    try {
      made = new (room) State(layout);
    } catch (...) {
      if (own) ::operator delete(room);
      throw;
    }
    made->ownPiece = own;
    made->inPiece = true;
    for (size_t i = 0; i < schema.childCount; ++i) new (&made->Kinds()[i]) Kind();
    return made;
  }
  static void Destroy(State* state) noexcept {
    const bool own = state->ownPiece;
    state->~State();
    if (own) ::operator delete(state);
  }
  // Lets go of the children of a state from Make, before the rest of it goes.
  void DropKinds() noexcept {
    for (size_t i = 0; i < Schema().childCount; ++i) Kinds()[i].~Kind();
  }

  // Every document holds tens of thousands of groups: what is here is kept small, and what all
  // groups of a class share lives in the layout.
  const ClassLayout& layout;  // with the schema, shared by every group of the class
  HXTIFF_NODE_PTR node = nullptr;
  IFilePtr file;
  IHXTGroup* parent = nullptr;  // not counted: a group never keeps its parent alive
  // Each in the room its values take: a state is five words.
  Narrow<UINT, uint16_t> nameLength;  // of the name the group was given; only its size is ever needed
  USHORT index = 0;
  Narrow<E_HXTIFF_MODE, int8_t> mode{E_HXTIFF_MODE_MEMORY};
  Narrow<E_HXTIFF_FILE_TYPE, int8_t> fileType{E_HXTIFF_FILE_TYPE_UT};
  // Refreshed from an opened file, its children not made yet: they are read when something first
  // needs them, so that an opened document costs only the groups that are reached.
  bool unread = false;
  // A document's root: the heaps give their free pages back once the whole tree is gone.
  bool compactHeapsWhenGone : 1 = false;
  // The state lies in a piece of its own rather than after its object.
  bool ownPiece : 1 = false;
  // Made by Make, with its child kinds and the room of its values after it; a view has neither.
  bool inPiece : 1 = false;
  // The memory-mode contents are made, when first written: a group of a file being read or
  // written keeps its values in the file, and until then every value reads as zero, every text
  // as none and every block of a fixed size as zeros (which is how a held one of zeros is kept).
  // Every group of a copy holds them: the values (one element each), the texts and the blocks
  // (one per text or block property), each made in place. Their counts are the class's, so they
  // need nothing else. A class with few of them keeps them after the child kinds; the others in
  // a piece of their own, which that room names.
  bool held : 1 = false;
  std::byte* Room() const { return reinterpret_cast<std::byte*>(Kinds() + Schema().childCount); }
  std::byte* Memory() const {
    if (!held) return nullptr;
    return layout.inlineValues ? Room() : *reinterpret_cast<std::byte* const*>(Room());
  }
  uint64_t* HeldValues() const { return reinterpret_cast<uint64_t*>(Memory()); }
  std::span<HeldText> HeldTexts() const {
    return {reinterpret_cast<HeldText*>(HeldValues() + Schema().propertyCount), layout.texts};
  }
  std::span<std::vector<BYTE>> HeldBlocks() const {
    return {reinterpret_cast<std::vector<BYTE>*>(HeldTexts().data() + layout.texts), layout.blocks};
  }
  void DropMemory() noexcept {
    if (!held) return;
    for (HeldText& text : HeldTexts()) text.~HeldText();
    for (std::vector<BYTE>& block : HeldBlocks()) block.~vector();
    if (!layout.inlineValues) ::operator delete(Memory());
    held = false;
  }
  // Per child kind, one reference: the container of a list, made when the list is first used, so
  // that the many groups whose lists stay empty hold none; or the held child of a single. Which of
  // the two it is the kind's schema says. A list copied from a file may instead be kept as its
  // elements' values (marked by the word's low bit), until its objects are first needed.
  class Kind {
   public:
    Kind() = default;
    Kind(const Kind&) = delete;
    Kind& operator=(const Kind&) = delete;
    ~Kind() { Drop(); }
    // The object held: none for a list kept as values.
    IUnknown* Held() const { return Pack() ? nullptr : reinterpret_cast<IUnknown*>(m_held); }
    IUnknown* Single() const { return reinterpret_cast<IUnknown*>(m_held); }
    // Holds `child` (a reference of its own) in place of the single held before.
    void HoldSingle(IUnknown* child) noexcept {
      if (child) child->AddRef();
      Replace(reinterpret_cast<uintptr_t>(child));
    }
    // A list kind's container, taken through its IObjectsContainer; none for a list kept as values.
    IObjectsContainer* List() const { return static_cast<IObjectsContainer*>(Held()); }
    void HoldList(IObjectsContainerPtr list) noexcept {
      Replace(reinterpret_cast<uintptr_t>(static_cast<IUnknown*>(list.Detach())));
    }
    PackedElements* Pack() const {
      return m_held & kPacked ? reinterpret_cast<PackedElements*>(m_held & ~kPacked) : nullptr;
    }
    void HoldPack(PackedElements* packed) noexcept { Replace(reinterpret_cast<uintptr_t>(packed) | kPacked); }
    void Drop() noexcept { Replace(0); }

   private:
    static constexpr uintptr_t kPacked = 1;
    void Replace(uintptr_t held) noexcept {
      const uintptr_t old = std::exchange(m_held, held);
      if (old & kPacked)
        PackedElements::Destroy(reinterpret_cast<PackedElements*>(old & ~kPacked));
      else if (old)
        reinterpret_cast<IUnknown*>(old)->Release();
    }
    uintptr_t m_held = 0;
  };
  // One per child kind of the schema, after the state.
  Kind* Kinds() const { return reinterpret_cast<Kind*>(const_cast<State*>(this) + 1); }

  const GroupSchema& Schema() const { return *layout.schema; }
  LPCOLESTR ProgId() const { return layout.progId.load(std::memory_order_relaxed); }
  const char16_t* SourcePath() const { return layout.sourcePath.c_str(); }
  bool InFile() const { return mode != E_HXTIFF_MODE_MEMORY; }
  // The engine's own file object behind `file`, or null.
  CoFile* Direct() const { return CoFile::Of(file); }
  IFile& File() const {
    if (!file) _com_issue_error(E_POINTER);
    return *file;
  }
  const PropertySchema& Property(unsigned property) const {
    if (property >= Schema().propertyCount) _com_issue_error(E_INVALIDARG);
    return Schema().properties[property];
  }
  const ChildSchema& Child(unsigned child, ChildKind kind) const {
    if (child >= Schema().childCount || Schema().children[child].kind != kind) _com_issue_error(E_INVALIDARG);
    return Schema().children[child];
  }
  bool IsSizeItem(unsigned property) const { return layout.sizeOf[property] != kNoSizeItem; }
  // Makes the memory-mode contents: the values start at zero (or as `image` has them, one element
  // per property), the texts and blocks empty, a block of a fixed size as its zeros.
  void Hold(const uint64_t* image = nullptr) {
    if (held) return;
    // Only a view of a file's group has no room, and it never holds values of its own.
    if (!inPiece) _com_issue_error(E_UNEXPECTED);
    const size_t values = Schema().propertyCount;
    if (!layout.inlineValues) *reinterpret_cast<void**>(Room()) = ::operator new(layout.valueBytes);
    held = true;
    // A class has a few values: each is set in turn rather than through a call.
    uint64_t* const into = HeldValues();
    for (size_t k = 0; k < values; ++k) into[k] = image ? image[k] : 0;
    if (layout.texts)
      for (HeldText& text : HeldTexts()) new (&text) HeldText();
    if (layout.blocks)
      for (std::vector<BYTE>& block : HeldBlocks()) new (&block) std::vector<BYTE>();
  }
  // The memory-mode value, text or block of a property of that kind (its index checked).
  uint64_t& Value(unsigned property) {
    Hold();
    return HeldValues()[property];
  }
  uint64_t ValueOf(unsigned property) const { return held ? HeldValues()[property] : 0; }
  // Every memory-mode value, made when not yet.
  uint64_t* Values() {
    Hold();
    return HeldValues();
  }
  HeldText& Text(unsigned property) {
    const size_t at = Slot(property, layout.texts);
    Hold();
    return HeldTexts()[at];
  }
  const HeldText& Text(unsigned property) const {
    static const HeldText kNone;
    const size_t at = Slot(property, layout.texts);
    return held ? HeldTexts()[at] : kNone;
  }
  std::vector<BYTE>& Block(unsigned property) {
    const size_t at = Slot(property, layout.blocks);
    Hold();
    return HeldBlocks()[at];
  }
  size_t Slot(unsigned property, size_t held) const {
    const unsigned at = property < layout.slot.size() ? layout.slot[property] : kNoSizeItem;
    if (at >= held) _com_issue_error(E_INVALIDARG);
    return at;
  }
  // The size of a block as it stands: fixed, or its size item, held or stored.
  ULONG BlockSize(unsigned property) const;
  // A block as it stands, when it exists: a sized block of size 0 does not. `bytes` may be null
  // to learn the size alone.
  bool StoredBlock(unsigned property, ULONG& size, std::vector<BYTE>* bytes) const;
  // The same, read into `buffer` (`room` bytes) when the block fits there, else into `bytes`;
  // `data` is where it then stands.
  bool StoredBlock(unsigned property, ULONG& size, std::vector<BYTE>& bytes, BYTE* buffer, size_t room,
                   const BYTE*& data) const;
  // A list kept as values is made objects first (CHXTGroupBase::Unpack).
  IObjectsContainer& List(unsigned child) {
    Child(child, ChildKind::List);
    if (Kinds()[child].Pack()) _com_issue_error(E_UNEXPECTED);
    if (!Kinds()[child].List()) Kinds()[child].HoldList(NewElementList());
    return *Kinds()[child].List();
  }
  // Calls `visit` with the held single of a child kind and with every element of its list; a list
  // kept as values has no objects to visit.
  template <typename Visit>
  void EachHeld(size_t kind, Visit&& visit) const {
    if (Schema().children[kind].kind == ChildKind::Single) {
      if (IUnknown* single = Kinds()[kind].Single()) visit(single);
      return;
    }
    if (IObjectsContainer* const list = Kinds()[kind].List()) EachElement(*list, visit);
  }
  // Calls `visit` with every element of `list` in order. The engine's own list class gives its
  // elements in runs, without a call and a reference per element (the group holds the list and
  // a walk changes none of it); any other list is read through its interface.
  template <typename Visit>
  static void EachElement(IObjectsContainer& list, Visit&& visit) {
    IContainerElements* runs = nullptr;
    if (SUCCEEDED(list.QueryInterface(IID_IContainerElements, reinterpret_cast<void**>(&runs))) && runs) {
      runs->Release();  // the group holds the list
      IUnknown* run[32];
      ULONG count = 0;
      ULONG first = 0;
      HRESULT hr = S_OK;
      do {
        hr = runs->ReadElements(first, static_cast<ULONG>(std::size(run)), run, &count);
        if (hr != S_OK) break;
        const ULONG read = std::min<ULONG>(count - first, static_cast<ULONG>(std::size(run)));
        for (ULONG k = 0; k < read; ++k) visit(run[k]);
        first += read;
      } while (first < count);
      if (hr == S_OK) return;
      // S_FALSE before the first run: the list reads its elements only one by one.
      if (hr != S_FALSE || first != 0) Check(FAILED(hr) ? hr : E_UNEXPECTED, &list, IID_IObjectsContainer);
    }
    ULONG count = 0;
    Check(list.GetCount(&count), &list, IID_IObjectsContainer);
    for (ULONG n = 0; n < count; ++n) {
      IUnknownPtr element;
      Check(list.GetAt(n, &element), &list, IID_IObjectsContainer);
      visit(element.GetInterfacePtr());
    }
  }
  // The number of elements of a list; one never made is empty.
  ULONG Count(unsigned child) {
    Child(child, ChildKind::List);
    if (const PackedElements* packed = Kinds()[child].Pack()) return packed->count;
    IObjectsContainer* const list = Kinds()[child].List();
    if (!list) return 0;
    ULONG count = 0;
    Check(list->GetCount(&count), list, IID_IObjectsContainer);
    return count;
  }
};

namespace {

// The states of the groups made other than in their class's pieces (a document's root, a bare
// group, a group inside an aggregate): few, found by their group.
std::shared_mutex g_apartLock;
std::unordered_map<const void*, void*>* g_apart = nullptr;  // made with the first, kept for good

void KeepApart(const void* group, void* state) {
  std::unique_lock<std::shared_mutex> hold(g_apartLock);
  if (!g_apart) g_apart = new std::unordered_map<const void*, void*>();
  g_apart->emplace(group, state);
}

void LetGoApart(const void* group) noexcept {
  std::unique_lock<std::shared_mutex> hold(g_apartLock);
  g_apart->erase(group);
}

}  // namespace

// Out of line: every group's state is found inline, and the rare look-up must not weigh on it.
[[gnu::noinline]] CHXTGroupBase::State* CHXTGroupBase::ApartState(const CHXTGroupBase* group) {
  std::shared_lock<std::shared_mutex> hold(g_apartLock);
  return static_cast<State*>(g_apart->find(group)->second);
}

inline CHXTGroupBase::State* CHXTGroupBase::St() const {
  if (m_stateAt) [[likely]]
    return reinterpret_cast<State*>(const_cast<std::byte*>(reinterpret_cast<const std::byte*>(this)) + m_stateAt);
  return ApartState(this);
}

namespace {

// The piece made last on this thread for a group's object, until its constructor takes the room.
struct PendingPiece {
  std::byte* piece = nullptr;
  size_t objectSize = 0;
  const ClassLayout* layout = nullptr;
};
thread_local PendingPiece t_pending;

}  // namespace

void* CHXTGroupBase::NewGroupPiece(size_t size, const GroupSchema& schema) {
  const ClassLayout& layout = LayoutOf(schema);
  auto* piece = static_cast<std::byte*>(::operator new(State::PlaceAfter(size) + State::Room(layout)));
  t_pending = PendingPiece{piece, size, &layout};
  return piece;
}

void CHXTGroupBase::DeleteGroupPiece(void* piece) noexcept {
  if (t_pending.piece == piece) t_pending = PendingPiece{};
  ::operator delete(piece);
}

namespace {

// The piece made last on this thread, when `group` of class `schema` lies in its object: the
// piece is then that group's, and no other group takes it. Empty otherwise.
PendingPiece TakePiece(const void* group, const GroupSchema& schema) {
  const PendingPiece pending = t_pending;
  const auto at = reinterpret_cast<uintptr_t>(group), start = reinterpret_cast<uintptr_t>(pending.piece);
  if (!pending.piece || at < start || at >= start + pending.objectSize || pending.layout->schema != &schema)
    return PendingPiece{};
  t_pending = PendingPiece{};
  return pending;
}

}  // namespace

platform::CreatorFunction CHXTGroupBase::OwnCreator(const platform::ComModule&) const { return nullptr; }

void* CHXTGroupBase::ClassInterface() { return nullptr; }

CHXTGroupBase::CHXTGroupBase(const GroupSchema& schema) {
  const PendingPiece taken = TakePiece(this, schema);
  if (taken.piece) {
    std::byte* const room = taken.piece + State::PlaceAfter(taken.objectSize);
    State::Make(*taken.layout, room);
    m_stateAt = static_cast<uint32_t>(room - reinterpret_cast<std::byte*>(this));
    return;
  }
  State* const made = State::Make(LayoutOf(schema), nullptr);
  try {
    KeepApart(this, made);
  } catch (...) {
    State::Destroy(made);
    throw;
  }
}

namespace {

// About what a group holds on the heap with its state, values and lists, as measured on whole
// documents (about 142 bytes a group in the copy of a large tree, 230 in a small one's): it need
// not be exact, only tell a tree of some thousands of groups from a small one.
constexpr uint64_t kHeapPerGroup = 142;

// The work a group owes the copy under way on this thread (OweAfterCopy): one group at a time.
struct OwedCopyWork {
  CHXTGroupBase* group = nullptr;
  CHXTGroupBase::CopyWork finish = nullptr;
};
thread_local OwedCopyWork t_owedWork;
// How many threads' groups owe such work: most copies owe none, and every group destroyed or
// copied asks, without a look at its thread's slot.
std::atomic<unsigned> g_owingThreads{0};

[[gnu::always_inline]] inline bool Owes(const CHXTGroupBase* group) {
  return g_owingThreads.load(std::memory_order_relaxed) && t_owedWork.group == group;
}
void Owe(const OwedCopyWork& work) {
  if (!t_owedWork.group) g_owingThreads.fetch_add(1, std::memory_order_relaxed);
  t_owedWork = work;
}
OwedCopyWork TakeOwed() {
  if (t_owedWork.group) g_owingThreads.fetch_sub(1, std::memory_order_relaxed);
  return std::exchange(t_owedWork, {});
}

}  // namespace

CHXTGroupBase::~CHXTGroupBase() {
  State* const state = St();
  if (Owes(this)) TakeOwed();  // nothing left to finish
  const bool compact = state->compactHeapsWhenGone;
  state->DropKinds();  // the children go before the values, as they always have
  if (!m_stateAt) LetGoApart(this);
  State::Destroy(state);  // the last reference to the file object, with what it read
  NoteHeapLetGo(kHeapPerGroup);
  if (compact) {
    LetGoKeptFileBlocks();
    CompactAllHeapsAfter(static_cast<SIZE_T>(TakeHeapLetGo()));
  }
}

void CHXTGroupBase::CompactHeapsWhenGone(bool compact) { St()->compactHeapsWhenGone = compact; }

E_HXTIFF_MODE CHXTGroupBase::Mode() const { return St()->mode; }

E_HXTIFF_FILE_TYPE CHXTGroupBase::FileType() const { return St()->fileType; }

const void* CHXTGroupBase::MemberBytes(unsigned property, size_t size) const {
  static const uint64_t kNone = 0;
  const State& s = *St();
  if (!s.held || property >= s.Schema().propertyCount || size > sizeof(uint64_t)) return &kNone;
  return &s.HeldValues()[property];
}

HRESULT CHXTGroupBase::KeepBytes(unsigned property, const void* value, size_t size) {
  return Pass([&] {
    State& s = *St();
    const PropertySchema& p = s.Property(property);
    if (IsText(p) || IsBlock(p) || s.IsSizeItem(property) || size != p.elementSize) _com_issue_error(E_INVALIDARG);
    uint64_t& held = s.Value(property);
    held = 0;
    std::memcpy(&held, value, size);
    return S_OK;
  });
}

HRESULT CHXTGroupBase::KeepText(unsigned property, const char16_t* text) {
  return Pass([&] {
    State& s = *St();
    if (!IsText(s.Property(property))) _com_issue_error(E_INVALIDARG);
    s.Text(property) = HeldText(text ? std::u16string_view(text) : std::u16string_view(), text == nullptr);
    return S_OK;
  });
}

bool CHXTGroupBase::Counts(const ChildSchema& child) const {
  return child.fileType < 0 || child.fileType == static_cast<int>(St()->fileType);
}

void CHXTGroupBase::Renumber(unsigned child, ULONG from) {
  IObjectsContainer& list = St()->List(child);
  ULONG count = 0;
  Check(list.GetCount(&count), &list, IID_IObjectsContainer);
  for (ULONG n = from; n < count; ++n) {
    IUnknownPtr element;
    Check(list.GetAt(n, &element), &list, IID_IObjectsContainer);
    IHXTGroupPtr group(element);
    if (!group) _com_issue_error(E_POINTER);
    Check(group->SetIndex(static_cast<USHORT>(n)), group, IID_IHXTGroup);
  }
}

namespace {

// The engine's classes by the function table of their objects' IUnknown, with where the engine
// group lies from there: a walk of a tree asks for the engine group of every child, and a query
// costs a search of the class's interfaces and a reference taken and given back. Learnt from the
// first group of each class; an entry, once there, never changes. An object of a class not (yet)
// here is asked.
struct KnownClass {
  std::atomic<const void*> table{nullptr};
  std::atomic<std::ptrdiff_t> offset{0};
};
constexpr size_t kKnownClasses = 512;  // a power of two, well above the number of classes
KnownClass g_knownClasses[kKnownClasses];
std::mutex g_knownClassesLock;

const void* TableOf(const IUnknown* object) {
  // Every interface starts with its function table.
  const void* table;
  std::memcpy(&table, static_cast<const void*>(object), sizeof table);
  return table;
}

size_t HomeOf(const void* table) {
  return static_cast<size_t>((reinterpret_cast<uintptr_t>(table) * 0x9E3779B97F4A7C15ull) >> 55) & (kKnownClasses - 1);
}

const KnownClass* FindClass(const void* table) {
  for (size_t at = HomeOf(table), tried = 0; tried < kKnownClasses; ++tried, at = (at + 1) & (kKnownClasses - 1)) {
    const void* known = g_knownClasses[at].table.load(std::memory_order_acquire);
    if (!known) return nullptr;
    if (known == table) return &g_knownClasses[at];
  }
  return nullptr;
}

void LearnClass(IUnknown* identity, CHXTGroupBase* group) {
  const void* table = TableOf(identity);
  if (FindClass(table)) return;
  std::lock_guard<std::mutex> hold(g_knownClassesLock);
  for (size_t at = HomeOf(table), tried = 0; tried < kKnownClasses; ++tried, at = (at + 1) & (kKnownClasses - 1)) {
    KnownClass& slot = g_knownClasses[at];
    const void* known = slot.table.load(std::memory_order_relaxed);
    if (known == table) return;
    if (known) continue;
    slot.offset.store(reinterpret_cast<std::byte*>(group) - reinterpret_cast<std::byte*>(identity),
                      std::memory_order_relaxed);
    slot.table.store(table, std::memory_order_release);
    return;
  }
}

}  // namespace

CHXTGroupBase* CHXTGroupBase::Of(IUnknown* object) {
  if (!object) return nullptr;
  if (const KnownClass* known = FindClass(TableOf(object)))
    return reinterpret_cast<CHXTGroupBase*>(reinterpret_cast<std::byte*>(object) +
                                            known->offset.load(std::memory_order_relaxed));
  IHXTGroup* group = nullptr;
  if (FAILED(object->QueryInterface(IID_EngineGroup, reinterpret_cast<void**>(&group))) || !group) return nullptr;
  group->Release();  // the caller holds the object
  return static_cast<CHXTGroupBase*>(static_cast<platform::DispatchImpl<IHXTGroup>*>(group));
}

namespace {

// CHXTGroupBase::Of of many objects in a row, most of them of one class (the elements of a list):
// the class found last, by its objects' function table, is tried first.
class RecentOf {
 public:
  CHXTGroupBase* operator()(IUnknown* object) {
    if (object && TableOf(object) == m_table)
      return reinterpret_cast<CHXTGroupBase*>(reinterpret_cast<std::byte*>(object) + m_offset);
    CHXTGroupBase* found = CHXTGroupBase::Of(object);
    if (found) {
      m_table = TableOf(object);
      m_offset = reinterpret_cast<std::byte*>(found) - reinterpret_cast<std::byte*>(object);
    }
    return found;
  }

 private:
  const void* m_table = nullptr;
  std::ptrdiff_t m_offset = 0;
};

}  // namespace

HRESULT CHXTGroupBase::ConstructGroup(LPCOLESTR progId, IUnknown* identity) {
  St()->layout.progId.store(progId, std::memory_order_relaxed);
  if (identity) LearnClass(identity, this);
  return S_OK;
}

void CHXTGroupBase::ReleaseGroup() {
  // A child that someone else still holds must not reach this group once it is gone.
  State& s = *St();
  IHXTGroup* self = this;
  auto forget = [self](IUnknown* child) {
    CHXTGroupBase* group = Of(child);
    if (group && group->St()->parent == self) group->St()->parent = nullptr;
  };
  // The engine's lists give their elements in runs, without a reference per element. A kind
  // whose walk fails leaves the kinds after it to be walked still.
  for (size_t i = 0; i < s.Schema().childCount; ++i) {
    try {
      s.EachHeld(i, forget);
    } catch (...) {
    }
  }
}

void CHXTGroupBase::DropChildren() {
  ReleaseGroup();
  State& s = *St();
  s.unread = false;
  for (size_t i = 0; i < s.Schema().childCount; ++i) {
    if (s.Schema().children[i].kind == ChildKind::Single || s.Kinds()[i].Pack())
      s.Kinds()[i].Drop();
    else if (IObjectsContainer* list = s.Kinds()[i].List())
      list->RemoveAll();
  }
}

void CHXTGroupBase::ReadChildren() {
  State& s = *St();
  if (!s.unread) return;
  s.unread = false;
  // The class's own refresh: the document root of a preview reader reads its preview alone.
  IHXTGroup* self = this;
  const HRESULT hr = self->Refresh();
  if (FAILED(hr)) {
    // Every operation that needs the children fails alike until they can be made.
    s.unread = true;
    Check(hr, self, *s.Schema().iid);
  }
  // A deep refresh stops where a refresh answers a success other than S_OK.
  if (hr != S_OK) return;
  // Children read from a file wait in turn for theirs; so do those of a file being written, whose
  // groups were written without objects.
  auto unread = [](IUnknown* child) {
    if (CHXTGroupBase* group = Of(child); group && group->St()->InFile()) group->St()->unread = true;
  };
  for (size_t i = 0; i < s.Schema().childCount; ++i) s.EachHeld(i, unread);
}

// ---- IHXTGroup -------------------------------------------------------------------------------

STDMETHODIMP CHXTGroupBase::GetHXTIFFGroupMode(E_HXTIFF_MODE* _peMode) {
  if (!_peMode) return E_INVALIDARG;
  *_peMode = St()->mode;
  return S_OK;
}

STDMETHODIMP CHXTGroupBase::GethGroup(HXTIFF_NODE_PTR* _phGroup) {
  if (!_phGroup) return E_POINTER;
  *_phGroup = St()->node;
  return S_OK;
}

STDMETHODIMP CHXTGroupBase::GetIFile(IFile** _ppIFile) {
  return Pass([&] {
    if (!_ppIFile) _com_issue_error(E_POINTER);
    *_ppIFile = &St()->File();
    (*_ppIFile)->AddRef();
    return S_OK;
  });
}

STDMETHODIMP CHXTGroupBase::GetIndex(USHORT* _pwIndex) {
  if (!_pwIndex) return E_POINTER;
  *_pwIndex = St()->index;
  return S_OK;
}

STDMETHODIMP CHXTGroupBase::GetParent(IHXTGroup** _ppIParent) {
  State& s = *St();
  if (_ppIParent) *_ppIParent = nullptr;
  return RunGuarded(s.ProgId(), *s.Schema().iid, s.SourcePath(), __LINE__, [&] {
    if (!_ppIParent || !s.parent) _com_issue_error(E_POINTER);
    *_ppIParent = s.parent;
    s.parent->AddRef();
  });
}

STDMETHODIMP CHXTGroupBase::InitGroup(IUnknown* _pIFile, HXTIFF_NODE_PTR _hGroup, USHORT _wIndex, IHXTGroup* _pIParent,
                                  E_HXTIFF_MODE _eMode, E_HXTIFF_FILE_TYPE _eFileType, BSTR _GroupName) {
  return Pass([&] {
    State& s = *St();
    s.mode = _eMode;
    s.fileType = _eFileType;
    s.unread = false;
    s.nameLength = _GroupName ? SysStringLen(_GroupName) : 0;
    if (_eMode != E_HXTIFF_MODE_MEMORY &&
        ((_eMode != E_HXTIFF_MODE_FILE_OPEN && _eMode != E_HXTIFF_MODE_FILE_SAVE) || !_hGroup))
      return E_INVALIDARG;
    IFilePtr file;
    if (_pIFile) file = _pIFile;  // an argument without IFile gives no file
    s.file = file;
    s.node = _hGroup;
    s.index = _wIndex;
    if (_pIParent) s.parent = _pIParent;
    // A group being written will hold its name, its properties and its children: its table is
    // sized for them at once rather than grown step by step.
    if (_eMode == E_HXTIFF_MODE_FILE_SAVE && file) {
      if (CoFile* direct = CoFile::Of(file)) {
        size_t items = 1 + s.Schema().propertyCount;
        for (size_t i = 0; i < s.Schema().childCount; ++i) {
          const ChildSchema& c = s.Schema().children[i];
          if (!c.convertOnly && Counts(c)) items += c.kind == ChildKind::Single ? 1 : c.defaultCount;
        }
        direct->ReserveItems(_hGroup, items);
      }
    }
    return S_OK;
  });
}

STDMETHODIMP CHXTGroupBase::SetModified(LONG _bModified) {
  return Pass([&] {
    IHXTGroup* parent = St()->parent;
    if (!parent) _com_issue_error(E_POINTER);
    Check(parent->SetModified(_bModified), parent, IID_IHXTGroup);
    return S_OK;
  });
}

STDMETHODIMP CHXTGroupBase::Refresh() { return RefreshChildren(); }

STDMETHODIMP CHXTGroupBase::SetIndex(USHORT _wIndex) {
  St()->index = _wIndex;
  return S_OK;
}

HRESULT CHXTGroupBase::InterfaceSupportsErrorInfo(REFIID iid) {
  return IsEqualIID(iid, *St()->Schema().iid) ? S_OK : S_FALSE;
}

// ---- IProcessObject ----------------------------------------------------------------------------

STDMETHODIMP CHXTGroupBase::Process(IUnknown* pParam) {
  return Pass([&] {
    IHXTIFFProcessPtr parameter(pParam);
    if (!parameter) _com_issue_error(E_POINTER);
    enum_HXTIFFProcess request = eProcessNone;
    LONG first = 0;
    Check(parameter->get_eProcessToDo(&request), parameter, IID_IHXTIFFProcess);
    Check(parameter->get_FirstlParam(&first), parameter, IID_IHXTIFFProcess);

    HRESULT hr = S_OK;
    State& s = *St();
    if (request == eProcessRefresh && first != 1 && s.mode == E_HXTIFF_MODE_FILE_OPEN) {
      // A deep refresh of an opened file: the children go, and the file is read again for them
      // when they are first needed.
      s.File();
      if (!s.node) _com_issue_error(E_POINTER);
      EmptyChildren();
      s.unread = true;
      return S_OK;
    }
    if (request == eProcessRefresh) {
      hr = Refresh();
      if (hr != S_OK || first == 1) return hr;
    } else if (request != eProcessNone) {
      OutputDebugString(
          platform::Format(u"HXTIFF50 - IDevice: Unsuported process attempted (#%d)\n", static_cast<int>(request))
              .c_str());
    }
    ReadChildren();
    for (size_t i = 0; i < s.Schema().childCount; ++i) {
      if (!Counts(s.Schema().children[i])) continue;
      Unpack(static_cast<unsigned>(i));
      IUnknown* holder = s.Kinds()[i].Held();
      if (!holder) continue;
      IProcessObjectPtr process(holder);
      if (!process) _com_issue_error(E_POINTER);
      Check(process->Process(pParam), process, IID_IProcessObject);
    }
    return hr;
  });
}

// ---- Properties --------------------------------------------------------------------------------

namespace {

// Whether the group of a file holds the property, checked against what the property is: an item
// of another type, or a scalar of another count, is corrupt, never copied into the caller's value.
bool Holds(IFile& file, CoFile* direct, HXTIFF_NODE_PTR node, const PropertySchema& property) {
  // Our own file object finds the item through its tag index: a group's reads stay linear in its
  // items rather than quadratic.
  if (direct) {
    LONG found = 0;
    USHORT type = 0;
    ULONG count = 0;
    Check(direct->FindItem(node, property.tag, &found, &type, &count), &file, IID_IFile);
    if (!found) return false;
    if (type != property.itemType || (!IsText(property) && count != 1)) _com_issue_error(kCorruptFile);
    return true;
  }
  ULONG quantity = 0;
  Check(file.GetItemQty(node, &quantity), &file, IID_IFile);
  for (ULONG i = 0; i < quantity; ++i) {
    USHORT tag = 0;
    USHORT type = 0;
    ULONG count = 0;
    Check(file.GetItemInfo(node, i, &tag, &type, &count, nullptr, nullptr, nullptr), &file, IID_IFile);
    // The file object's look-up passes over marked items; so does this one.
    if (tag != property.tag || (type & kMarkerBit)) continue;
    if (type != property.itemType || (!IsText(property) && count != 1)) _com_issue_error(kCorruptFile);
    return true;
  }
  return false;
}

// The value of a scalar property in the group of a file; 0 when the group has none.
bool ReadStored(IFile& file, CoFile* direct, HXTIFF_NODE_PTR node, const PropertySchema& property, void* value) {
  std::memset(value, 0, property.elementSize);
  uint64_t element = 0;
  LONG found = 0;
  if (direct) {
    // Found, checked and read under one look-up of the group.
    Check(direct->ReadScalar(node, property.tag, property.itemType, property.elementSize,
                             reinterpret_cast<BYTE*>(&element), &found),
          &file, IID_IFile);
    if (found) std::memcpy(value, &element, property.elementSize);
    return found != 0;
  }
  if (!Holds(file, direct, node, property)) return false;
  ULONG read = 0;
  Check(file.ReadTagValue(node, &found, property.tag, property.elementSize, reinterpret_cast<BYTE*>(&element), &read),
        &file, IID_IFile);
  if (!found) return false;
  std::memcpy(value, &element, property.elementSize);
  return true;
}

// The text of a property in the group of a file; null when the group has none.
bool ReadStoredText(IFile& file, CoFile* direct, HXTIFF_NODE_PTR node, const PropertySchema& property,
                    OwnedText& text) {
  if (!Holds(file, direct, node, property)) return false;
  LONG found = 0;
  ULONG count = 0;
  Check(file.ReadTagStringValue(node, &found, property.tag, property.elementSize, text.Out(), &count), &file,
        IID_IFile);
  return found != 0;
}

// What a text occupies beside the group's table: nothing when it fits the item itself.
ULONG LargeTextBytes(const PropertySchema& property, uint64_t characters) {
  const uint64_t bytes = ByteSize(property.elementSize, characters + 1);
  return IsInline(bytes) ? 0 : static_cast<ULONG>(bytes);
}

}  // namespace

HRESULT CHXTGroupBase::PutValue(unsigned property, const void* value, bool markModified) {
  return Pass([&] {
    State& s = *St();
    const PropertySchema& p = s.Property(property);
    if (!value) _com_issue_error(E_POINTER);
    // A block goes through PutBlock; a block's size only with its block.
    if (IsBlock(p) || s.IsSizeItem(property)) _com_issue_error(E_INVALIDARG);
    if (IsText(p)) return PutText(property, *static_cast<const BSTR*>(value), markModified);
    if (s.InFile()) {
      Check(s.File().ReplaceItemValue(s.node, p.tag, p.itemType, p.elementSize, 1,
                                      static_cast<BYTE*>(const_cast<void*>(value))),
            s.file, IID_IFile);
      return S_OK;
    }
    StoreHeld(p, property, value, markModified);
    return S_OK;
  });
}

void CHXTGroupBase::StoreHeld(const PropertySchema& p, unsigned property, const void* value, bool markModified) {
  StoreInto(p, St()->Value(property), value, markModified);
}

namespace {

// StoreInto but for the property's change hook, which its caller runs or knows there is none of.
[[gnu::always_inline]] inline void StoreValue(IHXTGroup* self, const PropertySchema& p, uint64_t& held,
                                              const void* value, bool markModified) {
  if (markModified && !p.quiet && !SameValue(p, &held, value)) Check(self->SetModified(1), self, IID_IHXTGroup);
  CopyElement(&held, value, p.elementSize);
}

}  // namespace

void CHXTGroupBase::StoreInto(const PropertySchema& p, uint64_t& held, const void* value, bool markModified) {
  StoreValue(this, p, held, value, markModified);
  if (p.changed) p.changed(*this);
}

HRESULT CHXTGroupBase::PutText(unsigned property, BSTR value, bool markModified) {
  State& s = *St();
  const PropertySchema& p = s.Property(property);
  const std::u16string_view text = value ? std::u16string_view(value) : std::u16string_view();
  if (s.InFile()) {
    if (text.size() >= UINT32_MAX / sizeof(char16_t)) _com_issue_error(E_INVALIDARG);
    std::u16string stored(text);
    Check(s.File().ReplaceItemValue(s.node, p.tag, p.itemType, p.elementSize, static_cast<ULONG>(stored.size() + 1),
                                    reinterpret_cast<BYTE*>(stored.data())),
          s.file, IID_IFile);
    return S_OK;
  }
  StoreText(p, property, text, value == nullptr, markModified);
  return S_OK;
}

void CHXTGroupBase::StoreText(const PropertySchema& p, unsigned property, std::u16string_view text, bool null,
                              bool markModified) {
  if (text.size() >= UINT32_MAX / sizeof(char16_t)) _com_issue_error(E_INVALIDARG);
  HeldText& held = St()->Text(property);
  HeldText given(text, null);
  // A null text is the empty one: giving it for an empty text changes nothing.
  if (markModified && text != held.characters()) {
    IHXTGroup* self = this;
    Check(self->SetModified(1), self, IID_IHXTGroup);
  }
  held = std::move(given);
  if (p.changed) p.changed(*this);
}

HRESULT CHXTGroupBase::GetValue(unsigned property, void* value) {
  return Pass([&] {
    const State& s = *St();
    const PropertySchema& p = s.Property(property);
    if (!value) _com_issue_error(E_POINTER);
    if (IsBlock(p)) _com_issue_error(E_INVALIDARG);
    if (IsText(p)) {
      BSTR& result = *static_cast<BSTR*>(value);
      result = nullptr;
      OwnedText text;
      if (s.InFile()) {
        ReadStoredText(s.File(), s.Direct(), s.node, p, text);
      } else {
        text.Assign(s.Text(property));
      }
      result = text.Detach();
      return S_OK;
    }
    if (s.InFile()) {
      ReadStored(s.File(), s.Direct(), s.node, p, value);
    } else {
      const uint64_t held = s.ValueOf(property);
      std::memcpy(value, &held, p.elementSize);
    }
    return S_OK;
  });
}

HRESULT CHXTGroupBase::Defaults() {
  State& s = *St();
  if (s.held)
    for (HeldText& text : s.HeldTexts()) text = HeldText{};
  if (s.InFile()) return S_OK;
  const ClassLayout& layout = s.layout;
  if (layout.defaultValues.empty() && layout.fixedBlocks.empty()) return S_OK;  // nothing to hold
  if (!s.held) {
    // A group's first values are the defaults themselves; its fixed blocks, zeros, hold no bytes.
    s.Hold(layout.defaultImage.data());
  } else {
    uint64_t* const values = s.HeldValues();
    for (const auto& [property, bits] : layout.defaultValues) values[property] = bits;
    for (unsigned property : layout.fixedBlocks) std::vector<BYTE>().swap(s.HeldBlocks()[layout.slot[property]]);
  }
  for (unsigned property : layout.defaultTexts) {
    const PropertySchema& p = s.Schema().properties[property];
    const char16_t* text = p.defaultTextString ? SetupString(p.defaultTextString) : p.defaultText;
    if (text) s.HeldTexts()[layout.slot[property]] = HeldText(text, false);
  }
  return S_OK;
}

// ---- Blocks ------------------------------------------------------------------------------------

ULONG CHXTGroupBase::State::BlockSize(unsigned property) const {
  const PropertySchema& p = Property(property);
  if (!IsSized(p)) return p.elementSize;
  if (!InFile()) return held ? static_cast<ULONG>(HeldBlocks()[Slot(property, layout.blocks)].size()) : 0;
  ULONG size = 0;
  ReadStored(File(), Direct(), node, Property(p.sizeItem), &size);
  // A size no setter could have written: the group is not what it claims.
  if (size > p.maxSize) _com_issue_error(kCorruptFile);
  return size;
}

bool CHXTGroupBase::State::StoredBlock(unsigned property, ULONG& size, std::vector<BYTE>* bytes) const {
  const PropertySchema& p = Property(property);
  size = BlockSize(property);
  if (IsSized(p) && size == 0) return false;
  if (!InFile()) {
    // A fixed block never written, or kept as none, is its zeros.
    if (!bytes) return true;
    if (held && !KeptAsNone(p, HeldBlocks()[Slot(property, layout.blocks)])) {
      *bytes = HeldBlocks()[Slot(property, layout.blocks)];
    } else {
      bytes->assign(size, 0);
    }
    return true;
  }
  // Read even when only the size is asked for: a block that the file cannot hold whole is corrupt.
  std::vector<BYTE> read;
  const BYTE* data = nullptr;
  return StoredBlock(property, size, bytes ? *bytes : read, nullptr, 0, data);
}

HRESULT CHXTGroupBase::PutBlock(unsigned property, const void* data, ULONG size) {
  return Pass([&] {
    State& s = *St();
    const PropertySchema& p = s.Property(property);
    if (!IsBlock(p)) _com_issue_error(E_INVALIDARG);
    // A block the getter would refuse is never stored.
    if (IsSized(p) ? size > p.maxSize : size != p.elementSize) return E_INVALIDARG;
    if (size && !data) _com_issue_error(E_POINTER);
    auto bytes = static_cast<const BYTE*>(data);
    if (s.InFile()) {
      // The block first, then its size: a failed write never leaves a size without its block.
      Check(s.File().ReplaceItemValue(s.node, p.tag, p.itemType, size, 1, const_cast<BYTE*>(bytes)), s.file,
            IID_IFile);
      if (IsSized(p)) {
        const PropertySchema& sizeItem = s.Property(p.sizeItem);
        Check(s.File().ReplaceItemValue(s.node, sizeItem.tag, sizeItem.itemType, sizeItem.elementSize, 1,
                                        reinterpret_cast<BYTE*>(&size)),
              s.file, IID_IFile);
      }
      return S_OK;
    }
    std::vector<BYTE>& held = s.Block(property);
    const bool same = KeptAsNone(p, held) ? AllZero(bytes, size)
                                          : held.size() == size && (size == 0 || std::memcmp(held.data(), bytes, size) == 0);
    if (!same && !p.quiet) {
      IHXTGroup* self = this;
      Check(self->SetModified(1), self, IID_IHXTGroup);
    }
    HoldBytes(held, p, bytes, size);
    if (IsSized(p)) s.Value(p.sizeItem) = size;
    if (IsSized(p) && s.Property(p.sizeItem).changed) s.Property(p.sizeItem).changed(*this);
    if (p.changed) p.changed(*this);
    return S_OK;
  });
}

HRESULT CHXTGroupBase::GetBlock(unsigned property, void* buffer) {
  return Pass([&] {
    const State& s = *St();
    const PropertySchema& p = s.Property(property);
    if (!IsBlock(p)) _com_issue_error(E_INVALIDARG);
    // Read whole and checked before the caller's buffer is touched; then exactly `size` bytes,
    // the size the caller was given, zeros when the group has no block.
    std::vector<BYTE> bytes;
    ULONG size = 0;
    const bool stored = s.StoredBlock(property, size, &bytes);
    if (size == 0) return S_OK;
    if (!buffer) _com_issue_error(E_POINTER);
    if (stored && bytes.size() == size) {
      std::memcpy(buffer, bytes.data(), size);
    } else {
      std::memset(buffer, 0, size);
    }
    return S_OK;
  });
}

BYTE* CHXTGroupBase::HeldBlock(unsigned property, ULONG* size) {
  State& s = *St();
  if (property >= s.Schema().propertyCount) throw std::out_of_range("no such property");
  if (!IsBlock(s.Schema().properties[property])) {
    if (size) *size = 0;  // no block held
    return nullptr;
  }
  std::vector<BYTE>& held = s.Block(property);
  // Edited in place by the class: a block kept as none is made as its zeros.
  if (KeptAsNone(s.Schema().properties[property], held)) held.assign(s.Schema().properties[property].elementSize, 0);
  if (size) *size = static_cast<ULONG>(held.size());
  return held.empty() ? nullptr : held.data();
}

HRESULT CHXTGroupBase::KeepBlock(unsigned property, const void* data, ULONG size) {
  return Pass([&] {
    State& s = *St();
    const PropertySchema& p = s.Property(property);
    if (!IsBlock(p) || (IsSized(p) ? size > p.maxSize : size != p.elementSize)) _com_issue_error(E_INVALIDARG);
    if (size && !data) _com_issue_error(E_POINTER);
    HoldBytes(s.Block(property), p, static_cast<const BYTE*>(data), size);
    if (IsSized(p)) s.Value(p.sizeItem) = size;
    return S_OK;
  });
}

// ---- Children ----------------------------------------------------------------------------------

// A group that a copy from a file of the current version is filling on this thread: the copy
// gives it exactly the file's children and values, so that what a default tree would make below
// it is replaced. Innermost last.
struct CopyFrame {
  const CHXTGroupBase* group;
  E_HXTIFF_FILE_TYPE fileType;  // of the file copied from
  const CopyFrame* outer;
  const struct CopyPass* pass;  // the outermost frame's
};

namespace {

// A child class met lately on this thread: what makes its objects when this module serves it
// (null when another does), as long as nothing changed what serves classes since it was found.
struct KnownChild {
  const ChildSchema* child = nullptr;
  platform::ClassServingMark mark;
  platform::CreatorFunction create = nullptr;
  std::ptrdiff_t engineAt = 0;  // where the engine group of what `create` makes lies from its identity
  // Whether a copy may keep a list of the class as values (PackedElements): the class's layout
  // when it may, once `packChecked`.
  const void* packable = nullptr;
  bool packChecked = false;
};
constexpr size_t kKnownChildren = 256;
thread_local KnownChild t_knownChildren[kKnownChildren];

// The innermost frame of a copy under way on this thread.
thread_local const CopyFrame* t_copyFrame = nullptr;

}  // namespace

// What every group made by one copy shares, found once when it starts: this thread's known
// child classes, and the mark of what served classes then.
struct CopyPass {
  KnownChild* known;
  platform::ClassServingMark mark;
};

namespace {

// The class object of the list class for the copy under way on this thread: found with the
// copy's first list, it serves the others while what serves classes stays, and is held with a
// lock on its server until the copy ends.
struct PassLists {
  IClassFactory* factory = nullptr;
  platform::ClassServingMark mark;
};
thread_local PassLists t_passLists;

[[gnu::noinline]] void LetGoPassLists() noexcept {
  IClassFactory* const factory = std::exchange(t_passLists.factory, nullptr);
  if (!factory) return;
  factory->LockServer(FALSE);
  factory->Release();
}

}  // namespace

namespace {

// A copy that stopped short still finishes what its groups left to its end, as far as it can.
[[gnu::noinline]] void FinishOwedWork() noexcept {
  const OwedCopyWork owed = TakeOwed();
  try {
    owed.finish(*owed.group);
  } catch (...) {
  }
}

class CopyScope {
 public:
  CopyScope(const CHXTGroupBase* group, E_HXTIFF_FILE_TYPE fileType)
      : m_frame{group, fileType, t_copyFrame, nullptr} {
    if (m_frame.outer) {
      m_frame.pass = m_frame.outer->pass;
    } else {
      m_pass = CopyPass{t_knownChildren, platform::CurrentClassServingMark()};
      m_frame.pass = &m_pass;
    }
    t_copyFrame = &m_frame;
  }
  ~CopyScope() {
    t_copyFrame = m_frame.outer;
    if (!m_frame.outer && g_owingThreads.load(std::memory_order_relaxed) && t_owedWork.group) FinishOwedWork();
    if (!m_frame.outer && t_passLists.factory) LetGoPassLists();
  }
  // The frame of `group` when it is the one being filled on this thread, else null.
  static const CopyFrame* Filling(const CHXTGroupBase* group) { return Filling(group, Innermost()); }
  static const CopyFrame* Filling(const CHXTGroupBase* group, const CopyFrame* innermost) {
    return innermost && innermost->group == group ? innermost : nullptr;
  }
  // The innermost frame of a copy under way on this thread, or null.
  static const CopyFrame* Innermost() { return t_copyFrame; }
  // This scope's frame: the innermost while nothing nested in it is under way.
  const CopyFrame* Frame() const { return &m_frame; }
  CopyScope(const CopyScope&) = delete;
  CopyScope& operator=(const CopyScope&) = delete;

 private:
  CopyFrame m_frame;
  CopyPass m_pass;  // the outermost scope's
};

// The list class's object for the copy under way (`pass`) when it still serves the class; null
// when what serves classes changed since it was found.
IClassFactory* ListsOf(const CopyPass& pass) {
  if (t_passLists.factory && t_passLists.mark == platform::CurrentClassServingMark(pass.mark))
    return t_passLists.factory;
  LetGoPassLists();
  return nullptr;
}

// Keeps the list class's object for the rest of the copy when the registry serves the class:
// found right after one of its lists was made, which keeps its server loaded meanwhile.
void KeepLists(const CopyPass& pass) {
  platform::ClassServingMark mark;
  if (!platform::ClassServedFromRegistry(CLSID_IndexableObjectsList, CLSCTX_ALL, mark) ||
      mark != platform::CurrentClassServingMark(pass.mark))
    return;
  IClassFactory* factory = nullptr;
  if (FAILED(CoGetClassObject(CLSID_IndexableObjectsList, CLSCTX_ALL, nullptr, IID_IClassFactory,
                              reinterpret_cast<void**>(&factory))) ||
      !factory)
    return;
  factory->LockServer(TRUE);
  t_passLists = PassLists{factory, mark};
}

IObjectsContainerPtr NewElementList() {
  const CopyFrame* const innermost = CopyScope::Innermost();
  const CopyPass* const pass = innermost ? innermost->pass : nullptr;
  if (IClassFactory* const lists = pass ? ListsOf(*pass) : nullptr) {
    IObjectsContainer* made = nullptr;
    const HRESULT hr = lists->CreateInstance(nullptr, IID_IObjectsContainer, reinterpret_cast<void**>(&made));
    if (FAILED(hr)) _com_issue_error(hr);
    if (!made) _com_issue_error(E_POINTER);
    return IObjectsContainerPtr(made, false);
  }
  IObjectsContainerPtr made;
  const HRESULT hr = made.CreateInstance(CLSID_IndexableObjectsList);
  if (FAILED(hr)) _com_issue_error(hr);
  if (!made) _com_issue_error(E_POINTER);
  if (pass) KeepLists(*pass);
  return made;
}

// `innermost` is the innermost frame of a copy under way on this thread (CopyScope::Innermost).
// `engine`, when given, receives the new object's engine group where that is known without asking
// the object (else null).
IUnknownPtr CreateChild(const ChildSchema& child, const CopyFrame* innermost, CHXTGroupBase** engine = nullptr) {
  // Groups are made by the hundred thousand, of a few classes: the class look-up of each creation
  // is done once while what serves the class stays as it was. Within a copy, what the copy found
  // when it started serves every creation, but for the class table, read each time.
  const CopyPass* const pass = innermost ? innermost->pass : nullptr;
  KnownChild* const table = pass ? pass->known : t_knownChildren;
  KnownChild& known = table[reinterpret_cast<uintptr_t>(&child) / alignof(ChildSchema) % kKnownChildren];
  const platform::ClassServingMark now =
      pass ? platform::CurrentClassServingMark(pass->mark) : platform::CurrentClassServingMark();
  const bool current = known.child == &child && known.mark == now;
  if (current && known.create) {
    IUnknown* made = nullptr;
    const HRESULT hr = known.create(nullptr, IID_IUnknown, reinterpret_cast<void**>(&made));
    if (FAILED(hr)) _com_issue_error(hr);
    if (engine) *engine = reinterpret_cast<CHXTGroupBase*>(reinterpret_cast<std::byte*>(made) + known.engineAt);
    return IUnknownPtr(made, false);
  }
  platform::ClassServingMark mark;
  const bool fromRegistry = !current && platform::ClassServedFromRegistry(*child.clsid, CLSCTX_ALL, mark);
  IUnknownPtr object;
  const HRESULT hr = object.CreateInstance(*child.clsid);
  if (FAILED(hr)) _com_issue_error(hr);
  if (!current) {
    CHXTGroupBase* const group = fromRegistry ? CHXTGroupBase::Of(object) : nullptr;
    const platform::CreatorFunction create = group ? group->OwnCreator(platform::ThisModule()) : nullptr;
    const std::ptrdiff_t engineAt =
        create ? reinterpret_cast<std::byte*>(group) - reinterpret_cast<std::byte*>(object.GetInterfacePtr()) : 0;
    known = KnownChild{&child, fromRegistry ? mark : now, create, engineAt};
  }
  if (engine) *engine = nullptr;
  return object;
}

// The entry that makes `child`'s objects while this module serves its class as it did when the
// entry was made; null when it is not current or another serves the class.
KnownChild* CurrentChild(const ChildSchema& child, const CopyFrame* innermost) {
  const CopyPass* const pass = innermost ? innermost->pass : nullptr;
  KnownChild* const table = pass ? pass->known : t_knownChildren;
  KnownChild& known = table[reinterpret_cast<uintptr_t>(&child) / alignof(ChildSchema) % kKnownChildren];
  const platform::ClassServingMark now =
      pass ? platform::CurrentClassServingMark(pass->mark) : platform::CurrentClassServingMark();
  return known.child == &child && known.mark == now && known.create ? &known : nullptr;
}

// What every new child gets once it is initialised: its default children, and in memory mode
// its default values.
void CompleteChild(const ChildSchema& child, IUnknown* object, E_HXTIFF_MODE mode) {
  InterfaceRef typed;
  Query(object, *child.operations->iid, typed);
  Check(child.operations->createDefaultTree(typed.Get()), object, *child.operations->iid);
  if (mode == E_HXTIFF_MODE_MEMORY)
    Check(child.operations->initWithFileOrDefault(typed.Get()), object, *child.operations->iid);
}

// Whether a copy from a file of `fileType` gives a group this kind of child exactly as the file
// has it (a child read for conversions only, or of another file type, is left alone).
bool CopiedKind(const ChildSchema& child, E_HXTIFF_FILE_TYPE fileType) {
  return !child.convertOnly && (child.fileType < 0 || child.fileType == static_cast<int>(fileType));
}

// The group interface of a new child: its engine's when it has one (`made`), else asked for and
// kept in `other`.
IHXTGroup* GroupOf(IUnknown* object, CHXTGroupBase* made, IHXTGroupPtr& other) {
  if (made) return made;
  other = object;
  if (!other) _com_issue_error(E_POINTER);
  return other;
}

HRESULT GiveChild(const ChildSchema& child, IUnknown* object, void** result) {
  if (!result) return S_OK;
  const HRESULT hr = object->QueryInterface(*child.operations->iid, result);
  return FAILED(hr) ? E_FAIL : S_OK;
}

}  // namespace

// Inlined in both callers: every list add of a class interface goes through AddChild.
[[gnu::always_inline]] inline IUnknown* CHXTGroupBase::AddChildElement(unsigned child, CHXTGroupBase** made) {
  State& s = *St();
  const ChildSchema& c = s.Child(child, ChildKind::List);
  ReadChildren();
  Unpack(child);
  IObjectsContainer& list = s.List(child);
  HXTIFF_NODE_PTR node = nullptr;
  const BSTR name = s.layout.childNames[child];
  if (s.InFile() && s.node) Check(s.File().CreateGroup(c.tag, name, s.node, &node), s.file, IID_IFile);
  return AddElement(child, list, node, made);
}

HRESULT CHXTGroupBase::AddChild(unsigned child, void** created) {
  if (created) *created = nullptr;
  return Pass([&] {
    IUnknown* const object = AddChildElement(child, nullptr);
    return GiveChild(St()->Schema().children[child], object, created);
  });
}

HRESULT CHXTGroupBase::AddChildGroup(unsigned child, const GroupSchema& schema, CHXTGroupBase** made) {
  *made = nullptr;
  return Pass([&] {
    CHXTGroupBase* engine = nullptr;
    AddChildElement(child, &engine);
    if (engine && &engine->St()->Schema() == &schema) *made = engine;
    return S_OK;
  });
}

HRESULT CHXTGroupBase::PlaceValues(CHXTGroupBase& group, const PlacedValue* values, size_t count) {
  return Pass([&] {
    State& s = *group.St();
    for (size_t k = 0; k < count; ++k) {
      const PropertySchema& p = s.Property(values[k].property);
      // Only what the generated setter stores itself: a block, a text or a hand-written setter
      // is the class interface's.
      if (IsBlock(p) || IsText(p) || s.IsSizeItem(values[k].property) || p.ownSetter) _com_issue_error(E_INVALIDARG);
      if (!values[k].value) _com_issue_error(E_POINTER);
      if (s.InFile()) {
        Check(group.PutValue(values[k].property, values[k].value), static_cast<IHXTGroup*>(&group), IID_IHXTGroup);
        continue;
      }
      StoreValue(&group, p, s.Value(values[k].property), values[k].value, true);
      if (p.changed) p.changed(group);
    }
    return S_OK;
  });
}

bool CHXTGroupBase::FilledByCopy() const {
  return CopyScope::Filling(this) != nullptr;
}

CHXTGroupBase* CHXTGroupBase::ParentFilledByCopy() const {
  const CopyFrame* const frame = CopyScope::Innermost();
  if (!frame || !frame->group) return nullptr;
  const IHXTGroup* const filled = frame->group;
  return filled == St()->parent ? const_cast<CHXTGroupBase*>(frame->group) : nullptr;
}

bool CHXTGroupBase::OfClass(const GroupSchema& schema) const { return &St()->Schema() == &schema; }

bool CHXTGroupBase::OweAfterCopy(CopyWork finish) {
  if (t_owedWork.group == this && t_owedWork.finish == finish) return false;
  if (t_owedWork.group) {
    // One group's work at a time: the earlier one's is done now.
    const OwedCopyWork earlier = TakeOwed();
    Check(earlier.finish(*earlier.group), static_cast<IHXTGroup*>(earlier.group), IID_IHXTGroup);
  }
  Owe({this, finish});
  return true;
}

HRESULT CHXTGroupBase::FinishCopyWork() {
  if (!Owes(this)) return S_OK;
  const OwedCopyWork owed = TakeOwed();
  return owed.finish(*this);
}

void CHXTGroupBase::InitChild(CHXTGroupBase& made, unsigned child, USHORT index) {
  const State& s = *St();
  State& m = *made.St();
  m.mode = E_HXTIFF_MODE_MEMORY;
  m.fileType = s.fileType;
  m.unread = false;
  m.nameLength = s.layout.childNameLengths[child];
  m.file = s.file;
  m.node = nullptr;
  m.index = index;
  m.parent = this;
}

void CHXTGroupBase::Unpack(unsigned child) {
  State& s = *St();
  State::Kind& kind = s.Kinds()[child];
  const PackedElements* const packed = kind.Pack();
  if (!packed) return;
  // Made whole beside the values, which stay until every object is there.
  IObjectsContainerPtr list = NewElementList();
  Check(ReserveRoomIn(*list, packed->count), list, IID_IObjectsContainer);
  for (ULONG n = 0; n < packed->count; ++n) {
    IUnknown* made = nullptr;
    const HRESULT hr = packed->create(nullptr, IID_IUnknown, reinterpret_cast<void**>(&made));
    if (FAILED(hr)) _com_issue_error(hr);
    if (!made) _com_issue_error(E_POINTER);
    IUnknownPtr object(made, false);
    CONTEXT_HANDLE position = 0;
    Check(list->Add(object, &position), list, IID_IObjectsContainer);
    auto* const engine = reinterpret_cast<CHXTGroupBase*>(reinterpret_cast<std::byte*>(made) + packed->engineAt);
    InitChild(*engine, child, static_cast<USHORT>(position));
    engine->St()->Hold(packed->Values(n));
  }
  kind.HoldList(std::move(list));
}

IUnknown* CHXTGroupBase::AddElement(unsigned child, IObjectsContainer& list, HXTIFF_NODE_PTR node,
                                    CHXTGroupBase** made, const CopyFrame* const* knownInnermost) {
  State& s = *St();
  const ChildSchema& c = s.Schema().children[child];
  const CopyFrame* const innermost = knownInnermost ? *knownInnermost : CopyScope::Innermost();
  const CopyFrame* const frame = CopyScope::Filling(this, innermost);
  CHXTGroupBase* known = nullptr;
  IUnknownPtr object = CreateChild(c, innermost, &known);
  CONTEXT_HANDLE position = 0;
  Check(list.Add(object, &position), &list, IID_IObjectsContainer);
  CHXTGroupBase* const engine = known ? known : Of(object);
  if (engine && s.mode == E_HXTIFF_MODE_MEMORY && !node) {
    InitChild(*engine, child, static_cast<USHORT>(position));
  } else {
    IHXTGroupPtr other;
    IHXTGroup* const group = GroupOf(object, engine, other);
    Check(group->InitGroup(s.file, node, static_cast<USHORT>(position), this, s.mode, s.fileType,
                           s.layout.childNames[child]),
          group, IID_IHXTGroup);
  }
  CompleteMade(c, object, frame ? engine : nullptr, frame);
  if (made) *made = engine;
  return object;  // the list keeps it
}

void CHXTGroupBase::CompleteMade(const ChildSchema& c, IUnknown* object, CHXTGroupBase* made,
                                 const CopyFrame* frame) {
  const State& s = *St();
  // Only a child that the copy then fills in turn from its file group (CopyChildFromFile) may
  // leave out what it replaces; any other is made as everywhere.
  const State* const m = made && frame && CopiedKind(c, frame->fileType) ? made->St() : nullptr;
  if (!m || !IsEqualIID(*m->Schema().iid, *c.operations->iid) || m->mode != E_HXTIFF_MODE_MEMORY ||
      m->Schema().ownTransfert || m->fileType != frame->fileType) {
    CompleteChild(c, object, s.mode);
    return;
  }
  // Its own default tree and init run, and what they make below it is made for the copy too. A
  // class without children or steps of its own (most groups of a large copy) makes nothing: it
  // gets its default values alone, in memory mode.
  const GroupSchema& schema = m->Schema();
  if (!schema.childCount && !schema.ownDefaultTree && !schema.ownInit) {
    if (s.mode == E_HXTIFF_MODE_MEMORY) Check(made->Defaults(), object, *c.operations->iid);
    return;
  }
  const CopyScope scope(made, frame->fileType);
  const IID& iid = *c.operations->iid;
  InterfaceRef typed;
  if (schema.ownDefaultTree || schema.ownInit) Query(object, iid, typed);
  if (schema.ownDefaultTree) {
    Check(c.operations->createDefaultTree(typed.Get()), object, iid);
  } else {
    // The engine's default tree makes only children that the copy replaces, unless a kind of them
    // is kept for conversions or the class's own init works on them (a preview names its user
    // fields).
    bool kept = schema.ownInit;
    for (size_t i = 0; i < schema.childCount && !kept; ++i) {
      const ChildSchema& kind = schema.children[i];
      kept = kind.defaultCount > 0 && made->Counts(kind) && !CopiedKind(kind, m->fileType);
    }
    if (kept) Check(made->DefaultTree(), object, iid);
  }
  if (s.mode != E_HXTIFF_MODE_MEMORY) return;
  if (schema.ownInit)
    Check(c.operations->initWithFileOrDefault(typed.Get()), object, iid);
  else
    Check(made->Defaults(), object, iid);
}

HRESULT CHXTGroupBase::InsertChild(unsigned child, ULONG number) {
  return Pass([&] {
    State& s = *St();
    const ChildSchema& c = s.Child(child, ChildKind::List);
    ReadChildren();
    Unpack(child);
    IObjectsContainer& list = s.List(child);
    // A child inserted without a file group could never be saved: refused before anything changes.
    if (s.InFile()) return E_INVALIDARG;
    IUnknownPtr object = CreateChild(c, CopyScope::Innermost());
    Check(list.InsertAt(number, object), &list, IID_IObjectsContainer);
    IHXTGroupPtr group(object);
    if (!group) _com_issue_error(E_POINTER);
    Check(group->InitGroup(s.file, nullptr, static_cast<USHORT>(number), this, s.mode, s.fileType,
                           s.layout.childNames[child]),
          group, IID_IHXTGroup);
    // Every element, the new one too (the container may have put it last), is told its position:
    // no two may report the same.
    Renumber(child, 0);
    CompleteChild(c, object, s.mode);
    return S_OK;
  });
}

// No class searches its lists: the answer is E_NOTIMPL and the output is left as it was.
HRESULT CHXTGroupBase::FindChild(unsigned child, IUnknown*, LONG*) {
  return Pass([&] {
    St()->Child(child, ChildKind::List);
    return E_NOTIMPL;
  });
}

HRESULT CHXTGroupBase::GetChild(unsigned child, ULONG number, void** result) {
  if (result) *result = nullptr;
  return Pass([&] {
    State& s = *St();
    const ChildSchema& c = s.Child(child, ChildKind::List);
    if (!result) _com_issue_error(E_POINTER);
    ReadChildren();
    Unpack(child);
    IObjectsContainer& list = s.List(child);
    IUnknownPtr object;
    Check(list.GetAt(number, &object), &list, IID_IObjectsContainer);
    if (!object) _com_issue_error(E_POINTER);
    return GiveChild(c, object, result);
  });
}

HRESULT CHXTGroupBase::GetChildQty(unsigned child, ULONG* count) {
  return Pass([&] {
    if (!count) _com_issue_error(E_POINTER);
    St()->Child(child, ChildKind::List);
    ReadChildren();
    *count = St()->Count(child);
    return S_OK;
  });
}

HRESULT CHXTGroupBase::RemoveChild(unsigned child, ULONG number) {
  return Pass([&] {
    State& s = *St();
    s.Child(child, ChildKind::List);
    ReadChildren();
    Unpack(child);
    IObjectsContainer& list = s.List(child);
    if (s.InFile()) {
      IUnknownPtr object;
      Check(list.GetAt(number, &object), &list, IID_IObjectsContainer);
      IHXTGroupPtr group(object);
      if (!group) _com_issue_error(E_POINTER);
      HXTIFF_NODE_PTR node = nullptr;
      Check(group->GethGroup(&node), group, IID_IHXTGroup);
      Check(s.File().RemoveGroup(node, s.node), s.file, IID_IFile);
    }
    Check(list.RemoveAt(number), &list, IID_IObjectsContainer);
    Renumber(child, number);
    return S_OK;
  });
}

HRESULT CHXTGroupBase::CreateSingle(unsigned child, void** result) {
  if (result) *result = nullptr;
  return Pass([&] {
    State& s = *St();
    const ChildSchema& c = s.Child(child, ChildKind::Single);
    ReadChildren();
    if (IUnknown* held = s.Kinds()[child].Single()) return GiveChild(c, held, result);
    HXTIFF_NODE_PTR node = nullptr;
    const BSTR name = s.layout.childNames[child];
    if (s.InFile()) Check(s.File().CreateGroup(c.tag, name, s.node, &node), s.file, IID_IFile);
    const CopyFrame* const innermost = CopyScope::Innermost();
    const CopyFrame* const frame = CopyScope::Filling(this, innermost);
    CHXTGroupBase* known = nullptr;
    IUnknownPtr object = CreateChild(c, innermost, &known);
    CHXTGroupBase* const engine = known ? known : Of(object);
    if (engine && s.mode == E_HXTIFF_MODE_MEMORY) {
      InitChild(*engine, child, 0);
    } else {
      IHXTGroupPtr other;
      IHXTGroup* const group = GroupOf(object, engine, other);
      Check(group->InitGroup(s.file, node, 0, this, s.mode, s.fileType, name), group, IID_IHXTGroup);
    }
    s.Kinds()[child].HoldSingle(object);
    CompleteMade(c, object, frame ? engine : nullptr, frame);
    return GiveChild(c, object, result);
  });
}

HRESULT CHXTGroupBase::GetSingle(unsigned child, void** result) {
  if (result) *result = nullptr;
  return Pass([&] {
    State& s = *St();
    const ChildSchema& c = s.Child(child, ChildKind::Single);
    if (!result) _com_issue_error(E_POINTER);
    ReadChildren();
    IUnknown* const held = s.Kinds()[child].Single();
    if (!held) return s.InFile() ? S_OK : E_FAIL;
    return GiveChild(c, held, result);
  });
}

HRESULT CHXTGroupBase::DefaultTree() {
  return Pass([&] {
    const State& s = *St();
    for (unsigned i = 0; i < s.Schema().childCount; ++i) {
      const ChildSchema& c = s.Schema().children[i];
      if (!Counts(c)) continue;
      for (ULONG n = 0; n < c.defaultCount; ++n) {
        InterfaceRef created;
        const HRESULT hr = c.kind == ChildKind::List ? AddChild(i, created.Out()) : CreateSingle(i, created.Out());
        if (FAILED(hr)) _com_issue_error(hr);
        if (c.kind == ChildKind::Single) break;
      }
    }
    return S_OK;
  });
}

HRESULT CHXTGroupBase::RefreshChildren() { return RefreshChildren(~0u, ~0u); }

void CHXTGroupBase::EmptyChildren() {
  State& s = *St();
  for (size_t i = 0; i < s.Schema().childCount; ++i) {
    if (s.Schema().children[i].kind == ChildKind::Single || s.Kinds()[i].Pack())
      s.Kinds()[i].Drop();
    else if (IObjectsContainer* list = s.Kinds()[i].List())
      Check(list->RemoveAll(), list, IID_IObjectsContainer);
  }
}

HRESULT CHXTGroupBase::RefreshChildren(ULONG items, unsigned onlyChild) {
  return Pass([&] {
    State& s = *St();
    IFile& file = s.File();
    if (!s.node) _com_issue_error(E_POINTER);
    // The children are rebuilt from the file: none of the previous ones may stay beside them.
    s.unread = false;
    EmptyChildren();
    ULONG quantity = 0;
    Check(file.GetItemQty(s.node, &quantity), &file, IID_IFile);
    if (items != ~0u) quantity = items;
    HRESULT hr = E_FAIL;
    // A child that cannot be made or initialised does not stop the walk, but its failure is
    // the answer: the tree is incomplete, and a later item's success must not hide it.
    HRESULT failure = S_OK;
    for (ULONG item = 0; item < quantity; ++item) {
      USHORT tag = 0;
      USHORT type = 0;
      HXTIFF_NODE_PTR node = nullptr;
      hr = file.GetItemInfo(s.node, item, &tag, &type, nullptr, nullptr, &node, nullptr);
      Check(hr, &file, IID_IFile);
      if (type != hxt_TYPE_GROUP) continue;
      for (size_t i = 0; i < s.Schema().childCount; ++i) {
        const ChildSchema& c = s.Schema().children[i];
        if (c.tag != tag || (onlyChild != ~0u && i != onlyChild)) continue;
        IUnknownPtr object;
        hr = object.CreateInstance(*c.clsid);
        if (SUCCEEDED(hr) && !object) hr = E_POINTER;
        if (FAILED(hr)) {
          if (SUCCEEDED(failure)) failure = hr;
          break;
        }
        IHXTGroupPtr group(object);
        if (!group) _com_issue_error(E_POINTER);
        if (c.kind == ChildKind::List) {
          CONTEXT_HANDLE position = 0;
          IObjectsContainer& list = s.List(static_cast<unsigned>(i));
          hr = list.Add(object, &position);
          Check(hr, &list, IID_IObjectsContainer);
          hr = group->InitGroup(s.file, node, static_cast<USHORT>(position), this, s.mode, s.fileType,
                                s.layout.childNames[i]);
        } else {
          hr = group->InitGroup(s.file, node, 0, this, s.mode, s.fileType, s.layout.childNames[i]);
          if (hr == S_OK) s.Kinds()[i].HoldSingle(object);
        }
        if (FAILED(hr) && SUCCEEDED(failure)) failure = hr;
        break;
      }
    }
    return FAILED(failure) ? failure : hr;
  });
}

bool CHXTGroupBase::State::StoredBlock(unsigned property, ULONG& size, std::vector<BYTE>& bytes, BYTE* buffer,
                                       size_t room, const BYTE*& data) const {
  if (!InFile()) {
    const bool exists = StoredBlock(property, size, &bytes);
    data = bytes.data();
    return exists;
  }
  const PropertySchema& p = Property(property);
  size = BlockSize(property);
  if (IsSized(p) && size == 0) return false;
  // Of type binary and of count 1, or refused as corrupt: the item's element is the whole block.
  if (!Holds(File(), Direct(), node, p)) return false;
  BYTE* into = buffer;
  if (size > room || !buffer) {
    bytes.assign(size, 0);
    into = bytes.data();
  } else {
    std::memset(buffer, 0, size);
  }
  LONG found = 0;
  ULONG count = 0;
  Check(File().ReadTagValue(node, &found, p.tag, size, into, &count), file, IID_IFile);
  data = into;
  return found != 0;
}

// ---- Copy and size -----------------------------------------------------------------------------

namespace {

std::atomic<bool> g_directCopies{true};

}  // namespace

bool CHXTGroupBase::DirectCopies() { return g_directCopies.load(std::memory_order_relaxed); }

void CHXTGroupBase::SetDirectCopies(bool direct) { g_directCopies.store(direct, std::memory_order_relaxed); }

HRESULT CHXTGroupBase::GiveProperty(unsigned property, void* target, CHXTGroupBase* twin) {
  State& s = *St();
  return GiveProperty(s, property, target, twin, s.InFile() ? s.Direct() : nullptr);
}

HRESULT CHXTGroupBase::GiveProperty(State& s, unsigned property, void* target, CHXTGroupBase* twin,
                                    CoFile* direct) {
  const PropertySchema& p = s.Schema().properties[property];
  if (IsBlock(p)) {
    // Most blocks are small: read where they need no buffer of their own.
    alignas(uint64_t) BYTE small[512];
    std::vector<BYTE> bytes;
    const BYTE* data = nullptr;
    ULONG size = 0;
    if (!s.StoredBlock(property, size, bytes, small, sizeof small, data)) return S_FALSE;
    const BlockValue block{data, size};
    return twin ? twin->PutBlock(property, block.data, block.size) : p.copyTo(target, &block);
  }
  if (IsText(p)) {
    // Into a memory twin, a text goes straight to its held place, with no string made for it on
    // the way; it is stored, marked and its change told as the twin's setter does.
    if (twin && !twin->St()->InFile() && (direct || !s.InFile())) {
      std::u16string read;
      std::u16string_view given;
      bool null = false;
      if (s.InFile()) {
        LONG found = 0;
        Check(direct->ReadText(s.node, p.tag, p.elementSize, read, &found), &s.File(), IID_IFile);
        if (!found) return S_FALSE;
        given = read;
      } else {
        const HeldText& held = s.Text(property);
        given = held.characters();
        null = held.null();
      }
      return Pass([&] {
        twin->StoreText(p, property, given, null, true);
        return S_OK;
      });
    }
    OwnedText text;
    const bool exists =
        s.InFile() ? ReadStoredText(s.File(), direct, s.node, p, text) : (text.Assign(s.Text(property)), true);
    if (!exists) return S_FALSE;
    BSTR given = text.Get();
    return twin ? twin->PutValue(property, &given) : p.copyTo(target, &given);
  }
  uint64_t value = 0;
  const bool exists = s.InFile() ? ReadStored(s.File(), direct, s.node, p, &value) : (value = s.ValueOf(property), true);
  if (!exists) return S_FALSE;
  return GiveScalar(p, property, target, twin, &value);
}

HRESULT CHXTGroupBase::GiveScalar(const PropertySchema& p, unsigned property, void* target, CHXTGroupBase* twin,
                                  const uint64_t* value) {
  return twin ? twin->PutValue(property, value) : p.copyTo(target, value);
}

void CHXTGroupBase::CopyPropertiesTo(CHXTGroupBase& twin, void* target) {
  const State& s = *St();
  const State& d = *twin.St();
  // A group being written from a live one takes its values as one batch into its file group: the
  // setters' writes, in the setters' order, under one look-up of the group.
  CoFile* file = !s.InFile() && d.mode == E_HXTIFF_MODE_FILE_SAVE && d.file ? CoFile::Of(d.file) : nullptr;
  WriteProperties(file, d.file, d.node, &twin, target);
}

// A group's values on their way to its file group, as one batch.
struct CHXTGroupBase::WriteRoom {
  std::vector<ItemWrite> batch;
  std::vector<ULONG> sizes;  // of the sized blocks in the batch, which their size items point at
};

void CHXTGroupBase::WriteProperties(CoFile* file, IFile* destination, HXTIFF_NODE_PTR node, CHXTGroupBase* twin,
                                    void* target, WriteRoom* given) {
  State& s = *St();
  const GroupSchema& schema = s.Schema();
  // Failures are the destination's: its class interface, or its file when it has no object.
  IUnknown* const targetUnknown = target ? static_cast<IUnknown*>(target) : destination;
  const IID& targetIid = target ? *schema.iid : IID_IFile;
  if (file && s.layout.scalarBatch) {
    Check(file->AppendScalars(node, s.layout.scalarWrites.data(), s.held ? s.HeldValues() : nullptr,
                              schema.propertyCount, s.layout.plainLarge),
          destination, IID_IFile);
    return;
  }
  // The batch's room is the caller's when it writes many groups in turn, else the thread's, kept
  // from one group to the next. Taken while in use, so that a copy run from a setter has its own.
  struct Spare {
    static WriteRoom& Room() {
      thread_local WriteRoom room;
      return room;
    }
  };
  WriteRoom own;
  WriteRoom& room = given ? *given : own;
  std::vector<ItemWrite>& batch = room.batch;
  std::vector<ULONG>& sizes = room.sizes;
  std::vector<BYTE> zeros;  // the bytes of a fixed block never written
  WriteRoom* spare = nullptr;
  if (file) {
    if (!given) {
      spare = &Spare::Room();
      std::swap(own, *spare);
    }
    // Filled by place, not appended: each property brings at most one value, a sized block its
    // size beside it.
    const size_t most = size_t{schema.propertyCount} + s.layout.blocks;
    if (batch.size() < most) batch.resize(most);
    sizes.clear();
    sizes.reserve(s.layout.blocks);
  }
  size_t batched = 0;
  struct GiveBack {
    WriteRoom& room;
    WriteRoom* spare;
    ~GiveBack() {
      if (!spare) return;
      if (room.batch.capacity() > spare->batch.capacity()) room.batch.swap(spare->batch);
      if (room.sizes.capacity() > spare->sizes.capacity()) room.sizes.swap(spare->sizes);
    }
  } giveBack{room, spare};
  auto flush = [&] {
    if (batched == 0) return;
    Check(file->ReplaceItemValues(node, batch.data(), batched), destination, IID_IFile);
    batched = 0;
  };
  static const uint64_t kZero = 0;
  const uint64_t* const heldValues = s.held ? s.HeldValues() : nullptr;
  for (unsigned i = 0; i < schema.propertyCount; ++i) {
    if (file && s.layout.writesPlain[i]) {
      ItemWrite& write = batch[batched++];
      write = s.layout.plainWrites[i];
      write.value = reinterpret_cast<const BYTE*>(heldValues ? &heldValues[i] : &kZero);
      continue;
    }
    const PropertySchema& p = schema.properties[i];
    if (s.IsSizeItem(i)) continue;  // written with its block
    if (p.ownSetter || !file) {
      // What the class interface's path does, value by value; a hand-written setter keeps its
      // place in the order of the writes.
      if (!twin) Check(E_UNEXPECTED, targetUnknown, targetIid);
      if (file) flush();
      Check(GiveProperty(i, target, p.ownSetter ? nullptr : twin), targetUnknown, targetIid);
      continue;
    }
    // The memory-mode value as the setter would write it.
    if (IsBlock(p)) {
      const ULONG size = s.BlockSize(i);
      if (IsSized(p) && size == 0) continue;
      if (IsSized(p) ? size > p.maxSize : size != p.elementSize) Check(E_INVALIDARG, targetUnknown, targetIid);
      const BYTE* bytes = nullptr;
      if (s.held && !KeptAsNone(p, s.HeldBlocks()[s.Slot(i, s.layout.blocks)])) {
        const std::vector<BYTE>& held = s.HeldBlocks()[s.Slot(i, s.layout.blocks)];
        if (held.size() < size) Check(E_UNEXPECTED, targetUnknown, targetIid);
        bytes = held.data();
      } else {
        // Most such blocks are small: their zeros need no buffer of their own.
        alignas(uint64_t) static constexpr BYTE kZeros[4096]{};
        if (size <= sizeof kZeros) {
          bytes = kZeros;
        } else {
          if (zeros.size() < size) zeros.assign(size, 0);
          bytes = zeros.data();
        }
      }
      batch[batched++] = {p.tag, p.itemType, size, 1, bytes};
      if (IsSized(p)) {
        const PropertySchema& sizeItem = s.Property(p.sizeItem);
        sizes.push_back(size);
        batch[batched++] = {sizeItem.tag, sizeItem.itemType, sizeItem.elementSize, 1,
                            reinterpret_cast<const BYTE*>(&sizes.back())};
      }
      continue;
    }
    if (IsText(p)) {
      const HeldText& held = std::as_const(s).Text(i);
      // The file keeps a text up to its first zero, and that zero.
      const size_t length = std::char_traits<char16_t>::length(held.c_str());
      if (length >= UINT32_MAX / sizeof(char16_t)) Check(E_INVALIDARG, targetUnknown, targetIid);
      batch[batched++] = {p.tag, p.itemType, p.elementSize, static_cast<ULONG>(length + 1),
                          reinterpret_cast<const BYTE*>(held.c_str())};
      continue;
    }
    const uint64_t* value = s.held ? &s.HeldValues()[i] : &kZero;
    batch[batched++] = {p.tag, p.itemType, p.elementSize, 1, reinterpret_cast<const BYTE*>(value)};
  }
  if (file) flush();
}

namespace {

// A copy's list of kind `c` in `target` (of class interface `iid`) grown or shrunk to `wanted`
// elements through the class interface, unless `match` is false. Each step must move the count,
// or it would never end.
void MatchCount(const ChildSchema& c, void* target, const IID& iid, ULONG wanted, bool match) {
  auto* targetUnknown = static_cast<IUnknown*>(target);
  ULONG theirs = 0;
  Check(c.count(target, &theirs), targetUnknown, iid);
  if (!match) return;
  while (theirs < wanted) {
    InterfaceRef added;
    Check(c.add(target, added.Out()), targetUnknown, iid);
    ULONG now = 0;
    Check(c.count(target, &now), targetUnknown, iid);
    if (now <= theirs) _com_issue_error(E_UNEXPECTED);
    theirs = now;
  }
  while (theirs > wanted) {
    Check(c.remove(target, theirs - 1), targetUnknown, iid);
    ULONG now = 0;
    Check(c.count(target, &now), targetUnknown, iid);
    if (now >= theirs) _com_issue_error(E_UNEXPECTED);
    theirs = now;
  }
}

}  // namespace

HRESULT CHXTGroupBase::TransfertTo(IUnknown* destination, bool exactFromFile) {
  State& s = *St();
  return RunGuarded(s.ProgId(), *s.Schema().iid, s.SourcePath(), __LINE__, [&] {
    InterfaceRef target;
    Query(destination, *s.Schema().iid, target);
    // Children read from an opened file only for this copy go again once it is done: the file
    // keeps them, and a copy of a whole document would otherwise hold every group twice.
    const bool readForCopy = s.unread && s.mode == E_HXTIFF_MODE_FILE_OPEN;
    auto targetUnknown = static_cast<IUnknown*>(target.Get());

    // Between two engine groups of one class, values whose destination setter is the engine's
    // own go straight in; those of a hand-written setter go through it.
    CHXTGroupBase* twin = DirectCopies() ? Of(destination) : nullptr;
    if (twin && &twin->St()->Schema() != &s.Schema()) twin = nullptr;
    if (twin && WriteDirect(*twin)) return;
    // An opened file of the current version copied into memory: its groups not read yet are
    // copied from the file, and stay unread here.
    CoFile* const direct = twin && readForCopy && exactFromFile ? CoFile::Of(s.file) : nullptr;
    if (direct && twin->St()->mode == E_HXTIFF_MODE_MEMORY) {
      ULONG version = 0;
      Check(s.File().GetFileVersion(&version), s.file, IID_IFile);
      if (version >= kCurrentVersion) {
        CopyFromFile(s, *direct, *twin, target.Get());
        return;
      }
    }

    ReadChildren();
    auto copyProperties = [&] {
      if (twin) return CopyPropertiesTo(*twin, target.Get());
      for (unsigned i = 0; i < s.Schema().propertyCount; ++i) {
        if (s.IsSizeItem(i)) continue;  // written with its block
        Check(GiveProperty(i, target.Get(), nullptr), targetUnknown, *s.Schema().iid);
      }
    };
    if (!s.Schema().childrenFirst) copyProperties();

    // A file being written gets exactly this tree, and so does the copy of a tree opened from a
    // file of the current version: a list emptied before the save stays empty. An older file
    // lacks what its version did not have yet; there the destination keeps its own children,
    // which the conversion then works on.
    E_HXTIFF_MODE targetMode = E_HXTIFF_MODE_MEMORY;
    IHXTGroupPtr targetGroup(destination);
    if (targetGroup) Check(targetGroup->GetHXTIFFGroupMode(&targetMode), targetGroup, IID_IHXTGroup);
    bool exact = targetMode == E_HXTIFF_MODE_FILE_SAVE;
    if (!exact && exactFromFile && s.mode == E_HXTIFF_MODE_FILE_OPEN) {
      ULONG version = 0;
      Check(s.File().GetFileVersion(&version), s.file, IID_IFile);
      exact = version >= kCurrentVersion;
    }
    // A group read from a file of the current version gives a memory twin exactly its children,
    // each filled in turn: what the twin makes for them on the way is made for the copy.
    std::optional<CopyScope> scope;
    if (twin && exact && s.mode == E_HXTIFF_MODE_FILE_OPEN && targetMode == E_HXTIFF_MODE_MEMORY &&
        s.Schema().childCount)
      scope.emplace(twin, s.fileType);

    for (unsigned i = 0; i < s.Schema().childCount; ++i) {
      const ChildSchema& c = s.Schema().children[i];
      if (c.convertOnly) continue;
      if (!Counts(c)) continue;
      const IID& childIid = *c.operations->iid;
      if (c.kind == ChildKind::Single) {
        if (s.Kinds()[i].Single()) {
          InterfaceRef mine, theirs;
          Query(s.Kinds()[i].Single(), childIid, mine);
          Check(c.add(target.Get(), theirs.Out()), targetUnknown, *s.Schema().iid);
          if (!theirs.Get()) _com_issue_error(E_POINTER);
          Check(c.operations->transfert(mine.Get(), theirs.Get()), static_cast<IUnknown*>(mine.Get()), childIid);
        } else if (exact) {
          CHXTGroupBase* other = Of(destination);
          if (other && &other->St()->Schema() == &s.Schema()) other->DropSingle(i);
        }
        continue;
      }
      const ULONG mine = s.Count(i);
      // An older file's empty list leaves the destination's own; its count is asked all the same.
      Unpack(i);
      MatchCount(c, target.Get(), *s.Schema().iid, mine, mine > 0 || exact);
      for (ULONG n = 0; n < mine; ++n) {
        IObjectsContainer& list = s.List(i);
        IUnknownPtr element;
        Check(list.GetAt(n, &element), &list, IID_IObjectsContainer);
        InterfaceRef source, copy;
        Query(element, childIid, source);
        Check(c.get(target.Get(), n, copy.Out()), targetUnknown, *s.Schema().iid);
        if (!copy.Get()) _com_issue_error(E_POINTER);
        Check(c.operations->transfert(source.Get(), copy.Get()), static_cast<IUnknown*>(source.Get()), childIid);
      }
    }
    if (s.Schema().childrenFirst) copyProperties();
    if (twin && Owes(twin)) Check(twin->FinishCopyWork(), targetUnknown, *s.Schema().iid);
    if (readForCopy && exact && targetMode == E_HXTIFF_MODE_MEMORY) {
      DropChildren();
      s.unread = true;
    }
  });
}

struct CHXTGroupBase::PlainReads {
  explicit PlainReads(const ClassLayout& of) : layout(of), count(of.plain.size()) {
    if (count > kOnStack) {
      reads = (readsOnHeap = std::make_unique<ScalarRead[]>(count)).get();
      values = (valuesOnHeap = std::make_unique<uint64_t[]>(count)).get();
    }
    for (size_t k = 0; k < count; ++k) {
      values[k] = 0;
      reads[k] = layout.plainReads[k];
      reads[k].value = reinterpret_cast<BYTE*>(&values[k]);
    }
  }
  // Made and dropped once per group copied: kept inline there.
  [[gnu::always_inline]] ~PlainReads() = default;
  // Ready for the next group of the class, as if made again: a list's elements share one.
  void Clear() {
    for (size_t k = 0; k < count; ++k) {
      values[k] = 0;
      reads[k].found = false;
    }
  }
  PlainReads(const PlainReads&) = delete;
  PlainReads& operator=(const PlainReads&) = delete;

  static constexpr size_t kOnStack = 64;
  const ClassLayout& layout;
  const size_t count;
  ScalarRead onStack[kOnStack];
  uint64_t valuesOnStack[kOnStack];
  std::unique_ptr<ScalarRead[]> readsOnHeap;
  std::unique_ptr<uint64_t[]> valuesOnHeap;
  ScalarRead* reads = onStack;
  uint64_t* values = valuesOnStack;
};

void CHXTGroupBase::GivePlain(State* s, CoFile* direct, CHXTGroupBase& twin, void* target, const PlainReads& plain) {
  const GroupSchema& schema = *plain.layout.schema;
  auto* targetUnknown = static_cast<IUnknown*>(target);
  // The twin's elements, made when the first value found goes in.
  uint64_t* held = nullptr;
  if (plain.layout.storesPlain) {
    // Every value as putCopied below stores it, in one pass: none has a setter or hook of its own.
    Check(Pass([&] {
            for (size_t k = 0; k < plain.count; ++k) {
              if (!plain.reads[k].found) continue;
              const unsigned property = plain.layout.plain[k];
              if (!held) held = twin.St()->Values();
              StoreValue(&twin, schema.properties[property], held[property], &plain.values[k], true);
            }
            return S_OK;
          }),
          targetUnknown, *schema.iid);
    return;
  }
  // A plain value into the twin, a memory-mode group of the class, as its PutValue stores it, past
  // the checks every plain value passes.
  auto putCopied = [&twin, &held](const PropertySchema& p, unsigned property, const uint64_t* value) {
    return Pass([&] {
      if (!held) held = twin.St()->Values();
      twin.StoreInto(p, held[property], value, true);
      return S_OK;
    });
  };
  for (const auto& [i, k] : plain.layout.copySteps) {
    const PropertySchema& p = schema.properties[i];
    if (k == kNoSizeItem) {
      if (!s) _com_issue_error(E_UNEXPECTED);
      Check(GiveProperty(*s, i, target, p.ownSetter ? nullptr : &twin, direct), targetUnknown, *schema.iid);
      continue;
    }
    if (!plain.reads[k].found) continue;
    if (p.ownSetter) {
      Check(GiveScalar(p, i, target, nullptr, &plain.values[k]), targetUnknown, *schema.iid);
      continue;
    }
    Check(putCopied(p, i, &plain.values[k]), targetUnknown, *schema.iid);
  }
}

namespace {

// The elements a copy has just made at the end of a list, each with its engine group, in turn; a
// reference is held on each. A long list keeps its first ones here, and its others are read back
// from the list.
class MadeElements {
 public:
  MadeElements() = default;
  MadeElements(const MadeElements&) = delete;
  MadeElements& operator=(const MadeElements&) = delete;
  ~MadeElements() { Clear(); }
  void Keep(IUnknown* object, CHXTGroupBase* engine) {
    if (m_count == kHeld) return;
    object->AddRef();
    m_held[m_count++] = {object, engine};
  }
  // The one made `at`-th (at wrapping below 0 for an element held before: not found).
  bool Find(ULONG at, IUnknown*& object, CHXTGroupBase*& engine) const {
    if (at >= m_count) return false;
    object = m_held[at].object;
    engine = m_held[at].engine;
    return true;
  }
  void Clear() noexcept {
    while (m_count) m_held[--m_count].object->Release();
  }

 private:
  // Most lists of a setup are shorter (a TCG curve's points, a context's gates).
  static constexpr ULONG kHeld = 32;
  struct Held {
    IUnknown* object;
    CHXTGroupBase* engine;
  };
  Held m_held[kHeld];
  ULONG m_count = 0;
};

}  // namespace

void CHXTGroupBase::CopyFromFile(State& s, CoFile& file, CHXTGroupBase& twin, void* target) {
  const GroupSchema& schema = s.Schema();
  // Children the destination makes on the way get exactly the file's in turn.
  std::optional<CopyScope> scope;
  if (schema.childCount) scope.emplace(&twin, s.fileType);
  auto* targetUnknown = static_cast<IUnknown*>(target);
  // Asked once for the whole copy: every value and child below is read through it.
  CoFile* const direct = &file;
  auto properties = [&] {
    // The plain values are found, checked and read first, under one look-up of the group; each is
    // given in its place among the others.
    PlainReads plain(s.layout);
    if (plain.count) Check(direct->ReadScalars(s.node, plain.reads, plain.count), &s.File(), IID_IFile);
    GivePlain(&s, direct, twin, target, plain);
  };
  if (!schema.childrenFirst) properties();

  // The children a refresh would find: every group item of a kind, in order; of a single, the
  // last. Each is read for the copy alone, and let go once copied.
  IFile& opened = s.File();
  if (schema.childCount == 0) {
    // A class without children: the group's items need no look.
    if (schema.childrenFirst) properties();
    return;
  }
  // The group items, each with its child kind in place of its tag (none: of no kind).
  std::vector<std::pair<ULONG, USHORT>> found;
  Check(direct->GroupItems(s.node, found), &opened, IID_IFile);
  constexpr USHORT kNoKind = USHORT(~0u);
  // The items of each kind, counted on the way (a class has a few kinds), so that no kind's
  // count walks the items again.
  constexpr size_t kCountedKinds = 32;
  ULONG counts[kCountedKinds] = {};
  for (auto& [item, tag] : found) {
    USHORT kind = kNoKind;
    for (size_t i = 0; i < schema.childCount && kind == kNoKind; ++i)
      if (schema.children[i].tag == tag) kind = static_cast<USHORT>(i);
    tag = kind;
    if (kind < kCountedKinds) ++counts[kind];
  }
  auto copyChild = [&](unsigned kind, ULONG item, ULONG index, void* copy, CHXTGroupBase* twin = nullptr) {
    CopyChildFromFile(s, file, kind, item, index, copy, twin);
  };
  MadeElements made;
  // One batch of reads serves the elements of a list of a class of plain values alone (a curve's
  // points), made for the first of them.
  struct LeafReads {
    LeafReads() = default;
    LeafReads(const LeafReads&) = delete;
    LeafReads& operator=(const LeafReads&) = delete;
    ~LeafReads() { Drop(); }
    PlainReads& For(const ClassLayout& layout) {
      if (made && &made->layout == &layout) {
        made->Clear();
        return *made;
      }
      Drop();
      made = new (room) PlainReads(layout);
      return *made;
    }
    void Drop() noexcept {
      if (made) made->~PlainReads();
      made = nullptr;
    }
    alignas(PlainReads) std::byte room[sizeof(PlainReads)];
    PlainReads* made = nullptr;
  } leafReads;
  // The `count` elements of list kind `kind` (the items `ofKind` finds) into the twin's list, which
  // holds none: kept as their values where their class holds plain values alone and is made by
  // this module, each value marking the document where it changes the element's default, as its
  // setter would. False, with nothing kept, where the elements need their objects.
  auto pack = [&](unsigned kind, const ChildSchema& c, ULONG count, const auto& ofKind) {
    State& t = *twin.St();
    if (t.mode != E_HXTIFF_MODE_MEMORY || t.fileType != s.fileType) return false;
    const CopyFrame* const frame = scope->Frame();
    KnownChild* known = CurrentChild(c, frame);
    if (!known) {
      // Only an object shows whether this module makes the class: one is made and let go. A
      // class another object serves (offered in the class table) is made as objects.
      platform::ClassServingMark mark;
      if (!platform::ClassServedFromRegistry(*c.clsid, CLSCTX_ALL, mark)) return false;
      CreateChild(c, frame);
      known = CurrentChild(c, frame);
      if (!known) return false;
    }
    if (!known->packChecked) {
      IUnknown* made = nullptr;
      if (FAILED(known->create(nullptr, IID_IUnknown, reinterpret_cast<void**>(&made))) || !made) return false;
      const IUnknownPtr probe(made, false);
      const ClassLayout& layout =
          reinterpret_cast<CHXTGroupBase*>(reinterpret_cast<std::byte*>(made) + known->engineAt)->St()->layout;
      const GroupSchema& e = *layout.schema;
      // Plain values of up to 8 bytes alone (no text, block or size among them), none with a
      // setter or hook of its own, no child kind, no step of the class's own, few enough for one
      // read of a run.
      const bool packable = layout.scalarBatch && layout.storesPlain && e.childCount == 0 && !layout.needsObject &&
                            !e.ownTransfert && !e.ownDefaultTree && !e.ownInit && !e.ownSize &&
                            layout.plain.size() <= FileObject::kMostChildReads &&
                            IsEqualIID(*e.iid, *c.operations->iid);
      known->packable = packable ? &layout : nullptr;
      known->packChecked = true;
    }
    if (!known->packable) return false;
    const ClassLayout& layout = *static_cast<const ClassLayout*>(known->packable);
    const GroupSchema& e = *layout.schema;
    PackedElements* const packed = PackedElements::Make(layout, known->create, known->engineAt, count);
    t.Kinds()[kind].HoldPack(packed);
    // The elements' groups, read in one call straight into the values.
    std::vector<ULONG> items;
    items.reserve(count);
    for (auto next = found.begin(); items.size() < count; ++next) {
      next = std::find_if(next, found.end(), ofKind);
      items.push_back(next->first);
    }
    ScalarRead reads[FileObject::kMostChildReads];
    const size_t plainCount = layout.plain.size();
    for (size_t k = 0; k < plainCount; ++k) {
      reads[k] = layout.plainReads[k];
      reads[k].value = reinterpret_cast<BYTE*>(&packed->Values(0)[layout.plain[k]]);
    }
    size_t done = 0;
    const HRESULT hr = file.ReadChildrenScalars(s.node, items.data(), count, reads, plainCount,
                                                packed->width * sizeof(uint64_t), &done);
    // The document is marked once, where an element read differs from its default: it stays so
    // for the rest of the copy.
    const uint64_t* const defaults = layout.defaultImage.data();
    for (ULONG n = 0; n < done; ++n) {
      const uint64_t* const held = packed->Values(n);
      bool differs = false;
      for (size_t k = 0; k < plainCount && !differs; ++k) {
        const unsigned property = layout.plain[k];
        const PropertySchema& p = e.properties[property];
        differs = !p.quiet && !SameValue(p, &defaults[property], &held[property]);
      }
      if (!differs) continue;
      IHXTGroup* const self = &twin;
      Check(self->SetModified(1), self, IID_IHXTGroup);
      break;
    }
    // A failure stops the copy with the elements read before it.
    if (FAILED(hr)) packed->count = static_cast<ULONG>(done);
    Check(hr, &opened, IID_IFile);
    if (done < count) {
      // The file reads one of them otherwise: the whole list is made as objects.
      t.Kinds()[kind].Drop();
      return false;
    }
    return true;
  };

  // The destination gets exactly these children, as from any file of the current version.
  for (unsigned i = 0; i < schema.childCount; ++i) {
    const ChildSchema& c = schema.children[i];
    if (c.convertOnly) continue;
    if (c.fileType >= 0 && c.fileType != static_cast<int>(s.fileType)) continue;
    const auto ofKind = [i](const std::pair<ULONG, USHORT>& entry) { return entry.second == i; };
    if (c.kind == ChildKind::Single) {
      const auto last = std::find_if(found.rbegin(), found.rend(), ofKind);
      if (last == found.rend()) {
        twin.DropSingle(i);
        continue;
      }
      InterfaceRef theirs;
      Check(c.add(target, theirs.Out()), targetUnknown, *schema.iid);
      if (!theirs.Get()) _com_issue_error(E_POINTER);
      copyChild(i, last->first, 0, theirs.Get());
      continue;
    }
    const auto mine =
        i < kCountedKinds ? counts[i] : static_cast<ULONG>(std::count_if(found.begin(), found.end(), ofKind));
    if (schema.ownCopy) {
      MatchCount(c, target, *schema.iid, mine, true);
    } else {
      // The engine's own list operations: grown or shrunk to the file's count in one step.
      State& t = *twin.St();
      ULONG theirs = t.Count(i);
      for (; theirs > mine; --theirs) Check(twin.RemoveChild(i, theirs - 1), targetUnknown, *schema.iid);
      if (mine == 0) continue;
      if (theirs == 0 && pack(i, c, mine, ofKind)) continue;
      twin.Unpack(i);
      IObjectsContainer& list = t.List(i);
      // Room for all of them at once, where the list makes it ahead.
      if (theirs < mine) Check(ReserveRoomIn(list, mine), &list, IID_IObjectsContainer);
      // The elements made here are copied as they were made, rather than fetched back from the
      // list one by one (as those it held already are).
      const ULONG kept = theirs;
      made.Clear();
      // Each element is made and completed before the next: this group's scope is the innermost.
      const CopyFrame* const innermost = scope->Frame();
      for (; theirs < mine; ++theirs) {  // each one more at the end
        CHXTGroupBase* engine = nullptr;
        IUnknown* const object = twin.AddElement(i, list, nullptr, &engine, &innermost);
        made.Keep(object, engine);
      }
      auto next = found.begin();
      for (ULONG n = 0; n < mine; ++n, ++next) {
        next = std::find_if(next, found.end(), ofKind);
        IUnknownPtr fetched;
        IUnknown* element = nullptr;
        CHXTGroupBase* engine = nullptr;
        if (!made.Find(n - kept, element, engine)) {
          Check(list.GetAt(n, &fetched), &list, IID_IObjectsContainer);
          element = fetched;
          engine = Of(element);
        }
        // An element of the kind's class is its own class interface, which the list's reference
        // keeps; any other is asked.
        void* copy = engine && IsEqualIID(*engine->St()->Schema().iid, *c.operations->iid) ? engine->ClassInterface()
                                                                                             : nullptr;
        InterfaceRef asked;
        if (!copy) {
          Query(element, *c.operations->iid, asked);
          copy = asked.Get();
          engine = nullptr;
        }
        // The elements of a class of plain values alone (a curve's points) share one batch of
        // reads, made for the first of them.
        if (engine) {
          const State& e = *engine->St();
          const ClassLayout& layout = e.layout;
          if (layout.plainLeaf && e.mode == E_HXTIFF_MODE_MEMORY && !layout.schema->ownTransfert) {
            if (CopyLeafFromFile(s, file, next->first, *engine, copy, leafReads.For(layout))) continue;
            CopyChildFromFile(s, file, i, next->first, n, copy, engine, true);
            continue;
          }
        }
        copyChild(i, next->first, n, copy, engine);
      }
      continue;
    }
    auto next = found.begin();
    for (ULONG n = 0; n < mine; ++n, ++next) {
      next = std::find_if(next, found.end(), ofKind);
      InterfaceRef copy;
      Check(c.get(target, n, copy.Out()), targetUnknown, *schema.iid);
      if (!copy.Get()) _com_issue_error(E_POINTER);
      copyChild(i, next->first, n, copy.Get());
    }
  }
  if (schema.childrenFirst) properties();
  // The group is whole: what its class left to this point is done.
  if (Owes(&twin)) Check(twin.FinishCopyWork(), targetUnknown, *schema.iid);
}

bool CHXTGroupBase::CopyLeafFromFile(State& parent, CoFile& direct, ULONG item, CHXTGroupBase& twin, void* copy,
                                     PlainReads& plain) {
  LONG done = 0;
  Check(direct.ReadChildScalars(parent.node, item, plain.reads, plain.count, &done), &parent.File(), IID_IFile);
  if (!done) return false;
  GivePlain(nullptr, &direct, twin, copy, plain);
  return true;
}

void CHXTGroupBase::CopyChildFromFile(State& parent, CoFile& direct, unsigned kind, ULONG item, ULONG index,
                                      void* copy, CHXTGroupBase* twin, bool leafTried) {
  const ChildSchema& c = parent.Schema().children[kind];
  const IID& iid = *c.operations->iid;
  // The destination, made by its parent from the same child kind, is of the source's class.
  if (!twin) twin = Of(static_cast<IUnknown*>(copy));
  // Hand-written setters and child operations are the destination's, reached through `copy`.
  const bool engineCopy = twin && IsEqualIID(*twin->St()->Schema().iid, iid) &&
                          twin->St()->mode == E_HXTIFF_MODE_MEMORY && !twin->St()->Schema().ownTransfert;
  if (engineCopy) {
    const ClassLayout& layout = twin->St()->layout;
    // A group of plain values alone (most of a large setup: the TCG points) is read straight from
    // its records, where the file can.
    if (layout.plainLeaf && !leafTried) {
      PlainReads plain(layout);
      if (CopyLeafFromFile(parent, direct, item, *twin, copy, plain)) return;
    }
  }
  HXTIFF_NODE_PTR node = nullptr;
  LONG passing = 0;
  Check(direct.ReadPassing(parent.node, item, &node, &passing), &parent.File(), IID_IFile);
  struct LetGo {
    CoFile& file;
    HXTIFF_NODE_PTR node;
    ~LetGo() {
      if (node) file.LetGo(node);
    }
  } letGo{direct, passing ? node : nullptr};
  if (engineCopy) {
    State view(twin->St()->layout);
    // The parent's file, which outlives the view, is lent to it rather than held again.
    view.file.Attach(parent.file.GetInterfacePtr());
    struct Lent {
      IFilePtr& file;
      ~Lent() { file.Detach(); }
    } lent{view.file};
    view.node = node;
    view.mode = E_HXTIFF_MODE_FILE_OPEN;
    view.fileType = parent.fileType;
    view.index = static_cast<USHORT>(index);
    CopyFromFile(view, direct, *twin, copy);
    return;
  }
  // A class whose Transfert is its own: the source's object, as a refresh makes it, its own
  // children read when the copy needs them.
  IUnknownPtr object = CreateChild(c, CopyScope::Innermost());
  IHXTGroupPtr group(object);
  if (!group) _com_issue_error(E_POINTER);
  Check(group->InitGroup(parent.file, node, static_cast<USHORT>(index), nullptr, E_HXTIFF_MODE_FILE_OPEN,
                         parent.fileType, parent.layout.childNames[kind]),
        group, IID_IHXTGroup);
  if (CHXTGroupBase* engine = Of(object)) engine->St()->unread = true;
  InterfaceRef mine;
  Query(object, iid, mine);
  Check(c.operations->transfert(mine.Get(), copy), static_cast<IUnknown*>(mine.Get()), iid);
}

// ---- The direct save ------------------------------------------------------------------------

namespace {

// Memory for the lists of the groups a save writes without objects: tens of thousands of small
// lists, each made and let go within the save. The thread's pieces given back serve its next
// lists; once none is in use, the pool keeps its first block alone, so that a thread holds no
// more than that between saves.
class ShadowPool {
 public:
  static ShadowPool& Thread() {
    thread_local ShadowPool pool;
    return pool;
  }
  void* Take(size_t bytes) {
    void* piece = m_pieces.Take(bytes);
    ++m_inUse;
    return piece;
  }
  void Give(void* piece, size_t bytes) noexcept {
    m_pieces.Give(piece, bytes);
    if (--m_inUse == 0) m_pieces.Trim();
  }

 private:
  PiecePool m_pieces{16 * 1024, 16 * 1024};
  size_t m_inUse = 0;  // pieces handed out and not given back
};

template <typename T>
struct ShadowAllocator {
  using value_type = T;
  ShadowAllocator() noexcept = default;
  template <typename U>
  ShadowAllocator(const ShadowAllocator<U>&) noexcept {}
  T* allocate(size_t count) {
    if (count > SIZE_MAX / sizeof(T)) throw std::bad_alloc();
    return static_cast<T*>(ShadowPool::Thread().Take(count * sizeof(T)));
  }
  void deallocate(T* pointer, size_t count) noexcept { ShadowPool::Thread().Give(pointer, count * sizeof(T)); }
  template <typename U>
  bool operator==(const ShadowAllocator<U>&) const noexcept {
    return true;
  }
};

}  // namespace

template <typename T>
using ShadowList = std::vector<T, ShadowAllocator<T>>;

// A group of the file being written, without its object: its file group and, per child kind of
// its class, the groups of its single child (none or one) or of its list, in order.
struct CHXTGroupBase::Shadow {
  HXTIFF_NODE_PTR node = nullptr;
  ShadowList<ShadowList<Shadow>> kinds;
  // False while its groups are still to be read from the file: a group written without objects
  // is measured there when the copy reaches it, rather than made as objects to be measured.
  bool known = true;

  // Reads the groups below from the file, by the child kinds of `schema` (a group's class), as a
  // refresh would find them: the group's groups in one call, not item by item.
  void Know(const GroupSchema& schema, CoFile& file, std::vector<std::pair<HXTIFF_NODE_PTR, USHORT>>& groups) {
    if (known) return;
    kinds.assign(schema.childCount, {});
    Check(file.GroupNodes(node, groups), static_cast<IFile*>(&file), IID_IFile);
    for (const auto& [child, tag] : groups) {
      for (size_t i = 0; i < schema.childCount; ++i) {
        if (schema.children[i].tag != tag) continue;
        kinds[i].push_back(Shadow{child, {}, false});
        break;
      }
    }
    known = true;
  }
};

struct CHXTGroupBase::Writing {
  CoFile& file;
  IFile* destination;
  E_HXTIFF_FILE_TYPE fileType;
  std::vector<std::pair<HXTIFF_NODE_PTR, USHORT>> groups{};  // Know's list, kept for its next call
  // Kept from one group to the next: a save writes tens of thousands of them.
  WriteRoom room{};
  std::vector<HXTIFF_NODE_PTR> made{};  // the groups of a default tree being done again
  std::vector<ItemWrite> values{};      // the values of one of them on their way
};

namespace {

// What a new child's default tree does to its file group in a file being written, learnt once per
// kind of child and file type from the first child made with its object: the changes in order,
// their groups numbered (0 the child's own, then each group made in turn), and the groups that
// end up as the children of each group.
struct Shape {
  unsigned id = 0;
  std::vector<std::vector<Shape>> kinds;
};

struct Recipe {
  struct Step {
    FileChange change;
    unsigned node;
    unsigned group;
  };
  bool valid = false;  // false: the default tree reaches outside its own groups, or not only the file's tables
  std::vector<Step> steps;
  std::vector<std::u16string> names;  // of the groups made, by step
  // By group: room for the items the default tree left in it and the values a copy brings.
  std::vector<ULONG> items;
  // By step, for those that make a group: the group made again, its name the step's.
  std::vector<FileObject::GroupMake> makes;
  Shape shape;
  // The names pooled for the files last written, which share their pool: each group made again
  // is named without a look-up of its name.
  mutable std::mutex pooledLock;
  mutable std::shared_ptr<const FileObject::PooledNames> pooled;
};

// The recipe's names pooled for `file`, pooled anew where its pool is another.
std::shared_ptr<const FileObject::PooledNames> PooledNames(const Recipe& recipe, CoFile& file) {
  std::shared_ptr<const FileObject::PooledNames> names;
  {
    std::lock_guard<std::mutex> hold(recipe.pooledLock);
    names = recipe.pooled;
  }
  const FileObject::PooledNames* const known = names.get();
  Check(file.PoolNames(names, recipe.names.data(), recipe.names.size()), static_cast<IFile*>(&file), IID_IFile);
  if (names.get() != known) {
    std::lock_guard<std::mutex> hold(recipe.pooledLock);
    recipe.pooled = names;
  }
  return names;
}

using RecipeKey = std::pair<const ChildSchema*, int>;

struct RecipeKeyHash {
  size_t operator()(const RecipeKey& key) const noexcept {
    return std::hash<const void*>()(key.first) * 31 + static_cast<size_t>(key.second);
  }
};

std::mutex g_recipesLock;
std::unordered_map<RecipeKey, std::shared_ptr<const Recipe>, RecipeKeyHash> g_recipes;

std::shared_ptr<const Recipe> FindRecipe(const RecipeKey& key) {
  std::lock_guard<std::mutex> hold(g_recipesLock);
  auto it = g_recipes.find(key);
  return it == g_recipes.end() ? nullptr : it->second;
}

}  // namespace

bool CHXTGroupBase::ShadowOf(CHXTGroupBase& group, Shadow& shadow) {
  State& g = *group.St();
  if (g.unread && g.mode == E_HXTIFF_MODE_FILE_SAVE) {
    // A group of the standard tree just made in the file is known as it was made, unless the
    // file's groups changed since.
    CoFile* file = g.Direct();
    if (auto made = file ? std::static_pointer_cast<Shadow>(file->TakeGroupsNote(g.node)) : nullptr) {
      shadow = std::move(*made);
      return true;
    }
    shadow = Shadow{g.node, {}, false};
    return true;
  }
  group.ReadChildren();
  shadow.node = g.node;
  shadow.kinds.assign(g.Schema().childCount, {});
  // Every child must be an engine group of the same file; the walk stops at the first that is not.
  bool shadowed = true;
  for (size_t i = 0; shadowed && i < g.Schema().childCount; ++i) {
    g.EachHeld(i, [&](IUnknown* child) {
      CHXTGroupBase* engine = shadowed ? Of(child) : nullptr;
      if (!engine || engine->St()->file != g.file) {
        shadowed = false;
        return;
      }
      shadowed = ShadowOf(*engine, shadow.kinds[i].emplace_back());
    });
  }
  return shadowed;
}

bool CHXTGroupBase::WriteDirect(CHXTGroupBase& twin) {
  State& s = *St();
  State& d = *twin.St();
  // From a live tree into a file being written by our own file object, between groups whose
  // copy is the engine's alone.
  if (s.InFile() || d.mode != E_HXTIFF_MODE_FILE_SAVE || !d.file || !d.node || s.layout.needsObject) return false;
  CoFile* file = CoFile::Of(d.file);
  if (!file) return false;
  Shadow into;
  if (!ShadowOf(twin, into)) return false;
  // The destination's children are written in its file without objects; it reads them from
  // there when they are next needed.
  twin.DropChildren();
  twin.St()->unread = true;
  Writing writing{*file, d.file, d.fileType};
  WriteNode(writing, into);
  return true;
}

namespace {

// The groups `places` of a list kept as values, written from them a run at a time, each as its own
// WriteNode would write it: false, with nothing written, where one of them holds more than a leaf
// group's values. Out of line: the walk keeps its inlining.
[[gnu::noinline]] bool WritePacked(CoFile& file, IFile* destination, const PackedElements& packed,
                                   const ShadowList<CHXTGroupBase::Shadow>& places) {
  for (const CHXTGroupBase::Shadow& place : places)
    if (!place.known || !place.kinds.empty()) return false;
  const ClassLayout& e = *packed.layout;
  ScalarBatch run[32];
  size_t inRun = 0;
  auto flush = [&] {
    if (inRun == 0) return;
    Check(file.AppendScalarsEach(run, inRun), destination, IID_IFile);
    inRun = 0;
  };
  for (ULONG n = 0; n < packed.count; ++n) {
    run[inRun] = {places[n].node, e.scalarWrites.data(), packed.Values(n), packed.width, e.plainLarge};
    if (++inRun == std::size(run)) flush();
  }
  flush();
  return true;
}

}  // namespace

void CHXTGroupBase::WriteNode(Writing& writing, Shadow& into) {
  State& s = *St();
  const GroupSchema& schema = s.Schema();
  into.Know(schema, writing.file, writing.groups);
  if (into.kinds.size() != schema.childCount) _com_issue_error(E_UNEXPECTED);
  ReadChildren();
  auto properties = [&] {
    WriteProperties(&writing.file, writing.destination, into.node, nullptr, nullptr, &writing.room);
  };
  if (!schema.childrenFirst) properties();
  auto remove = [&](ShadowList<Shadow>& groups) {
    Check(writing.destination->RemoveGroup(groups.back().node, into.node), writing.destination, IID_IFile);
    groups.pop_back();
  };
  // A child of plain values alone, without child kinds, whose group holds nothing the walk must
  // know: its values are all its WriteNode would write, as one batch (false for any other child).
  RecentOf of;
  auto leaf = [&of](IUnknown* child, const Shadow& place, ScalarBatch& batch) {
    const CHXTGroupBase* engine = of(child);
    const State* e = engine ? engine->St() : nullptr;
    if (!e || !e->layout.scalarBatch || e->Schema().childCount != 0 || e->InFile() || e->unread ||
        e->layout.needsObject || !place.known || !place.kinds.empty())
      return false;
    batch = {place.node, e->layout.scalarWrites.data(), e->held ? e->HeldValues() : nullptr, e->Schema().propertyCount,
             e->layout.plainLarge};
    return true;
  };
  for (unsigned i = 0; i < schema.childCount; ++i) {
    const ChildSchema& c = schema.children[i];
    if (c.convertOnly || !Counts(c)) continue;
    ShadowList<Shadow>& theirs = into.kinds[i];
    const BSTR name = s.layout.childNames[i];
    if (c.kind == ChildKind::Single) {
      if (s.Kinds()[i].Single()) {
        if (theirs.empty()) {
          theirs.emplace_back();
          MakeChild(writing, c, name, into.node, theirs.front(), 0);
        }
        if (ScalarBatch batch; leaf(s.Kinds()[i].Single(), theirs.front(), batch)) {
          Check(writing.file.AppendScalars(batch.group, batch.writes, batch.values, batch.count, batch.outOfLine),
                writing.destination, IID_IFile);
        } else {
          CopyChild(writing, c, name, s.Kinds()[i].Single(), theirs.front(), 0);
        }
      } else if (!theirs.empty()) {
        remove(theirs);
      }
      continue;
    }
    const ULONG mine = s.Count(i);
    if (theirs.size() < mine) theirs.reserve(mine);
    while (theirs.size() < mine) {
      theirs.emplace_back();
      MakeChild(writing, c, name, into.node, theirs.back(), static_cast<ULONG>(theirs.size() - 1));
    }
    while (theirs.size() > mine) remove(theirs);
    if (mine == 0) continue;
    ULONG n = 0;
    // Groups of plain values alone, without child kinds (most elements of a large list), go into
    // the file a run at a time in one call, each as its own WriteNode would write it.
    ScalarBatch run[32];
    size_t inRun = 0;
    auto flush = [&] {
      if (inRun == 0) return;
      Check(writing.file.AppendScalarsEach(run, inRun), writing.destination, IID_IFile);
      inRun = 0;
    };
    // A list kept as values is written from them where every group of it is such a leaf's; else
    // its objects are made and written as any.
    if (const PackedElements* const packed = s.Kinds()[i].Pack()) {
      if (WritePacked(writing.file, writing.destination, *packed, theirs)) continue;
      Unpack(i);
    }
    s.EachElement(s.List(i), [&](IUnknown* element) {
      if (n >= mine) {
        flush();
        _com_issue_error(E_UNEXPECTED);
      }
      Shadow& place = theirs[n];
      if (leaf(element, place, run[inRun])) {
        if (++inRun == std::size(run)) flush();
      } else {
        flush();
        CopyChild(writing, c, name, element, place, n);
        // Written: what it held is no longer needed (a leaf group holds nothing).
        if (!place.kinds.empty()) place = Shadow{};
      }
      ++n;
    });
    flush();
  }
  if (schema.childrenFirst) properties();
}

namespace {

// The object of a child whose group `node` of the file being written exists.
IUnknownPtr MakeObject(IFile* file, E_HXTIFF_FILE_TYPE fileType, const ChildSchema& child, BSTR name,
                       HXTIFF_NODE_PTR node, ULONG index) {
  IUnknownPtr object = CreateChild(child, CopyScope::Innermost());
  IHXTGroupPtr group(object);
  if (!group) _com_issue_error(E_POINTER);
  Check(group->InitGroup(file, node, static_cast<USHORT>(index), nullptr, E_HXTIFF_MODE_FILE_SAVE, fileType, name),
        group, IID_IHXTGroup);
  return object;
}

Shape ShapeOf(const CHXTGroupBase::Shadow& shadow, const std::unordered_map<HXTIFF_NODE_PTR, unsigned>& ids,
              bool& valid);

// The place in a save's tree of the groups `shape` numbers, `nodes` by their numbers. Out of
// line: the unit's other paths keep their inlining.
[[gnu::noinline]] void PlaceShape(const Shape& shape, const std::vector<HXTIFF_NODE_PTR>& nodes, CHXTGroupBase::Shadow& shadow) {
  shadow.node = nodes[shape.id];
  shadow.kinds.clear();
  shadow.kinds.reserve(shape.kinds.size());
  for (const std::vector<Shape>& kind : shape.kinds) {
    ShadowList<CHXTGroupBase::Shadow>& groups = shadow.kinds.emplace_back();
    groups.reserve(kind.size());
    // Most groups a default tree makes hold none of their own (the points of a list).
    for (const Shape& child : kind) {
      // Made in place: no empty shadow to be destroyed after its move.
      CHXTGroupBase::Shadow& placed = groups.emplace_back();
      if (child.kinds.empty())
        placed.node = nodes[child.id];
      else
        PlaceShape(child, nodes, placed);
    }
  }
}

}  // namespace

void CHXTGroupBase::MakeChild(Writing& writing, const ChildSchema& child, BSTR name, HXTIFF_NODE_PTR parent,
                              Shadow& made, ULONG index) {
  IFile& file = *writing.destination;
  const RecipeKey key{&child, static_cast<int>(writing.fileType)};
  std::shared_ptr<const Recipe> recipe = FindRecipe(key);
  // Each group made from a recipe gets room for the items its default tree leaves in it at once.
  auto roomOf = [&](unsigned id) -> size_t {
    return recipe && recipe->valid && id < recipe->items.size() ? recipe->items[id] : 0;
  };
  Check(writing.file.CreateSizedGroup(child.tag, name, parent, &made.node, roomOf(0), name ? SysStringLen(name) : 0),
        &file, IID_IFile);
  if (recipe && recipe->valid) {
    // The default tree done again: the same changes, in the same order, on new groups.
    std::vector<HXTIFF_NODE_PTR>& nodes = writing.made;
    nodes.assign(1, made.node);
    // Values that follow each other into one group go in one call, as a batch of the same writes.
    std::vector<ItemWrite>& values = writing.values;
    values.clear();
    HXTIFF_NODE_PTR valuesNode = nullptr;
    std::shared_ptr<const FileObject::PooledNames> names;  // once a group is made
    auto flush = [&] {
      if (values.empty()) return;
      Check(writing.file.ReplaceItemValues(valuesNode, values.data(), values.size()), &file, IID_IFile);
      values.clear();
    };
    const size_t steps = recipe->steps.size();
    for (size_t k = 0; k < steps; ++k) {
      const Recipe::Step& step = recipe->steps[k];
      const FileChange& change = step.change;
      const HXTIFF_NODE_PTR node = nodes[step.node];
      if (change.kind != FileChange::Kind::Value || node != valuesNode) flush();
      switch (change.kind) {
        case FileChange::Kind::Group: {
          // The groups that follow each other are made in one run.
          size_t end = k + 1;
          while (end < steps && recipe->steps[end].change.kind == FileChange::Kind::Group) ++end;
          if (!names) names = PooledNames(*recipe, writing.file);
          Check(writing.file.CreateGroups(*names, &recipe->makes[k], end - k, nodes), &file, IID_IFile);
          k = end - 1;
          break;
        }
        case FileChange::Kind::Value:
          valuesNode = node;
          values.push_back({change.tag, change.type, change.typeSize, change.itemCount, change.value.data()});
          break;
        case FileChange::Kind::Appended:
          Check(file.WriteItemValue(node, change.tag, change.type, change.typeSize, change.itemCount,
                                    const_cast<BYTE*>(change.value.data())),
                &file, IID_IFile);
          break;
        case FileChange::Kind::Removed:
          Check(file.RemoveGroup(nodes[step.group], node), &file, IID_IFile);
          break;
        default:
          _com_issue_error(E_UNEXPECTED);
      }
    }
    flush();
    // The groups' places among the children, as the default tree left them.
    PlaceShape(recipe->shape, nodes, made);
    return;
  }
  // The first child of its kind, or one whose default tree cannot be done again: made with its
  // object, its changes learnt on the way when they have not been tried yet.
  std::vector<FileChange> log;
  const bool learning = !recipe;
  struct Stop {
    CoFile* file;
    ~Stop() {
      if (file) file->RecordChanges(nullptr);
    }
  } stop{learning ? &writing.file : nullptr};
  if (learning) writing.file.RecordChanges(&log);
  IUnknownPtr object = MakeObject(writing.destination, writing.fileType, child, name, made.node, index);
  CompleteChild(child, object, E_HXTIFF_MODE_FILE_SAVE);
  if (learning) writing.file.RecordChanges(nullptr);
  CHXTGroupBase* engine = Of(object);
  if (!engine) _com_issue_error(E_UNEXPECTED);
  if (!learning) {
    if (!ShadowOf(*engine, made)) _com_issue_error(E_UNEXPECTED);
    return;
  }

  auto learnt = std::make_shared<Recipe>();
  std::unordered_map<HXTIFF_NODE_PTR, unsigned> ids{{made.node, 0u}};
  bool valid = true;
  for (FileChange& change : log) {
    auto known = [&](HXTIFF_NODE_PTR node) { return ids.find(node) != ids.end(); };
    if (change.kind == FileChange::Kind::Look) {
      valid &= known(change.node);
      continue;
    }
    if (change.kind == FileChange::Kind::Other || !known(change.node) ||
        (change.kind == FileChange::Kind::Removed && !known(change.group))) {
      valid = false;
      break;
    }
    const unsigned node = ids[change.node];
    const unsigned removed = change.kind == FileChange::Kind::Removed ? ids[change.group] : 0;
    Recipe::Step step{std::move(change), node, removed};
    learnt->names.push_back(std::move(step.change.name));
    if (step.change.kind == FileChange::Kind::Group) {
      const unsigned id = static_cast<unsigned>(ids.size());
      ids.emplace(step.change.group, id);
    }
    step.change.node = nullptr;
    step.change.group = nullptr;
    learnt->steps.push_back(std::move(step));
  }
  // A copy brings at most one value per property of each group's class: counted by the number
  // of each group made, the groups the default tree left being those of the walk.
  std::vector<ULONG> values;
  struct Walk {
    const std::unordered_map<HXTIFF_NODE_PTR, unsigned>& ids;
    std::vector<ULONG>& values;
    // The shape and values of the groups below `group` in one walk of its objects: false where
    // the general walk must serve (a group still to be read, one not made here, a child that is
    // no engine group of this file).
    [[gnu::noinline]] bool Learn(CHXTGroupBase& group, Shape& shape) {
      const State& g = *group.St();
      const auto it = g.unread ? ids.end() : ids.find(g.node);
      if (it == ids.end()) return false;
      shape.id = it->second;
      values[it->second] = static_cast<ULONG>(g.Schema().propertyCount);
      shape.kinds.resize(g.Schema().childCount);
      bool walked = true;
      for (size_t i = 0; walked && i < g.Schema().childCount; ++i) {
        g.EachHeld(i, [&](IUnknown* child) {
          CHXTGroupBase* held = walked ? Of(child) : nullptr;
          walked = held && held->St()->file == g.file && Learn(*held, shape.kinds[i].emplace_back());
        });
      }
      return walked;
    }
    [[gnu::noinline]] void Count(CHXTGroupBase& group) {
      const State& g = *group.St();
      if (auto it = ids.find(g.node); it != ids.end())
        values[it->second] = static_cast<ULONG>(g.Schema().propertyCount);
      for (size_t i = 0; i < g.Schema().childCount; ++i) {
        g.EachHeld(i, [&](IUnknown* child) {
          if (CHXTGroupBase* held = Of(child)) Count(*held);
        });
      }
    }
  } walk{ids, values};
  bool placed = false;
  if (valid) {
    values.assign(ids.size(), 0);
    placed = walk.Learn(*engine, learnt->shape);
    if (placed) {
      std::vector<HXTIFF_NODE_PTR> nodes(ids.size());
      for (const auto& [node, id] : ids) nodes[id] = node;
      PlaceShape(learnt->shape, nodes, made);
    }
  }
  if (!placed) {
    if (!ShadowOf(*engine, made)) _com_issue_error(E_UNEXPECTED);
    if (valid) {
      learnt->shape = ShapeOf(made, ids, valid);
      values.assign(ids.size(), 0);
      walk.Count(*engine);
    }
  }
  if (valid) {
    learnt->items.resize(ids.size());
    // A hint only: a group the default tree removed again gets none.
    for (const auto& [node, id] : ids) {
      if (FAILED(file.GetItemQty(node, &learnt->items[id]))) learnt->items[id] = 0;
      learnt->items[id] += values[id];
    }
    learnt->makes.resize(learnt->steps.size());
    uint32_t made = 1;  // the number of the next group made, the child's own being 0
    for (size_t k = 0; k < learnt->steps.size(); ++k) {
      const Recipe::Step& step = learnt->steps[k];
      if (step.change.kind != FileChange::Kind::Group) continue;
      learnt->makes[k] = {step.change.tag, step.node, static_cast<uint32_t>(k),
                          made < learnt->items.size() ? learnt->items[made] : 0};
      ++made;
    }
  }
  learnt->valid = valid;
  std::lock_guard<std::mutex> hold(g_recipesLock);
  g_recipes.emplace(key, std::move(learnt));
}

namespace {

Shape ShapeOf(const CHXTGroupBase::Shadow& shadow, const std::unordered_map<HXTIFF_NODE_PTR, unsigned>& ids,
              bool& valid) {
  Shape shape;
  const auto it = ids.find(shadow.node);
  if (it == ids.end() || !shadow.known) {
    valid = false;
    return shape;
  }
  shape.id = it->second;
  shape.kinds.resize(shadow.kinds.size());
  for (size_t i = 0; i < shadow.kinds.size(); ++i)
    for (const CHXTGroupBase::Shadow& child : shadow.kinds[i]) shape.kinds[i].push_back(ShapeOf(child, ids, valid));
  return shape;
}

}  // namespace

void CHXTGroupBase::CopyChild(Writing& writing, const ChildSchema& child, BSTR name, IUnknown* source, Shadow& into,
                              ULONG index) {
  CHXTGroupBase* engine = Of(source);
  if (engine && !engine->St()->InFile() && !engine->St()->layout.needsObject && into.kinds.size() == engine->St()->Schema().childCount) {
    engine->WriteNode(writing, into);
    return;
  }
  // The class copies itself, into the object of its group; the objects of the group's children
  // are made from the file when the copy first reaches them, as for any group of a file being
  // written whose children were written without objects.
  IUnknownPtr object = MakeObject(writing.destination, writing.fileType, child, name, into.node, index);
  CHXTGroupBase* made = Of(object);
  if (!made) _com_issue_error(E_POINTER);
  made->St()->unread = true;
  InterfaceRef mine, theirs;
  Query(source, *child.operations->iid, mine);
  Query(object, *child.operations->iid, theirs);
  Check(child.operations->transfert(mine.Get(), theirs.Get()), static_cast<IUnknown*>(mine.Get()),
        *child.operations->iid);
}

void CHXTGroupBase::DropSingle(unsigned child) {
  State& s = *St();
  ReadChildren();
  if (s.Schema().children[child].kind != ChildKind::Single || !s.Kinds()[child].Single()) return;
  if (s.InFile()) {
    IHXTGroupPtr group(s.Kinds()[child].Single());
    if (!group) _com_issue_error(E_POINTER);
    HXTIFF_NODE_PTR node = nullptr;
    Check(group->GethGroup(&node), group, IID_IHXTGroup);
    Check(s.File().RemoveGroup(node, s.node), s.file, IID_IFile);
  }
  s.Kinds()[child].Drop();
}

namespace {

// What `count` groups of plain values alone, of class `layout`, without child kinds, named
// `nameLength` characters, add to a file's size: their class's sums and their names.
[[gnu::always_inline]] inline void AddLeafSize(const ClassLayout& layout, size_t nameLength, ULONG count,
                                               ULONG* groupNameSize, ULONG* largeValuesSize, ULONG* closeGroupSize) {
  *closeGroupSize += count * (kItemBytes * (1 + layout.plainItems));
  *largeValuesSize += count * layout.plainLarge;
  *groupNameSize += count * static_cast<ULONG>(GroupNameCount(nameLength));
}

// The same of the groups of a list kept as values, each named `named` characters (0: its class's
// name). Out of line: the size walk keeps its inlining.
[[gnu::noinline]] void AddPackedSize(const PackedElements& packed, UINT named, ULONG* groupNameSize,
                                     ULONG* largeValuesSize, ULONG* closeGroupSize) {
  const ClassLayout& e = *packed.layout;
  const size_t nameLength = named ? named : std::char_traits<char16_t>::length(e.schema->name);
  AddLeafSize(e, nameLength, packed.count, groupNameSize, largeValuesSize, closeGroupSize);
}

}  // namespace

HRESULT CHXTGroupBase::AddSize(ULONG* groupNameSize, ULONG* largeValuesSize, ULONG* closeGroupSize) {
  return Pass([&] {
    if (!groupNameSize || !largeValuesSize || !closeGroupSize) _com_issue_error(E_POINTER);
    SizeInto(groupNameSize, largeValuesSize, closeGroupSize);
    return S_OK;
  });
}

void CHXTGroupBase::SizeInto(ULONG* groupNameSize, ULONG* largeValuesSize, ULONG* closeGroupSize) {
  const State& s = *St();
  ReadChildren();
  ULONG items = 1;  // the name item
  ULONG large = 0;
  CoFile* const direct = s.InFile() ? s.Direct() : nullptr;
  auto size = [&](unsigned i) {
    const PropertySchema& p = s.Schema().properties[i];
    if (s.IsSizeItem(i)) return;  // counted with its block
    if (IsBlock(p)) {
      ULONG bytes = 0;
      if (!s.StoredBlock(i, bytes, nullptr)) return;
      items += IsSized(p) ? 2 : 1;
      if (!IsInline(bytes)) large += bytes;
      return;
    }
    if (IsText(p)) {
      uint64_t characters = s.Text(i).characters().size();
      if (s.InFile()) {
        OwnedText text;
        if (!ReadStoredText(s.File(), direct, s.node, p, text)) return;
        characters = SysStringLen(text.Get());
      }
      ++items;
      large += LargeTextBytes(p, characters);
      return;
    }
    uint64_t value = 0;
    if (s.InFile() && !ReadStored(s.File(), direct, s.node, p, &value)) return;
    ++items;
    if (p.elementSize > kInlineBytes) large += p.elementSize;
  };
  if (s.InFile()) {
    for (unsigned i = 0; i < s.Schema().propertyCount; ++i) size(i);
  } else {
    // In memory every plain value is held: the class's sum serves.
    items += s.layout.plainItems;
    large += s.layout.plainLarge;
    for (unsigned i : s.layout.sizedAlone) size(i);
  }
  // The children: one item each in this table, then what each occupies itself.
  RecentOf of;
  auto addChild = [&](const ChildSchema& c, IUnknown* element) {
    ++items;
    // A child in memory whose size is the engine's is sized here, without its class interface:
    // a large document has tens of thousands of them.
    if (CHXTGroupBase* engine = of(element); engine && !engine->St()->InFile() && !engine->St()->Schema().ownSize) {
      const State& e = *engine->St();
      // A group of plain values alone, with no child kind: its class's sums and its name are all
      // it adds. Most groups of a large document are such.
      if (!e.unread && e.Schema().childCount == 0 && e.layout.sizedAlone.empty() && e.nameLength != 0) {
        AddLeafSize(e.layout, e.nameLength, 1, groupNameSize, largeValuesSize, closeGroupSize);
        return;
      }
      engine->SizeInto(groupNameSize, largeValuesSize, closeGroupSize);
      return;
    }
    InterfaceRef typed;
    Query(element, *c.operations->iid, typed);
    Check(c.operations->getSize(typed.Get(), groupNameSize, largeValuesSize, closeGroupSize), element,
          *c.operations->iid);
  };
  for (size_t i = 0; i < s.Schema().childCount; ++i) {
    const ChildSchema& c = s.Schema().children[i];
    if (c.convertOnly || !Counts(c)) continue;
    // A list kept as values: each element adds what such a leaf group adds above.
    if (const PackedElements* const packed = s.Kinds()[i].Pack()) {
      items += packed->count;
      AddPackedSize(*packed, s.layout.childNameLengths[i], groupNameSize, largeValuesSize, closeGroupSize);
      continue;
    }
    s.EachHeld(i, [&](IUnknown* element) { addChild(c, element); });
  }
  *closeGroupSize += kItemBytes * items;
  *largeValuesSize += large;
  // The name the parent gave: one class may serve lists of different names.
  const size_t nameLength = s.nameLength == 0 ? std::char_traits<char16_t>::length(s.Schema().name) : s.nameLength;
  *groupNameSize += static_cast<ULONG>(GroupNameCount(nameLength));
}

HRESULT CHXTGroupBase::DefaultTreeInFile() {
  return Pass([&] {
    State& s = *St();
    if (!DirectCopies() || s.mode != E_HXTIFF_MODE_FILE_SAVE || !s.file || !s.node || s.unread) return S_FALSE;
    CoFile* file = CoFile::Of(s.file);
    if (!file) return S_FALSE;
    for (unsigned i = 0; i < s.Schema().childCount; ++i) {
      if (s.Schema().children[i].kind == ChildKind::Single ? s.Kinds()[i].Single() != nullptr : s.Count(i) > 0)
        return S_FALSE;
    }
    Writing writing{*file, s.file, s.fileType};
    // What is made is what the copy that follows finds: the file keeps it for that copy, unless
    // a child's default tree reached beyond its own groups (then what was made of the children
    // before it may not hold).
    std::vector<std::shared_ptr<Shadow>> made;
    bool kept = true;
    for (unsigned i = 0; i < s.Schema().childCount; ++i) {
      const ChildSchema& c = s.Schema().children[i];
      if (!Counts(c)) continue;
      const ULONG count = c.kind == ChildKind::Single && c.defaultCount > 1 ? 1 : c.defaultCount;
      for (ULONG n = 0; n < count; ++n) {
        made.push_back(std::make_shared<Shadow>());
        MakeChild(writing, c, s.layout.childNames[i], s.node, *made.back(), n);
        const std::shared_ptr<const Recipe> recipe = FindRecipe({&c, static_cast<int>(s.fileType)});
        kept = kept && recipe && recipe->valid;
      }
    }
    s.unread = true;
    if (kept) {
      for (std::shared_ptr<Shadow>& child : made) {
        const HXTIFF_NODE_PTR node = child->node;
        file->KeepGroupsNote(node, std::move(child));
      }
    }
    return S_OK;
  });
}

}  // namespace hxtiff
