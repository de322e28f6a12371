#include "tests/support/ResourceCounts.h"

#include "common/Raii.h"

#include <cstdint>

namespace testsupport {

namespace {

// Wine's entry of the GDI handle table: the same 24 bytes in 32-bit and
// 64-bit processes; Type is 0 in a free entry.
struct GdiHandleEntry {
    uint64_t object;
    uint32_t owner;
    uint16_t unique;
    uint8_t type;
    uint8_t flags;
    uint64_t userPointer;
};
static_assert(sizeof(GdiHandleEntry) == 24, "Wine's GDI handle entry");
constexpr DWORD kGdiHandleCount = 0x10000;
constexpr uint8_t kBrushType = 0x10;

const GdiHandleEntry* GdiHandleTable() {
    // The PEB's GdiSharedHandleTable, at the same place on both families.
#ifdef _WIN64
    const auto* peb = reinterpret_cast<const BYTE*>(__readgsqword(0x60));
    const size_t offset = 0xF8;
#else
    const auto* peb = reinterpret_cast<const BYTE*>(__readfsdword(0x30));
    const size_t offset = 0x94;
#endif
    const auto* table = *reinterpret_cast<const GdiHandleEntry* const*>(peb + offset);
    if (table == nullptr) return nullptr;
    // Trust the layout only when a brush made now shows up where it should.
    common::UniqueBrush probe(CreateSolidBrush(RGB(1, 2, 3)));
    if (!probe) return nullptr;
    const auto index = static_cast<uint16_t>(reinterpret_cast<uintptr_t>(probe.get()));
    return table[index].type == kBrushType ? table : nullptr;
}

}  // namespace

DWORD GdiObjectCount() {
    if (const DWORD count = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS)) return count;
    static const GdiHandleEntry* const table = GdiHandleTable();
    if (table == nullptr) return 0;
    DWORD count = 0;
    for (DWORD i = 0; i < kGdiHandleCount; ++i)
        if (table[i].type != 0) ++count;
    return count;
}

}  // namespace testsupport
