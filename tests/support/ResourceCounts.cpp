/*
 * Measures GDI objects and kernel handles so that a test can compare two moments of a run. Each
 * count asks the system first and falls back to its own scan when the answer is 0:
 * CountGdiObjects() walks the shared GDI table, HandleCount() takes the size of OpenHandles().
 * HandleKind() then puts a name to a handle that the scan found.
 */
#include "tests/support/ResourceCounts.h"

#include "common/ExportedFunction.h"
#include "common/Raii.h"

#include <algorithm>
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
constexpr uint8_t kDcType = 0x01;
constexpr uint8_t kRegionType = 0x04;
constexpr uint8_t kBitmapType = 0x05;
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
    // The low 16 bits of a GDI handle are its table index: 0x000A0123 lives in entry 0x0123.
    const auto index = static_cast<uint16_t>(reinterpret_cast<uintptr_t>(probe.get()));
    return table[index].type == kBrushType ? table : nullptr;
}

}  // namespace

GdiObjectCounts CountGdiObjects() {
    GdiObjectCounts counts;
    counts.all = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
    // On this path windowDcs stays 0, so others() equals all.
    if (counts.all != 0) return counts;
    // Probed once per process; a null result is kept as well, and later calls then report zero
    // counts.
    static const GdiHandleEntry* const table = GdiHandleTable();
    if (table == nullptr) return counts;
    DWORD dcs = 0, regions = 0, bitmaps = 0;
    for (DWORD i = 0; i < kGdiHandleCount; ++i) {
        const uint8_t type = table[i].type;
        if (type == 0) continue;
        ++counts.all;
        dcs += type == kDcType;
        regions += type == kRegionType;
        bitmaps += type == kBitmapType;
    }
    // A triple needs one of each kind, so the scarcest sets the number: 5 DCs, 4 regions and 6
    // bitmaps make 4 triples, and others() takes 12 off the total.
    counts.windowDcs = std::min(dcs, std::min(regions, bitmaps));
    return counts;
}

DWORD HandleCount() {
    DWORD count = 0;
    if (GetProcessHandleCount(GetCurrentProcess(), &count) && count != 0) return count;
    return static_cast<DWORD>(OpenHandles().size());
}

std::vector<HANDLE> OpenHandles() {
    constexpr int kGapAfterLast = 1024;
    std::vector<HANDLE> handles;
    DWORD flags = 0;
    int gap = 0;
    // Closed handles leave holes, so the scan ends only after 1024 misses in a row, which is 4096
    // in handle value; each hit starts the gap again.
    for (uintptr_t value = 4; gap < kGapAfterLast; value += 4) {
        if (GetHandleInformation(reinterpret_cast<HANDLE>(value), &flags)) {
            handles.push_back(reinterpret_cast<HANDLE>(value));
            gap = 0;
        } else {
            ++gap;
        }
    }
    return handles;
}

std::string HandleKind(HANDLE handle) {
    // NtQueryObject's type information: a UNICODE_STRING with the type's name first.
    using QueryObject = LONG(WINAPI*)(HANDLE, int, void*, ULONG, ULONG*);
    constexpr int kObjectTypeInformation = 2;
    static const auto query =
        common::ExportedFunction<QueryObject>(GetModuleHandleA("ntdll.dll"), "NtQueryObject");
    struct TypeName {
        USHORT length;
        USHORT maximumLength;
        const wchar_t* buffer;
    };
    alignas(8) unsigned char info[512] = {};
    ULONG size = 0;
    // A negative status means failure. The buffer must hold both the structure and the text it
    // points to; a handle that cannot be named gives "?".
    if (!query || query(handle, kObjectTypeInformation, info, sizeof info, &size) < 0) return "?";
    const auto* name = reinterpret_cast<const TypeName*>(info);
    if (!name->buffer) return "?";
    std::string kind;
    // length is in bytes: "Thread" has 12, which makes 6 characters. Anything outside ASCII
    // becomes '?'.
    for (USHORT i = 0; i < name->length / sizeof(wchar_t); ++i)
        kind += static_cast<char>(name->buffer[i] < 128 ? name->buffer[i] : '?');
    return kind;
}

}  // namespace testsupport
