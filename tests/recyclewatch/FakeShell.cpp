#include "tests/recyclewatch/FakeShell.h"

#include <algorithm>
#include <cstring>

namespace trashwatchtest {

namespace fakes {

// The functions below use this without a check, so they may be called only while a FakeShell
// lives.
FakeShell* active = nullptr;

// Reference counting shared by the fakes. The fake keeps one reference of
// its own, so a count back at 1 means the caller released all it took.
template <typename Interface>
class Counted : public Interface {
public:
    Counted(FakeShell& shell, const char* name) : shell_(shell), name_(name) {}
    virtual ~Counted() = default;
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** out) override {
        *out = nullptr;
        // No other interface is on offer: a caller must manage with the pointer it was given.
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references; }
    ULONG STDMETHODCALLTYPE Release() override {
        // Notes the name when the caller's last reference goes, so the list shows the order in
        // which objects were let go. Nothing is deleted at any count, because the objects are
        // members of FakeShell::Objects.
        if (--references == 1) shell_.releases.push_back(name_);
        return references;
    }
    // A plain counter, not an interlocked one, so the fake is for use by one thread at a time.
    long references = 1;

protected:
    FakeShell& shell_;
    const char* name_;
};

// Only Free does any work. Identifier lists are made by FakeShell::allocateIdList, so the caller
// has nothing to allocate here, and DidAlloc answers -1, "cannot tell".
class FakeMalloc : public Counted<IMalloc> {
public:
    explicit FakeMalloc(FakeShell& shell) : Counted(shell, "allocator") {}
    void* STDMETHODCALLTYPE Alloc(SIZE_T) override { return nullptr; }
    void* STDMETHODCALLTYPE Realloc(void*, SIZE_T) override { return nullptr; }
    void STDMETHODCALLTYPE Free(void* block) override { shell_.freeIdList(block); }
    SIZE_T STDMETHODCALLTYPE GetSize(void*) override { return 0; }
    int STDMETHODCALLTYPE DidAlloc(void*) override { return -1; }
    void STDMETHODCALLTYPE HeapMinimize() override {}
};

class FakeEnum : public Counted<IEnumIDList> {
public:
    explicit FakeEnum(FakeShell& shell) : Counted(shell, "enumerator") {}
    // S_OK means the request was filled completely; a shorter batch comes with S_FALSE and may
    // still hold items. With three items and requests for two, the calls give 2 with S_OK, then 1
    // with S_FALSE, then 0 with S_FALSE.
    HRESULT STDMETHODCALLTYPE Next(ULONG wanted, LPITEMIDLIST* out, ULONG* fetched) override {
        ++calls_;
        if ((shell_.refusal == Refusal::FirstNext && calls_ == 1) ||
            (shell_.refusal == Refusal::SecondNext && calls_ == 2)) {
            *fetched = 7;  // a failure's output must not be used
            // A refused call is noted as 0, so the record has one entry for each call to Next.
            shell_.fetchedPerCall.push_back(0);
            return E_FAIL;
        }
        ULONG n = 0;
        while (n < wanted && next_ < shell_.items.size()) out[n++] = shell_.allocateIdList(next_++);
        *fetched = n;
        shell_.fetchedPerCall.push_back(n);
        return n == wanted ? S_OK : S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE Skip(ULONG) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Reset() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Clone(IEnumIDList**) override { return E_NOTIMPL; }

private:
    // Neither member is ever reset, and EnumObjects hands out the same enumerator each time: a
    // second enumeration goes on where the first stopped, and the count of calls goes on too.
    size_t next_ = 0;
    int calls_ = 0;
};

// One class plays both folders. The desktop has a child and no enumerator, the bin an enumerator
// and no child, and a null one makes the matching call fail.
class FakeFolder : public Counted<IShellFolder> {
public:
    FakeFolder(FakeShell& shell, const char* name, FakeFolder* child, FakeEnum* enumerator)
        : Counted(shell, name), child_(child), enumerator_(enumerator) {}
    HRESULT STDMETHODCALLTYPE ParseDisplayName(HWND, LPBC, LPOLESTR, ULONG*, LPITEMIDLIST*,
                                               ULONG*) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE EnumObjects(HWND, SHCONTF flags, IEnumIDList** out) override {
        *out = nullptr;
        // Noted before a possible refusal, so a test can check the flags even when the call fails.
        shell_.lastEnumFlags = static_cast<uint32_t>(flags);
        if (!enumerator_ || shell_.refusal == Refusal::Enum) return E_FAIL;
        // The reference belongs to the caller, who must release it; referencesHeldByCaller counts
        // it until then.
        enumerator_->AddRef();
        *out = enumerator_;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE BindToObject(LPCITEMIDLIST, LPBC, REFIID riid, void** out) override {
        *out = nullptr;
        // The identifier list is not looked at, so any list leads to the bin; the interface asked
        // for must be IShellFolder.
        if (!child_ || shell_.refusal == Refusal::Bind || riid != IID_IShellFolder) return E_FAIL;
        child_->AddRef();
        *out = static_cast<IShellFolder*>(child_);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE BindToStorage(LPCITEMIDLIST, LPBC, REFIID, void**) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE CompareIDs(LPARAM, LPCITEMIDLIST, LPCITEMIDLIST) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE CreateViewObject(HWND, REFIID, void**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetAttributesOf(UINT, LPCITEMIDLIST*, SFGAOF*) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE GetUIObjectOf(HWND, UINT, LPCITEMIDLIST*, REFIID, UINT*, void**) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE GetDisplayNameOf(LPCITEMIDLIST, SHGDNF, STRRET*) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE SetNameOf(HWND, LPCITEMIDLIST, LPCOLESTR, SHGDNF, LPITEMIDLIST*) override {
        return E_NOTIMPL;
    }

private:
    FakeFolder* child_;
    FakeEnum* enumerator_;
};

// The folder's own identifier list: one more thing the allocator must free.
constexpr size_t kFolderIdList = static_cast<size_t>(-1);

// Declared ahead because the table below needs their addresses, while their bodies need
// FakeShell::Objects complete.
HRESULT WINAPI FakeGetMalloc(IMalloc** out);
HRESULT WINAPI FakeGetLocation(HWND, int folder, LPITEMIDLIST* out);
HRESULT WINAPI FakeGetDesktop(IShellFolder** out);
HRESULT WINAPI FakeGetData(IShellFolder* folder, LPCITEMIDLIST item, int format, void* data, int size);

const recyclewatch::ShellCalls kFakeCalls = {FakeGetMalloc, FakeGetLocation, FakeGetDesktop,
                                             FakeGetData};

}  // namespace fakes

using namespace fakes;

// Held by value, so the objects live exactly as long as the FakeShell, whatever their counts say.
// The desktop leads to the bin and the bin to the enumerator.
struct FakeShell::Objects {
    explicit Objects(FakeShell& shell)
        : allocator(shell), enumerator(shell), bin(shell, "bin folder", nullptr, &enumerator),
          desktop(shell, "desktop", &bin, nullptr) {}
    FakeMalloc allocator;
    FakeEnum enumerator;
    FakeFolder bin;
    FakeFolder desktop;
};

namespace fakes {

HRESULT WINAPI FakeGetMalloc(IMalloc** out) {
    *out = nullptr;
    if (active->refusal == Refusal::Malloc) return E_OUTOFMEMORY;
    active->objects->allocator.AddRef();
    *out = &active->objects->allocator;
    return S_OK;
}

HRESULT WINAPI FakeGetLocation(HWND, int folder, LPITEMIDLIST* out) {
    *out = nullptr;
    // Counted before the refusal, so failed requests are included.
    ++active->foldersRequested;
    active->lastFolderId = folder;
    if (active->refusal == Refusal::Location) return E_FAIL;
    *out = active->allocateIdList(kFolderIdList);
    return S_OK;
}

HRESULT WINAPI FakeGetDesktop(IShellFolder** out) {
    *out = nullptr;
    if (active->refusal == Refusal::Desktop) return E_FAIL;
    active->objects->desktop.AddRef();
    *out = &active->objects->desktop;
    return S_OK;
}

HRESULT WINAPI FakeGetData(IShellFolder* folder, LPCITEMIDLIST item, int format, void* data, int size) {
    // Only the bin folder itself, this one format and the exact size of the ANSI find data are
    // accepted; a larger buffer is refused too.
    if (folder != &active->objects->bin || format != SHGDFIL_FINDDATA ||
        size != static_cast<int>(sizeof(WIN32_FIND_DATAA)))
        return E_INVALIDARG;
    const auto index = active->itemOf(item);
    // Fails for a list that stands for no item and for an item without a size. An item whose size
    // is 0 is a different case and succeeds.
    if (!index || !active->items[*index].size) return E_FAIL;
    const uint64_t bytes = *active->items[*index].size;
    auto* find = static_cast<WIN32_FIND_DATAA*>(data);
    std::memset(find, 0, sizeof *find);
    find->dwFileAttributes = active->items[*index].attributes;
    // The size is split into two 32-bit halves. 5368709120 bytes, for example, become 1 in the
    // high part and 1073741824 in the low part.
    find->nFileSizeHigh = static_cast<DWORD>(bytes >> 32);
    find->nFileSizeLow = static_cast<DWORD>(bytes);
    return S_OK;
}

}  // namespace fakes

FakeShell::FakeShell(std::vector<FakeItem> items_, Refusal refusal_)
    : items(std::move(items_)), refusal(refusal_), objects(std::make_unique<Objects>(*this)) {
    active = this;
    previous_ = recyclewatch::shellCalls;
    recyclewatch::shellCalls = kFakeCalls;
}

FakeShell::~FakeShell() {
    for (auto& entry : itemByIdList_) delete[] static_cast<char*>(entry.first);
    active = nullptr;
    recyclewatch::shellCalls = previous_;
}

LPITEMIDLIST FakeShell::allocateIdList(size_t item) {
    // The zeroed bytes read as an empty list; what a block stands for is known only by its
    // address, through the maps.
    char* block = new char[8]();
    itemByIdList_[block] = item;
    freesByIdList_[block] = 0;
    return reinterpret_cast<LPITEMIDLIST>(block);
}

// Only counts. An address that was never handed out, null included, is a foreign free, and each
// free of a list after its first adds one to the double frees, so three frees add two.
void FakeShell::freeIdList(void* idList) {
    auto found = freesByIdList_.find(idList);
    if (found == freesByIdList_.end()) {
        ++foreignFrees_;
        return;
    }
    if (++found->second > 1) ++doubleFrees_;
}

std::optional<size_t> FakeShell::itemOf(LPCITEMIDLIST idList) const {
    auto found = itemByIdList_.find(const_cast<LPITEMIDLIST>(idList));
    // The folder's own list is known to the fake but stands for no item, so it gives no index,
    // like an unknown address. A list that was already freed still finds its item.
    if (found == itemByIdList_.end() || found->second == kFolderIdList) return std::nullopt;
    return found->second;
}

// Counts the lists never freed, the folder's own among them. If three items and the folder list
// were handed out and two were freed, the result is 2.
int FakeShell::idListsOutstanding() const {
    return static_cast<int>(std::count_if(freesByIdList_.begin(), freesByIdList_.end(),
                                          [](const auto& entry) { return entry.second == 0; }));
}

long FakeShell::referencesHeldByCaller() const {
    // Each count includes the fake's own reference, which is taken off here; 0 is the result when
    // the caller has released all it took.
    return (objects->allocator.references - 1) + (objects->enumerator.references - 1) +
           (objects->bin.references - 1) + (objects->desktop.references - 1);
}

}  // namespace trashwatchtest
