#include "recyclewatch/BinMeasure.h"

#include "common/Raii.h"

namespace recyclewatch {

namespace {

constexpr SHCONTF kEveryItem = SHCONTF_FOLDERS | SHCONTF_NONFOLDERS | SHCONTF_INCLUDEHIDDEN;
static_assert(kEveryItem == 224, "folders, non-folders and hidden items");
constexpr ULONG kBatch = 10;
static_assert(sizeof(WIN32_FIND_DATAA) == 320, "the find data buffer the shell fills");

// An identifier list handed out by the shell, freed with the allocator the
// walk obtained (not necessarily the COM task allocator).
using AllocatedIdList = common::UniqueAllocated<ITEMIDLIST>;

uint64_t fileSizeOf(const WIN32_FIND_DATAA& data) {
    return (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

struct Usage {
    uint64_t itemCount = 0;
    uint64_t byteTotal = 0;
};

void walkItems(IEnumIDList& items, IShellFolder& folder, IMalloc* allocator, const ShellCalls& shell,
               Usage& usage) {
    for (;;) {
        LPITEMIDLIST batch[kBatch] = {};
        ULONG fetched = 0;
        const HRESULT result = items.Next(kBatch, batch, &fetched);
        if (result != S_OK && result != S_FALSE) return;
        if (fetched > kBatch) fetched = kBatch;  // never read past the array
        usage.itemCount += fetched;
        for (ULONG i = 0; i < fetched; ++i) {
            AllocatedIdList item(batch[i], {allocator});
            WIN32_FIND_DATAA data{};
            if (shell.getDataFromIdList(&folder, item.get(), SHGDFIL_FINDDATA, &data, sizeof data) ==
                S_OK)
                usage.byteTotal += fileSizeOf(data);
        }
        if (result != S_OK) return;
    }
}

// Every object obtained is released, and in the reverse order of obtaining,
// by the owners' destructors; a refused step leaves the counts reached so far.
void walkFolder(int folder, const ShellCalls& shell, Usage& usage) {
    common::ComPtr<IMalloc> allocator;
    if (FAILED(shell.getMalloc(allocator.put())) || !allocator) return;
    AllocatedIdList folderIdList(nullptr, {allocator.get()});
    if (FAILED(shell.getSpecialFolderLocation(nullptr, folder, folderIdList.put())) ||
        !folderIdList.get())
        return;
    common::ComPtr<IShellFolder> desktop;
    if (FAILED(shell.getDesktopFolder(desktop.put())) || !desktop) return;
    common::ComPtr<IShellFolder> bound;
    if (FAILED(desktop->BindToObject(folderIdList.get(), nullptr, IID_IShellFolder, bound.putVoid())) ||
        !bound)
        return;
    common::ComPtr<IEnumIDList> items;
    if (FAILED(bound->EnumObjects(nullptr, kEveryItem, items.put())) || !items) return;
    walkItems(*items.get(), *bound.get(), allocator.get(), shell, usage);
}

}  // namespace

// Each call goes through the import as it stands when the call is made, so
// a caller that points an import elsewhere after the library loaded is
// still obeyed.
HRESULT WINAPI systemGetMalloc(IMalloc** allocator) { return SHGetMalloc(allocator); }
HRESULT WINAPI systemGetSpecialFolderLocation(HWND owner, int folder, LPITEMIDLIST* idList) {
    return SHGetSpecialFolderLocation(owner, folder, idList);
}
HRESULT WINAPI systemGetDesktopFolder(IShellFolder** desktop) { return SHGetDesktopFolder(desktop); }
HRESULT WINAPI systemGetDataFromIdList(IShellFolder* folder, LPCITEMIDLIST item, int format, void* data,
                                       int size) {
    return SHGetDataFromIDListA(folder, item, format, data, size);
}

ShellCalls systemShellCalls() {
    return ShellCalls{systemGetMalloc, systemGetSpecialFolderLocation, systemGetDesktopFolder,
                      systemGetDataFromIdList};
}

ShellCalls shellCalls = systemShellCalls();

uint64_t measureSpecialFolder(int folder, uint64_t* byteTotal) {
    Usage usage;
    walkFolder(folder, shellCalls, usage);
    if (byteTotal) *byteTotal = usage.byteTotal;
    return usage.itemCount;
}

uint64_t measureRecycleBin(uint64_t* byteTotal) {
    return measureSpecialFolder(CSIDL_BITBUCKET, byteTotal);
}

}  // namespace recyclewatch
