// The engine of the setup objects. Every group class of the setup document (Material, RulerInfo,
// Mechanical ...) is described by one schema: its group tag and name, its properties with their
// tags, item types and defaults, its single children and its child lists. CHXTGroupBase, the base
// of every group, runs what all of them share on that description (the group interface, values
// in the three modes, the modified state, children, default trees, refresh, copy and size); the
// class generated from the type library's description forwards its interface to it, and a
// class's own behaviour (change hooks, derived accessors, conversions) is written beside it by
// hand.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <string_view>

#include "Hxtiff.h"
#include "Platform/Com/ComObject.h"

class CoFile;
struct IObjectsContainer;

namespace hxtiff {

class CHXTGroupBase;
// A copy from a file filling a group on this thread.
struct CopyFrame;

// What the engine calls on a group through its class interface (IMaterial, IEncoder ...): on a
// child, and on the destination of a copy.
struct GroupOperations {
  const IID* iid;
  HRESULT (*createDefaultTree)(void* group);
  HRESULT (*initWithFileOrDefault)(void* group);
  HRESULT (*transfert)(void* group, void* destination);
  HRESULT (*getSize)(void* group, ULONG* groupNameSize, ULONG* largeValuesSize, ULONG* closeGroupSize);
};

template <class Interface>
const GroupOperations& OperationsOf() {
  static constexpr GroupOperations operations{
      &__uuidof(Interface),
      [](void* group) { return static_cast<Interface*>(group)->CreateDefaultTree(); },
      [](void* group) { return static_cast<Interface*>(group)->InitWithFileOrDefault(); },
      [](void* group, void* destination) {
        return static_cast<Interface*>(group)->Transfert(static_cast<Interface*>(destination));
      },
      [](void* group, ULONG* names, ULONG* values, ULONG* tables) {
        return static_cast<Interface*>(group)->GetSize(names, values, tables);
      }};
  return operations;
}

// One property: an item of the group. A scalar is kept as the bytes of its element (1, 2, 4 or
// 8). A text (hxt_TYPE_STRING, element size 2) is a BSTR at the accessors, stored as UTF-16 with
// its terminating zero (count: characters + 1), empty by default or the schema's default text in
// memory mode. A block (hxt_TYPE_BINARY) is
// one item of count 1 whose element is the whole block: either of a fixed size (elementSize,
// zero-filled by default) or of a size kept in a ULONG property of its own (sizeItem), which
// only the block's setter writes and which follows the block everywhere.
inline constexpr unsigned kNoSizeItem = ~0u;

struct PropertySchema {
  const char16_t* name;
  USHORT tag;
  USHORT itemType;     // hxt_TYPE_STRING, hxt_TYPE_CHAR ... hxt_TYPE_DOUBLE, hxt_TYPE_BINARY
  ULONG elementSize;   // bytes of one element, that of the accessors' type; 0 for a sized block
  double defaultValue;  // converted to the item type; none for a text or a block
  // Runs after a memory-mode value has been stored; null when the class has none.
  void (*changed)(CHXTGroupBase& group);
  // The destination's setter, through its class interface, for Transfert (a BlockValue for a
  // block); null for the size of a block, which the block's setter writes.
  HRESULT (*copyTo)(void* destination, const void* value);
  // A block of varying size: the property that holds its size, and the largest size it takes.
  unsigned sizeItem = kNoSizeItem;
  ULONG maxSize = 0;
  // A block or number whose memory-mode changes never mark the document (a value kept for
  // conversions, a setting that is no change of the document).
  bool quiet = false;
  // A text's value in memory mode after InitWithFileOrDefault; null: none given.
  const char16_t* defaultText = nullptr;
  // Instead: the number of the server's string that is the text's default (0: none).
  UINT defaultTextString = 0;
  // The class interface's setter is written by hand: a copy goes through copyTo, never straight
  // into the destination's engine.
  bool ownSetter = false;
};

// A block as Transfert hands it to the destination's setter.
struct BlockValue {
  const void* data;
  ULONG size;
};

enum class ChildKind { Single, List };

// One kind of child: a single child (Create<Name>/Get<Name>) or a list (Add, Find, Get, GetQty,
// Insert, Remove <Name>).
struct ChildSchema {
  ChildKind kind;
  const char16_t* name;  // the child's group name
  USHORT tag;
  const CLSID* clsid;
  const GroupOperations* operations;  // through the child's class interface
  ULONG defaultCount;                  // children that CreateDefaultTree makes
  // The destination's own operations for this child, through its class interface. `add` is
  // the creating operation of a single child; the others are for lists only.
  HRESULT (*add)(void* destination, void** child);
  HRESULT (*count)(void* destination, ULONG* count);
  HRESULT (*get)(void* destination, ULONG number, void** child);
  HRESULT (*remove)(void* destination, ULONG number);
  // Read from old files for their conversion only: refreshed and processed, never copied into
  // another tree nor counted in a file's size.
  bool convertOnly;
  // The only E_HXTIFF_FILE_TYPE the child counts in (made by the default tree, copied, sized,
  // processed), or -1 for every type. A refresh reads it whatever the type.
  int fileType = -1;
};

struct GroupSchema {
  const char16_t* className;  // names the source in failure texts ("Material")
  const IID* iid;             // the class interface
  USHORT tag;
  const char16_t* name;  // "Material_GROUP"
  const PropertySchema* properties;
  size_t propertyCount;
  const ChildSchema* children;  // in the order of processing and copying
  size_t childCount;
  bool childrenFirst = false;  // Transfert copies the children before the properties
  // Transfert or an operation on the children is written by hand: a copy into a group of the
  // class goes through its object.
  bool ownCopy = false;
  // Transfert itself is written by hand: a copy from a group of the class goes through its object.
  bool ownTransfert = false;
  // CreateDefaultTree or InitWithFileOrDefault is written by hand: it runs wherever the class's
  // are due, also in a group made for a copy.
  bool ownDefaultTree = false;
  bool ownInit = false;
  // GetSize is written by hand: a group of the class is sized through its class interface.
  bool ownSize = false;
};

// Answered by every engine group, so that the engine recognises its own objects (to let go of
// their parent links, to make a copy's single children exactly the source's).
extern const IID IID_EngineGroup;

class CHXTGroupBase : public platform::DispatchImpl<IHXTGroup>, public IProcessObject {
 public:
  // IHXTGroup
  STDMETHODIMP GetHXTIFFGroupMode(E_HXTIFF_MODE* _peMode) override;
  STDMETHODIMP GethGroup(HXTIFF_NODE_PTR* _phGroup) override;
  STDMETHODIMP GetIFile(IFile** _ppIFile) override;
  STDMETHODIMP GetIndex(USHORT* _pwIndex) override;
  STDMETHODIMP GetParent(IHXTGroup** _ppIParent) override;
  // The engine sets up the memory-mode children it makes itself (InitChild): no class has an
  // initialisation of its own.
  STDMETHODIMP InitGroup(IUnknown* _pIFile, HXTIFF_NODE_PTR _hGroup, USHORT _wIndex, IHXTGroup* _pIParent,
                         E_HXTIFF_MODE _eMode, E_HXTIFF_FILE_TYPE _eFileType, BSTR _GroupName) final;
  STDMETHODIMP SetModified(LONG _bModified) override;
  STDMETHODIMP Refresh() override;
  STDMETHODIMP SetIndex(USHORT _wIndex) override;

  // IProcessObject
  STDMETHODIMP Process(IUnknown* pParam) override;

  // ISupportErrorInfo: the class interface only. Answered by a tear-off
  // (COM_INTERFACE_ENTRY_ERROR_INFO_TEAR_OFF): it is asked for only after a failed call, and tens
  // of thousands of groups would each keep room for it.
  HRESULT InterfaceSupportsErrorInfo(REFIID iid);

  // The engine group behind an object, or null when it is not one. No reference is added.
  static CHXTGroupBase* Of(IUnknown* object);
  // What makes an object of this group's class, when the class is one that `engine`, the module
  // of the engine asking, serves itself; null otherwise.
  virtual platform::CreatorFunction OwnCreator(const platform::ComModule& engine) const;
  // The object's class interface, that of its schema, without a reference added; null for a group
  // that is no class's own.
  virtual void* ClassInterface();
  // Whether a copy between two engine groups of one class moves the values without the class
  // interface (the default). Off, every value goes through the destination's setter: for tests
  // that compare the two paths.
  static bool DirectCopies();
  static void SetDirectCopies(bool direct);
  // Work of a class that the copy under way on this thread may leave to the end of its filling of
  // this group: `finish` runs once, when that copy has given the group its values and children,
  // when another group comes to owe such work, or when the copy stops short (then unheard). True
  // when this group did not owe it yet. Only while a copy is under way.
  using CopyWork = HRESULT (*)(CHXTGroupBase& group);
  bool OweAfterCopy(CopyWork finish);
  // Runs now what this group owes the copy, if anything.
  HRESULT FinishCopyWork();
  // The group a copy under way on this thread is filling, when it is this group's parent.
  CHXTGroupBase* ParentFilledByCopy() const;
  // Whether the group is one of `schema`'s class.
  bool OfClass(const GroupSchema& schema) const;
  // A group of a file being written, known by its file group alone.
  struct Shadow;

 protected:
  explicit CHXTGroupBase(const GroupSchema& schema);
  ~CHXTGroupBase();
  CHXTGroupBase(const CHXTGroupBase&) = delete;
  CHXTGroupBase& operator=(const CHXTGroupBase&) = delete;

  // The heap piece of a group's object of `size` bytes, with room after it for the group's state
  // and, for a class with few values, its values: one allocation per group. The constructor
  // takes the room only when it lies inside the piece just made; a group made otherwise keeps a
  // piece of its own.
  static void* NewGroupPiece(size_t size, const GroupSchema& schema);
  static void DeleteGroupPiece(void* piece) noexcept;

  // A document's root: a large tree leaves its pages scattered over the heaps, which give them
  // back to the system once the root and every group below it are gone.
  void CompactHeapsWhenGone(bool compact = true);
  // From FinalConstruct: the child containers; progId is the source of the error information.
  // `identity`, when given, is the object's IUnknown, which no other kind of object shares the
  // function table of: Of knows the groups of its class from then on without asking them.
  // Given by a class's first group.
  HRESULT ConstructGroup(LPCOLESTR progId, IUnknown* identity = nullptr);
  // From FinalRelease: children still held elsewhere forget this parent.
  void ReleaseGroup();
  // Lets go of every child, leaving the file alone (a document root closing its file).
  void DropChildren();
  // Makes the children of a group refreshed from an opened file when they are first needed, each
  // of them waiting in turn for its own; raises when they cannot be made.
  void ReadChildren();

  // What the class interface forwards to. Values are the bytes of the property's element; for a
  // text, a BSTR to PutValue and a BSTR* to GetValue, which hands out a new string (null when the
  // text has never been given). A setting that is no change of the document stores its memory
  // value without marking it.
  HRESULT PutValue(unsigned property, const void* value, bool markModified = true);
  HRESULT GetValue(unsigned property, void* value);
  // A block's setter and getter. The getter fills `size` bytes, the block's fixed size or what
  // its size property gives, and refuses a stored block that is not what that size says.
  HRESULT PutBlock(unsigned property, const void* data, ULONG size);
  HRESULT GetBlock(unsigned property, void* buffer);
  HRESULT AddChild(unsigned child, void** created);
  HRESULT FindChild(unsigned child, IUnknown* wanted, LONG* found);
  HRESULT GetChild(unsigned child, ULONG number, void** result);
  HRESULT GetChildQty(unsigned child, ULONG* count);
  HRESULT InsertChild(unsigned child, ULONG number);
  HRESULT RemoveChild(unsigned child, ULONG number);
  HRESULT CreateSingle(unsigned child, void** result);
  HRESULT GetSingle(unsigned child, void** result);
  HRESULT DefaultTree();
  // The same in a file being written by the engine's own file object: the default children as
  // file groups alone, each done as its kind's learnt default tree, read back as objects when
  // first needed. S_FALSE, with nothing done, where that cannot be (another mode or file object,
  // children already held, direct copies switched off).
  HRESULT DefaultTreeInFile();
  HRESULT Defaults();
  HRESULT RefreshChildren();
  // The same over the group's first `items` items only (each must exist), for one kind of child.
  HRESULT RefreshChildren(ULONG items, unsigned onlyChild);
  // A copy from an opened file of the current version gives the destination exactly this
  // group's children, unless `exactFromFile` is false (a tree of which only some groups were read).
  HRESULT TransfertTo(IUnknown* destination, bool exactFromFile = true);
  HRESULT AddSize(ULONG* groupNameSize, ULONG* largeValuesSize, ULONG* closeGroupSize);

  // For a class's own behaviour: the memory-mode value of a property and the tree's state.
  template <class T>
  T Member(unsigned property) const {
    T value{};
    std::memcpy(&value, MemberBytes(property, sizeof value), sizeof value);
    return value;
  }
  E_HXTIFF_MODE Mode() const;
  E_HXTIFF_FILE_TYPE FileType() const;
  // The memory-mode bytes of a block (null when it has none) and their count; a class's own
  // edits of single fields go through here, without marking the document.
  BYTE* HeldBlock(unsigned property, ULONG* size);
  // Replaces a memory-mode block and its size without marking the document or running a hook.
  HRESULT KeepBlock(unsigned property, const void* data, ULONG size);
  // Gives a memory-mode value or text as a default does: without marking the document or
  // running a hook.
  template <class T>
  HRESULT Keep(unsigned property, T value) {
    return KeepBytes(property, &value, sizeof value);
  }
  HRESULT KeepText(unsigned property, const char16_t* text);
  // Being filled by a copy from a file that then gives it exactly the file's children and values:
  // a class's own default steps may leave out what that copy replaces.
  bool FilledByCopy() const;
  // AddChild for a class's own default steps, without a reference to hand back: `made` receives
  // the new element's engine group when it is one of `schema`'s class, else null.
  HRESULT AddChildGroup(unsigned child, const GroupSchema& schema, CHXTGroupBase** made);
  // Plain values of `group`, each given in turn as its generated setter gives it (marked where it
  // changes, then its change hook), without a call through the class interface: for a class's
  // own default steps on a group it has just made.
  struct PlacedValue {
    unsigned property;
    const void* value;  // the property's element
  };
  static HRESULT PlaceValues(CHXTGroupBase& group, const PlacedValue* values, size_t count);

 private:
  struct State;
  const void* MemberBytes(unsigned property, size_t size) const;
  HRESULT KeepBytes(unsigned property, const void* value, size_t size);
  // Stores a memory-mode plain value (schema `p`) as its setter does: the mark when it changes,
  // then the change hook; raises their failures.
  void StoreHeld(const PropertySchema& p, unsigned property, const void* value, bool markModified);
  // The same into `held`, the property's memory-mode element, already made.
  void StoreInto(const PropertySchema& p, uint64_t& held, const void* value, bool markModified);
  // Property `property` of this group to a destination: into `twin`'s engine when there is one,
  // else through `target`'s setter (the destination's class interface). S_FALSE, with nothing
  // given, when this group holds no value of it.
  HRESULT GiveProperty(unsigned property, void* target, CHXTGroupBase* twin);
  // `direct`: the engine's file object behind the group's file, when it is in a file and has one.
  static HRESULT GiveProperty(State& s, unsigned property, void* target, CHXTGroupBase* twin, CoFile* direct);
  // AddSize's work; raises its failures.
  void SizeInto(ULONG* groupNameSize, ULONG* largeValuesSize, ULONG* closeGroupSize);
  // A plain value of property `property` (schema `p`) to a destination, as GiveProperty gives it.
  static HRESULT GiveScalar(const PropertySchema& p, unsigned property, void* target, CHXTGroupBase* twin,
                            const uint64_t* value);
  // A copy of a group of an opened file, whose children have not been read, into `twin`, a memory
  // group of its class whose class interface is `target`: the source's children are copied
  // straight from the file, without an object for each where their class's copy is the engine's.
  // `direct` is the engine's file object behind the file.
  static void CopyFromFile(State& s, CoFile& direct, CHXTGroupBase& twin, void* target);
  // Child `item` of the file group of `parent` into `copy`, the destination's element `index`;
  // `twin`, when given, is the engine group whose class interface `copy` is.
  // `leafTried`: the values of a class of plain values alone were asked of the file's records
  // already, which could not give them.
  static void CopyChildFromFile(State& parent, CoFile& direct, unsigned kind, ULONG item, ULONG index, void* copy,
                                CHXTGroupBase* twin = nullptr, bool leafTried = false);
  // The plain values of a group of a class, as a copy from a file reads them in one batch.
  struct PlainReads;
  // Child `item` of `parent`, a group of a class of plain values alone, into `twin` (class
  // interface `copy`) straight from its records, through `plain`, made for the class (fresh or
  // cleared); false, with nothing given, where the file cannot read them so.
  static bool CopyLeafFromFile(State& parent, CoFile& direct, ULONG item, CHXTGroupBase& twin, void* copy,
                               PlainReads& plain);
  // What a copy from a file gives `twin` (class interface `target`) in turn: the plain values
  // read, and the texts and blocks read from `s`, the source group (none where the class has no
  // text or block).
  static void GivePlain(State* s, CoFile* direct, CHXTGroupBase& twin, void* target, const PlainReads& plain);
  // The properties of this group into `twin`, a group of the same class whose class interface
  // is `target`.
  void CopyPropertiesTo(CHXTGroupBase& twin, void* target);
  // The same into the file group `node` of a file being written, through `twin`'s setters where
  // one is written by hand (none when twin is null) or when there is no file object to batch in.
  // `room`, when given, holds the batch (a writer of many groups keeps it from one to the next).
  struct WriteRoom;
  void WriteProperties(CoFile* file, IFile* destination, HXTIFF_NODE_PTR node, CHXTGroupBase* twin, void* target,
                       WriteRoom* room = nullptr);
  // A copy into a group being written, its children's file groups written straight from this
  // tree without an object for each: false when the copy must go through the objects.
  struct Writing;
  bool WriteDirect(CHXTGroupBase& twin);
  void WriteNode(Writing& writing, Shadow& into);
  static void MakeChild(Writing& writing, const ChildSchema& child, BSTR name, HXTIFF_NODE_PTR parent, Shadow& made,
                        ULONG index);
  static void CopyChild(Writing& writing, const ChildSchema& child, BSTR name, IUnknown* source, Shadow& into,
                        ULONG index);
  static bool ShadowOf(CHXTGroupBase& group, Shadow& shadow);
  // Whether a child kind counts in this group's file type.
  bool Counts(const ChildSchema& child) const;
  // The elements of a list from `from` on learn their positions again.
  void Renumber(unsigned child, ULONG from);
  // PutValue of a text property; raises its failures.
  HRESULT PutText(unsigned property, BSTR value, bool markModified);
  // The same of a memory-mode text given as its characters (`null`: never given).
  void StoreText(const PropertySchema& p, unsigned property, std::u16string_view text, bool null, bool markModified);
  // What InitGroup gives `made`, this group's new child of kind `child` at `index`, in memory mode:
  // the file is this group's own, already known as one.
  void InitChild(CHXTGroupBase& made, unsigned child, USHORT index);
  // A list that a copy from a file kept as its elements' values gets its objects, each as that
  // copy would have made it; a list of objects stays as it is.
  void Unpack(unsigned child);
  // A new element at the end of `list`, the list of child kind `child`, with its file group `node`
  // (none in memory), initialised and completed. No reference is added: the list holds it.
  // `engine`, when given, receives the element's engine group (null when it has none).
  // `innermost`, when given, holds the innermost frame of the copy under way on this thread
  // (null outside a copy), which is then not looked up.
  IUnknown* AddElement(unsigned child, IObjectsContainer& list, HXTIFF_NODE_PTR node,
                       CHXTGroupBase** engine = nullptr, const CopyFrame* const* innermost = nullptr);
  // AddChild's work: the new element, held by its list; raises AddChild's failures.
  IUnknown* AddChildElement(unsigned child, CHXTGroupBase** made);
  // What a child just made gets (CompleteChild), less what a copy filling this group replaces;
  // `made` is the child's engine group (null when it has none), `frame` the copy's frame of this
  // group (null outside a copy).
  void CompleteMade(const ChildSchema& child, IUnknown* object, CHXTGroupBase* made, const CopyFrame* frame);
  // Lets go of a single child, and of its file group in a file mode.
  void DropSingle(unsigned child);
  // Lets go of every child, leaving the file alone; raises what a list answers.
  void EmptyChildren();

  // The state, where it lies from this engine group; inline, a state found in a table is kept
  // apart (a group made other than through its class's pieces).
  State* St() const;
  static State* ApartState(const CHXTGroupBase* group);
  // Where the group's state lies, in bytes from this engine group, within the group's piece; 0
  // when it is kept apart. Four bytes rather than a pointer: the class's count takes the four
  // after it.
  uint32_t m_stateAt = 0;
};

// The base of a generated class: COM identity, registration and the engine on the class's schema.
// The root's count comes after the engine group, in the room its last word leaves.
template <class T, class Interface, const CLSID* Clsid>
class SetupGroup : public platform::ComCoClass<T, Clsid>,
                   public CHXTGroupBase,
                   public platform::ComObjectRoot,
                   public platform::DispatchImpl<Interface> {
 public:
  HRESULT FinalConstruct() {
    // Found once per class: the type library's table is searched class by class.
    static const LPCOLESTR progId = T::GetRegistration().progId;
    // Every group of the class shares the function tables of its first: that one teaches them.
    static std::atomic<bool> taught{false};
    const bool teach = !taught.load(std::memory_order_relaxed) && !taught.exchange(true);
    return ConstructGroup(progId, teach ? static_cast<T*>(this)->GetUnknown() : nullptr);
  }
  void FinalRelease() { ReleaseGroup(); }

  platform::CreatorFunction OwnCreator(const platform::ComModule& engine) const override {
    return &platform::ThisModule() == &engine ? &platform::ComCreator<T>::CreateInstance : nullptr;
  }
  void* ClassInterface() override { return static_cast<Interface*>(static_cast<T*>(this)); }

  static void* operator new(size_t size) { return NewGroupPiece(size, T::kSchema); }
  static void* operator new(size_t size, const std::nothrow_t&) noexcept {
    try {
      return NewGroupPiece(size, T::kSchema);
    } catch (...) {
      return nullptr;
    }
  }
  static void operator delete(void* piece) noexcept { DeleteGroupPiece(piece); }
  static void operator delete(void* piece, const std::nothrow_t&) noexcept { DeleteGroupPiece(piece); }

 protected:
  SetupGroup() : CHXTGroupBase(T::kSchema) {}
  ~SetupGroup() = default;
};

}  // namespace hxtiff
