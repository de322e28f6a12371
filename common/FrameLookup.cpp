// Linked into a 32-bit plug-in DLL built with exception support: the one
// function through which the runtime's unwinder finds the unwind record of a
// code address, in place of the runtime's registry of frame tables.
//
// The registry keeps every module's table sorted for binary search and
// brings about 10 KiB into each DLL; a DLL has exactly one table, its own
// .eh_frame section, and an exception is rare (it ends at the barrier of the
// entry point that raised it), so an in-order walk of that one table does the
// same job. It finds the table from the module's own section headers rather
// than from what the start-up code registers, which also keeps it right when
// another module in the host brought the runtime as a shared library and the
// start-up code registered the table there instead.
//
// The walk trusts only what the linker wrote: it never reads past the
// section's end, and a record in a form the compiler does not write
// (64-bit lengths, an unusual pointer encoding) is passed over, which leaves
// the unwinder to end the process as it would for any code without a record.
#if defined(__i386__) && !defined(__SEH__) && !defined(__USING_SJLJ_EXCEPTIONS__)

#include <windows.h>

#include <cstdint>
#include <cstring>

extern "C" IMAGE_DOS_HEADER __ImageBase;

namespace {

// The pointer encodings of the unwind tables (DW_EH_PE_*).
constexpr std::uint8_t kEncodingOmit = 0xff;
constexpr std::uint8_t kFormatMask = 0x0f;
constexpr std::uint8_t kAbsolute = 0x00;
constexpr std::uint8_t kUnsigned2 = 0x02;
constexpr std::uint8_t kUnsigned4 = 0x03;
constexpr std::uint8_t kSigned2 = 0x0a;
constexpr std::uint8_t kSigned4 = 0x0b;
constexpr std::uint8_t kApplicationMask = 0x70;
constexpr std::uint8_t kPcRelative = 0x10;

struct Bytes {
    const std::uint8_t* at;
    const std::uint8_t* end;

    bool has(std::size_t n) const { return at <= end && static_cast<std::size_t>(end - at) >= n; }
    bool byte(std::uint8_t& out) {
        if (!has(1)) return false;
        out = *at++;
        return true;
    }
    bool leb128() {  // skipped: only their length matters here
        std::uint8_t b = 0x80;
        while ((b & 0x80) != 0)
            if (!byte(b)) return false;
        return true;
    }
};

// Reads one encoded pointer (or, with the format alone, a length) as the
// compiler writes them for this target.
bool readEncoded(Bytes& in, std::uint8_t encoding, std::uintptr_t& out) {
    const std::uint8_t* field = in.at;
    std::uintptr_t value = 0;
    switch (encoding & kFormatMask) {
    case kAbsolute:
    case kUnsigned4:
    case kSigned4: {
        if (!in.has(4)) return false;
        std::uint32_t v;
        std::memcpy(&v, in.at, 4);
        value = v;
        in.at += 4;
        break;
    }
    case kUnsigned2:
    case kSigned2: {
        if (!in.has(2)) return false;
        std::uint16_t v;
        std::memcpy(&v, in.at, 2);
        value = (encoding & kFormatMask) == kSigned2
                    ? static_cast<std::uintptr_t>(static_cast<std::int16_t>(v))
                    : v;
        in.at += 2;
        break;
    }
    default: return false;
    }
    switch (encoding & kApplicationMask) {
    case 0: break;
    case kPcRelative: value += reinterpret_cast<std::uintptr_t>(field); break;
    default: return false;
    }
    out = value;
    return true;
}

// The encoding of the code addresses in the FDEs of a CIE (its 'R'
// augmentation), or kEncodingOmit when the CIE cannot be read.
std::uint8_t addressEncoding(const std::uint8_t* cie, const std::uint8_t* end) {
    Bytes in{cie, end};
    std::uint32_t length;
    if (!in.has(8)) return kEncodingOmit;
    std::memcpy(&length, in.at, 4);
    if (length == 0xffffffffu || length > static_cast<std::size_t>(end - cie) - 4) return kEncodingOmit;
    in.end = cie + 4 + length;
    in.at += 8;  // length and CIE id
    std::uint8_t version;
    if (!in.byte(version)) return kEncodingOmit;
    const char* augmentation = reinterpret_cast<const char*>(in.at);
    const void* terminator = std::memchr(in.at, 0, in.end - in.at);
    if (terminator == nullptr) return kEncodingOmit;
    in.at = static_cast<const std::uint8_t*>(terminator) + 1;
    if (augmentation[0] != 'z') return augmentation[0] == '\0' ? kAbsolute : kEncodingOmit;
    std::uint8_t returnRegister;
    if (!in.leb128() || !in.leb128()) return kEncodingOmit;  // code and data alignment
    if (version == 1 ? !in.byte(returnRegister) : !in.leb128()) return kEncodingOmit;
    if (!in.leb128()) return kEncodingOmit;  // the augmentation data's length
    for (const char* a = augmentation + 1; *a != '\0'; ++a) {
        std::uint8_t encoding;
        std::uintptr_t ignored;
        switch (*a) {
        case 'R': return in.byte(encoding) ? encoding : kEncodingOmit;
        case 'P':  // the personality routine's encoding, then its address
            if (!in.byte(encoding) || !readEncoded(in, encoding & ~0x80u, ignored)) return kEncodingOmit;
            break;
        case 'L':  // the language-specific data's encoding
            if (!in.byte(encoding)) return kEncodingOmit;
            break;
        case 'S':
        case 'B': break;
        default: return kEncodingOmit;
        }
    }
    return kAbsolute;
}

// The module's .eh_frame section, from its own headers.
Bytes unwindTable() {
    const auto* base = reinterpret_cast<const std::uint8_t*>(&__ImageBase);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + __ImageBase.e_lfanew);
    const IMAGE_SECTION_HEADER* section = IMAGE_FIRST_SECTION(nt);
    // Section names are cut to eight bytes in an image.
    static const char kName[IMAGE_SIZEOF_SHORT_NAME] = {'.', 'e', 'h', '_', 'f', 'r', 'a', 'm'};
    for (WORD i = 0; i < nt->FileHeader.NumberOfSections; ++i, ++section) {
        if (std::memcmp(section->Name, kName, sizeof kName) == 0) {
            const std::uint8_t* start = base + section->VirtualAddress;
            return {start, start + section->Misc.VirtualSize};
        }
    }
    return {nullptr, nullptr};
}

}  // namespace

// The runtime's declaration of what it receives (unwind-dw2-fde.h).
struct dwarf_eh_bases {
    void* tbase;
    void* dbase;
    void* func;
};

extern "C" const void* _Unwind_Find_FDE(void* pc, dwarf_eh_bases* bases) {
    const Bytes table = unwindTable();
    const auto address = reinterpret_cast<std::uintptr_t>(pc);
    const std::uint8_t* cachedCie = nullptr;
    std::uint8_t encoding = kEncodingOmit;
    for (const std::uint8_t* record = table.at; record != nullptr && table.end - record >= 8;) {
        std::uint32_t length, id;
        std::memcpy(&length, record, 4);
        if (length == 0 || length == 0xffffffffu ||
            length > static_cast<std::size_t>(table.end - record) - 4)
            break;
        std::memcpy(&id, record + 4, 4);
        const std::uint8_t* next = record + 4 + length;
        // An FDE's id is the distance back to its CIE; a CIE's is zero.
        if (id != 0 && id <= static_cast<std::size_t>(record + 4 - table.at)) {
            const std::uint8_t* cie = record + 4 - id;
            if (cie != cachedCie) {
                cachedCie = cie;
                encoding = addressEncoding(cie, table.end);
            }
            Bytes in{record + 8, next};
            std::uintptr_t begin, range;
            if (encoding != kEncodingOmit && readEncoded(in, encoding, begin) &&
                readEncoded(in, encoding & kFormatMask, range) && begin != 0 && address >= begin &&
                address - begin < range) {
                bases->tbase = nullptr;
                bases->dbase = nullptr;
                bases->func = reinterpret_cast<void*>(begin);
                return record;
            }
        }
        record = next;
    }
    return nullptr;
}

#endif
