#include "common/Lock.h"
#include "common/Raii.h"
#include "common/ScopeExit.h"
#include "tests/support/Deadline.h"

#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

namespace {

// Holds values in the order they were closed. It outlives each test, so a test that reads it must
// clear it first.
std::vector<int> closed;
struct RecordClose {
    void operator()(int value) const { closed.push_back(value); }
};
using UniqueInt = common::UniqueAny<int, RecordClose, 0>;

// A closer with state, and an invalid value that is not zero: each close is
// recorded as owner * 100 + value.
struct OwnedIntTraits {
    using Handle = int;
    // With -1 as the empty value, 0 becomes a handle that has to be closed like any other.
    static int Invalid() { return -1; }
    void close(int value) const { closed.push_back(owner * 100 + value); }
    int owner = 0;
};
using UniqueOwnedInt = common::UniqueAnyT<OwnedIntTraits>;

// A copy would leave two owners of one handle, and the second close could hit a handle already
// reused.
static_assert(!std::is_copy_constructible<UniqueInt>::value, "owners cannot be copied");
static_assert(!std::is_copy_assignable<common::UniqueBrush>::value, "owners cannot be copied");

TEST(UniqueAny, ClosesOnceWhatItOwnsThroughMovesResetsAndPut) {
    closed.clear();
    {
        UniqueInt a(1);
        UniqueInt b(std::move(a));
        EXPECT_FALSE(a);
        UniqueInt c(2);
        c = std::move(b);  // 2 closed, 1 moves in
        EXPECT_EQ(closed, std::vector<int>({2}));
        *c.put() = 3;  // put releases 1 before the callee writes
        EXPECT_EQ(closed, std::vector<int>({2, 1}));
        // At the end of the scope a and b are empty after their moves and d after its release, so
        // c adds the one remaining close, 3.
        UniqueInt d(4);
        EXPECT_EQ(d.release(), 4);  // released: never closed
    }
    EXPECT_EQ(closed, std::vector<int>({2, 1, 3}));
}

TEST(UniqueAny, TraitsGiveTheInvalidValueAndTheCloserTravelsWithTheHandle) {
    closed.clear();
    {
        UniqueOwnedInt none;
        EXPECT_FALSE(none);
        UniqueOwnedInt zero(0, OwnedIntTraits{5});
        EXPECT_TRUE(zero) << "0 is a handle when -1 is the invalid value";
        UniqueOwnedInt moved(std::move(zero));
        // The target is empty, so the assignment closes nothing, but it brings owner 5 along with
        // value 0. The reset then records 5 * 100 + 0 = 500, and the end of the scope 5 * 100 + 7
        // = 507. A closer left behind in the move would have recorded 0 and 7.
        none = std::move(moved);
        none.reset(7);  // closes 0 through owner 5, keeps the owner for 7
    }
    EXPECT_EQ(closed, std::vector<int>({500, 507}));
}

TEST(UniqueAny, FileAndFindOwnersTakeInvalidHandleValueAsEmpty) {
    char folder[MAX_PATH];
    ASSERT_NE(GetTempPathA(MAX_PATH, folder), 0u);
    const std::string path = std::string(folder) + "raii-owner.tmp";
    {
        // The parent is no folder, so the open fails with INVALID_HANDLE_VALUE. That is not null,
        // and an owner that tested for null would take it for an open file.
        common::UniqueFile missing(CreateFileA((path + "\\nowhere").c_str(), GENERIC_READ, 0, nullptr,
                                               OPEN_EXISTING, 0, nullptr));
        EXPECT_FALSE(missing);
        common::UniqueFile file(CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                            FILE_ATTRIBUTE_NORMAL, nullptr));
        ASSERT_TRUE(file);
        WIN32_FIND_DATAA found;
        common::UniqueFind search(FindFirstFileA(path.c_str(), &found));
        EXPECT_TRUE(search);
        common::UniqueFind none(FindFirstFileA((path + ".none").c_str(), &found));
        EXPECT_FALSE(none);
    }
    // Shared with nobody while open: deleting it now shows the handle was closed.
    EXPECT_TRUE(DeleteFileA(path.c_str()));
}

TEST(UniqueAny, GdiObjectsAreDeletedAndSelectGuardRestoresTheDc) {
    common::UniqueWindowDc screen = common::GetWindowDc(nullptr);
    ASSERT_TRUE(screen);
    common::UniqueDc dc(CreateCompatibleDC(screen.get()));
    HGDIOBJ original = GetCurrentObject(dc.get(), OBJ_BRUSH);
    HBRUSH raw;
    {
        common::UniqueBrush brush(CreateSolidBrush(RGB(1, 2, 3)));
        // Kept as a bare handle so that it can still be compared and queried once its owner is
        // gone.
        raw = brush.get();
        // Declared after the brush and so destroyed before it: the original brush is back in the
        // DC when the new one is deleted. GDI objects should not be deleted while selected.
        common::SelectGuard select(dc.get(), brush.get());
        EXPECT_EQ(GetCurrentObject(dc.get(), OBJ_BRUSH), raw);
    }
    EXPECT_EQ(GetCurrentObject(dc.get(), OBJ_BRUSH), original);
    EXPECT_EQ(GetObjectType(raw), 0u) << "the brush was deleted";
}

// An allocator that only counts what it is given back.
class CountingAllocator : public IMalloc {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** out) override {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    void* STDMETHODCALLTYPE Alloc(SIZE_T) override { return nullptr; }
    void* STDMETHODCALLTYPE Realloc(void*, SIZE_T) override { return nullptr; }
    void STDMETHODCALLTYPE Free(void* block) override { freed.push_back(block); }
    SIZE_T STDMETHODCALLTYPE GetSize(void*) override { return 0; }
    int STDMETHODCALLTYPE DidAlloc(void*) override { return -1; }
    void STDMETHODCALLTYPE HeapMinimize() override {}
    std::vector<void*> freed;
};

TEST(UniqueAllocated, GivesTheBlockBackToTheAllocatorItCameWithThroughMoves) {
    CountingAllocator first, second;
    int a = 0, b = 0;
    {
        common::UniqueAllocated<int> none(nullptr, {&first});
        EXPECT_FALSE(none);
        common::UniqueAllocated<int> block(&a, {&first});
        common::UniqueAllocated<int> other(&b, {&second});
        other = std::move(block);  // b back to the second, a moves over with the first
        EXPECT_EQ(second.freed, std::vector<void*>({&b}));
        *none.put() = &b;
    }
    EXPECT_EQ(first.freed, std::vector<void*>({&a, &b}));
    EXPECT_EQ(second.freed, std::vector<void*>({&b}));
}

static_assert(!std::is_copy_constructible<common::ScopeExit<void (*)()>>::value &&
                  !std::is_move_constructible<common::ScopeExit<void (*)()>>::value,
              "a scope's action belongs to that scope");

TEST(ScopeExit, RunsItsActionOnceWhenTheScopeEndsUnlessDismissed) {
    std::vector<int> ran;
    {
        const common::ScopeExit first([&] { ran.push_back(1); });
        const common::ScopeExit second([&] { ran.push_back(2); });
        common::ScopeExit dismissed([&] { ran.push_back(3); });
        dismissed.dismiss();
        EXPECT_TRUE(ran.empty());
    }
    EXPECT_EQ(ran, std::vector<int>({2, 1})) << "in the reverse order of making, as destructors run";
    auto handedOut = [&] { return common::ScopeExit([&] { ran.push_back(4); }); };
    {
        const auto held = handedOut();
        EXPECT_EQ(ran.size(), 2u) << "handed out in place, not run on the way";
    }
    EXPECT_EQ(ran, std::vector<int>({2, 1, 4}));
}

// A thread routine must be WINAPI: on 32-bit that is stdcall, which a lambda
// cannot be converted to.
DWORD WINAPI LockOnOtherThread(void* p) {
    auto* s = static_cast<common::CriticalSection*>(p);
    common::ScopedLock lock(*s);
    return 1;
}

TEST(ScopedLock, IsReentrantOnOneThreadAndReleasedAtScopeEnd) {
    common::CriticalSection section;
    {
        common::ScopedLock outer(section);
        // A lock that is not reentrant would hang here. Both levels must also be left at the end
        // of the scope, or the other thread could never enter.
        common::ScopedLock inner(section);
    }
    common::UniqueHandle thread(CreateThread(nullptr, 0, LockOnOtherThread, &section, 0, nullptr));
    ASSERT_TRUE(thread);
    EXPECT_TRUE(testsupport::WaitWithoutPumping("the other thread to take the lock", [&] {
        return WaitForSingleObject(thread.get(), 0) == WAIT_OBJECT_0;
    }));
}

DWORD WINAPI ApartmentInsideMultithreadedCom(void*) {
    const HRESULT joined = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    bool usable = false;
    {
        // The thread has already joined the multithreaded apartment, so this object meets COM
        // initialised in another mode. The inner block ends its life before the thread's own
        // CoUninitialize.
        common::ComApartment apartment;
        usable = apartment.usable();
    }
    // Only a successful CoInitializeEx may be balanced by CoUninitialize.
    if (SUCCEEDED(joined)) CoUninitialize();
    return usable ? 1 : 0;
}

TEST(ComApartment, IsUsableOnAThreadAlreadyInTheOtherApartmentKind) {
    common::UniqueHandle thread(
        CreateThread(nullptr, 0, ApartmentInsideMultithreadedCom, nullptr, 0, nullptr));
    ASSERT_TRUE(thread);
    ASSERT_TRUE(testsupport::WaitWithoutPumping("the thread in the other apartment", [&] {
        return WaitForSingleObject(thread.get(), 0) == WAIT_OBJECT_0;
    }));
    // Starts at 0, so a failed exit code query counts as not usable.
    DWORD usable = 0;
    GetExitCodeThread(thread.get(), &usable);
    EXPECT_EQ(usable, 1u);
}

}  // namespace
