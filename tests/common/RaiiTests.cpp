#include "common/Lock.h"
#include "common/Raii.h"

#include <gtest/gtest.h>

#include <type_traits>
#include <vector>

namespace {

std::vector<int> closed;
struct RecordClose {
    void operator()(int value) const { closed.push_back(value); }
};
using UniqueInt = common::UniqueAny<int, RecordClose, 0>;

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
        UniqueInt d(4);
        EXPECT_EQ(d.release(), 4);  // released: never closed
    }
    EXPECT_EQ(closed, std::vector<int>({2, 1, 3}));
}

TEST(UniqueAny, GdiObjectsAreDeletedAndSelectGuardRestoresTheDc) {
    common::UniqueDc dc(CreateCompatibleDC(nullptr));
    HGDIOBJ original = GetCurrentObject(dc.get(), OBJ_BRUSH);
    HBRUSH raw;
    {
        common::UniqueBrush brush(CreateSolidBrush(RGB(1, 2, 3)));
        raw = brush.get();
        common::SelectGuard select(dc.get(), brush.get());
        EXPECT_EQ(GetCurrentObject(dc.get(), OBJ_BRUSH), raw);
    }
    EXPECT_EQ(GetCurrentObject(dc.get(), OBJ_BRUSH), original);
    EXPECT_EQ(GetObjectType(raw), 0u) << "the brush was deleted";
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
        common::ScopedLock inner(section);
    }
    bool acquired = false;
    HANDLE thread = CreateThread(nullptr, 0, LockOnOtherThread, &section, 0, nullptr);
    acquired = WaitForSingleObject(thread, 5000) == WAIT_OBJECT_0;
    CloseHandle(thread);
    EXPECT_TRUE(acquired);
}

}  // namespace
