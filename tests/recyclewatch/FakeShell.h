// Stand-ins for the shell's allocator, folders and enumerator, behind the
// same COM interfaces, for what Wine cannot show: bin items with sizes. They
// count references and frees so a test can see that the walk gives back
// exactly what it obtained.
#pragma once

#include "recyclewatch/BinMeasure.h"

#include <windows.h>
#include <shlobj.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace trashwatchtest {

// The step of the walk at which the fake shell refuses.
enum class Refusal { None, Malloc, Location, Desktop, Bind, Enum, FirstNext, SecondNext };

struct FakeItem {
    std::optional<uint64_t> size;  // no value: its find data cannot be obtained
    uint32_t attributes = FILE_ATTRIBUTE_NORMAL;
};

// Installed into the measurement's call table for its life.
class FakeShell {
public:
    explicit FakeShell(std::vector<FakeItem> items, Refusal refusal = Refusal::None);
    ~FakeShell();
    FakeShell(const FakeShell&) = delete;
    FakeShell& operator=(const FakeShell&) = delete;

    // What the walk did.
    std::vector<ULONG> fetchedPerCall;  // the count each Next call reported
    int foldersRequested = 0;           // CSIDL lookups
    int lastFolderId = -1;
    uint32_t lastEnumFlags = 0;
    std::vector<std::string> releases;  // names of objects released to zero, in order

    // Balance sheet: every identifier handed out freed exactly once, every
    // object back to the one reference the fake itself holds.
    int idListsOutstanding() const;
    int doubleFrees() const { return doubleFrees_; }
    int foreignFrees() const { return foreignFrees_; }
    long referencesHeldByCaller() const;

    // Internal, for the fake objects.
    LPITEMIDLIST allocateIdList(size_t item);
    void freeIdList(void* idList);
    std::optional<size_t> itemOf(LPCITEMIDLIST idList) const;
    std::vector<FakeItem> items;
    Refusal refusal;
    struct Objects;
    std::unique_ptr<Objects> objects;

private:
    std::map<void*, int> freesByIdList_;
    std::map<void*, size_t> itemByIdList_;
    int doubleFrees_ = 0;
    int foreignFrees_ = 0;
    recyclewatch::ShellCalls previous_{};
};

}  // namespace trashwatchtest
