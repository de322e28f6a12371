#include "formkit/BitmapFile.h"

#include "common/FixedList.h"
#include "common/HeapObject.h"
#include "common/PathText.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>

namespace formkit {

namespace {

// A theme bitmap is a small picture; a file beyond this is not one of ours,
// and refusing it spares reading a huge file on every paint. Its decoded
// pixels are held to the same: a few bytes of run-length data may claim
// 16384 x 16384 pixels, which a 32-bit host would pay for at every paint.
constexpr uint32_t kMaxFileSize = 64u * 1024 * 1024;
constexpr int32_t kMaxSide = 16384;

using Bytes = common::HeapArray<uint8_t>;

std::optional<Bytes> ReadWholeFile(std::string_view path) {
    const common::PathText name(path);
    if (!name.whole()) return std::nullopt;
    // A directory does not open this way, whatever its name.
    const common::UniqueFile file(CreateFileA(name.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return std::nullopt;
    DWORD high = 0;
    const DWORD size = GetFileSize(file.get(), &high);
    if (size == INVALID_FILE_SIZE || high != 0 || size > kMaxFileSize) return std::nullopt;
    Bytes bytes;
    if (!bytes.allocate(size)) return std::nullopt;
    DWORD read = 0;
    if (size > 0 && (!ReadFile(file.get(), bytes.data(), size, &read, nullptr) || read != size))
        return std::nullopt;
    return bytes;
}

uint32_t Word32(const Bytes& b, size_t at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}
uint16_t Word16(const Bytes& b, size_t at) { return static_cast<uint16_t>(b[at] | (b[at + 1] << 8)); }

// The header as GDI wants it, followed by the colour table or the three
// masks of a bit-fields bitmap.
struct Header {
    BITMAPINFOHEADER info{};
    common::FixedList<RGBQUAD, 256> colours;  // or masks, as raw words
};

std::optional<Header> ReadHeader(const Bytes& b) {
    constexpr size_t kFileHeader = 14;
    if (b.size() < kFileHeader + 12 || b[0] != 'B' || b[1] != 'M') return std::nullopt;
    const uint32_t headerSize = Word32(b, kFileHeader);
    if (headerSize > b.size() - kFileHeader) return std::nullopt;
    Header h;
    h.info.biSize = sizeof(BITMAPINFOHEADER);
    size_t entrySize = 4;
    if (headerSize == 12) {  // the old core header: 16-bit sides, 3-byte colours
        h.info.biWidth = Word16(b, kFileHeader + 4);
        h.info.biHeight = Word16(b, kFileHeader + 6);
        h.info.biPlanes = Word16(b, kFileHeader + 8);
        h.info.biBitCount = Word16(b, kFileHeader + 10);
        h.info.biCompression = BI_RGB;
        entrySize = 3;
    } else if (headerSize >= 40 && headerSize <= 124) {
        h.info.biWidth = static_cast<int32_t>(Word32(b, kFileHeader + 4));
        h.info.biHeight = static_cast<int32_t>(Word32(b, kFileHeader + 8));
        h.info.biPlanes = Word16(b, kFileHeader + 12);
        h.info.biBitCount = Word16(b, kFileHeader + 14);
        h.info.biCompression = Word32(b, kFileHeader + 16);
        h.info.biClrUsed = Word32(b, kFileHeader + 32);
    } else {
        return std::nullopt;
    }
    const int32_t height = h.info.biHeight;
    if (h.info.biWidth <= 0 || h.info.biWidth > kMaxSide || height == 0 || height > kMaxSide ||
        height < -kMaxSide || h.info.biPlanes != 1)
        return std::nullopt;
    const WORD bits = h.info.biBitCount;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return std::nullopt;
    const bool bitFields = h.info.biCompression == BI_BITFIELDS;
    // Run-length data is bottom-up by definition, RLE8 of 8 bits, RLE4 of 4.
    const bool runLength =
        (h.info.biCompression == BI_RLE8 && bits == 8) || (h.info.biCompression == BI_RLE4 && bits == 4);
    if (runLength && height < 0) return std::nullopt;
    if (h.info.biCompression != BI_RGB && !runLength && !(bitFields && (bits == 16 || bits == 32)))
        return std::nullopt;

    size_t at = kFileHeader + headerSize;
    if (bitFields) {
        // A plain info header is followed by the masks; larger headers hold them.
        const size_t masksAt = headerSize == 40 ? at : kFileHeader + 40;
        if (masksAt + 12 > b.size()) return std::nullopt;
        for (int i = 0; i < 3; ++i) {
            const uint32_t mask = Word32(b, masksAt + 4 * static_cast<size_t>(i));
            RGBQUAD raw;
            std::memcpy(&raw, &mask, sizeof raw);
            h.colours.push_back(raw);
        }
        if (headerSize == 40) at += 12;
        // The masks are all that follows the header GDI is handed; a colour
        // count left here would have it read a table past them.
        h.info.biClrUsed = 0;
    } else if (bits <= 8) {
        // More colours than the bits can index: the table is read as far as
        // they reach, as the usual readers do, and the rest is never used.
        const uint32_t most = 1u << bits;
        const uint32_t count =
            h.info.biClrUsed == 0 || h.info.biClrUsed > most ? most : h.info.biClrUsed;
        if (at + static_cast<uint64_t>(count) * entrySize > b.size()) return std::nullopt;
        for (uint32_t i = 0; i < count; ++i, at += entrySize)
            h.colours.push_back(RGBQUAD{b[at], b[at + 1], b[at + 2], 0});
        h.info.biClrUsed = count;
        h.info.biSizeImage = runLength ? Word32(b, kFileHeader + 20) : 0;
    } else {
        h.info.biClrUsed = 0;
    }
    return h;
}

// Decodes RLE8 or RLE4 data into uncompressed bottom-up rows of the same
// bit count. Every read stays inside the data and every pixel inside the
// bitmap: a run or delta past the row end is cut there, one past the last
// row ends the decoding, and damaged or cut data leaves what was decoded
// before it (pixels never reached keep colour 0). False when there is no
// memory for the pixels.
bool DecodeRunLength(const uint8_t* data, size_t size, int32_t width, int32_t rows, int bits,
                     size_t stride, Bytes& pixels, uint64_t& steps) {
    steps = 0;
    if (!pixels.allocate(stride * static_cast<size_t>(rows))) return false;
    const auto put = [&](int64_t x, int64_t y, uint8_t index) {
        ++steps;
        if (x < 0 || x >= width || y < 0 || y >= rows) return;
        uint8_t& byte =
            pixels[static_cast<size_t>(y) * stride + static_cast<size_t>(bits == 8 ? x : x / 2)];
        if (bits == 8)
            byte = index;
        else if (x % 2 == 0)
            byte = static_cast<uint8_t>((byte & 0x0F) | (index << 4));
        else
            byte = static_cast<uint8_t>((byte & 0xF0) | (index & 0x0F));
    };
    // The nth pixel of a run or absolute byte: RLE4 alternates high and low nibbles.
    const auto pixelOf = [&](uint8_t value, int64_t n) -> uint8_t {
        if (bits == 8) return value;
        return n % 2 == 0 ? static_cast<uint8_t>(value >> 4) : static_cast<uint8_t>(value & 0x0F);
    };
    size_t at = 0;
    int64_t x = 0, y = 0;
    while (at + 2 <= size && y < rows) {
        const uint8_t count = data[at], value = data[at + 1];
        at += 2;
        if (count > 0) {  // an encoded run
            // Cut at the row end: what lies past it is dropped anyway, and
            // a file of long runs must cost its picture, not 255 steps a run.
            const int64_t inRow = std::min<int64_t>(count, std::max<int64_t>(width - x, 0));
            for (int64_t n = 0; n < inRow; ++n) put(x + n, y, pixelOf(value, n));
            x += count;
            continue;
        }
        if (value == 0) {  // end of line
            x = 0;
            ++y;
        } else if (value == 1) {  // end of bitmap
            break;
        } else if (value == 2) {  // delta
            if (at + 2 > size) break;
            x += data[at];
            y += data[at + 1];
            at += 2;
        } else {  // an absolute run of `value` pixels, padded to a word
            const size_t bytes = bits == 8 ? value : (value + 1u) / 2;
            for (int64_t n = 0; n < value; ++n) {
                const size_t from = at + static_cast<size_t>(bits == 8 ? n : n / 2);
                if (from >= size) return true;
                put(x + n, y, bits == 8 ? data[from] : pixelOf(data[from], n));
            }
            x += value;
            at += bytes + (bytes % 2);
        }
    }
    return true;
}

}  // namespace

common::UniqueBitmap ReadBitmapFile(std::string_view path) { return ReadBitmapFile(path, nullptr); }

common::UniqueBitmap ReadBitmapFile(std::string_view path, uint64_t* pixelSteps) {
    if (pixelSteps) *pixelSteps = 0;
    const auto bytes = ReadWholeFile(path);
    if (!bytes) return {};
    const auto header = ReadHeader(*bytes);
    if (!header) return {};

    BITMAPINFOHEADER info = header->info;
    const uint64_t stride = ((static_cast<uint64_t>(info.biWidth) * info.biBitCount + 31) / 32) * 4;
    const uint64_t rows = info.biHeight < 0 ? -static_cast<int64_t>(info.biHeight) : info.biHeight;
    const uint64_t pixelBytes = stride * rows;
    const uint32_t offset = Word32(*bytes, 10);
    if (offset > bytes->size() || pixelBytes > kMaxFileSize) return {};
    Bytes decoded;
    const uint8_t* pixels = bytes->data() + offset;
    if (info.biCompression == BI_RLE8 || info.biCompression == BI_RLE4) {
        // The data ends where its stated size says, or at the end of the file.
        size_t size = bytes->size() - offset;
        if (info.biSizeImage != 0 && info.biSizeImage < size) size = info.biSizeImage;
        uint64_t uncounted = 0;
        if (!DecodeRunLength(pixels, size, info.biWidth, static_cast<int32_t>(rows), info.biBitCount,
                             static_cast<size_t>(stride), decoded, pixelSteps ? *pixelSteps : uncounted))
            return {};
        pixels = decoded.data();
        info.biCompression = BI_RGB;
        info.biSizeImage = 0;
    } else if (pixelBytes > bytes->size() - offset) {
        return {};
    }

    struct {
        BITMAPINFOHEADER header;
        RGBQUAD colours[256];
    } bitmapInfo{};
    bitmapInfo.header = info;
    for (size_t i = 0; i < header->colours.size(); ++i) bitmapInfo.colours[i] = header->colours[i];
    void* bits = nullptr;
    common::UniqueBitmap bitmap(CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&bitmapInfo),
                                                 DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!bitmap || bits == nullptr) return {};
    std::memcpy(bits, pixels, static_cast<size_t>(pixelBytes));
    return bitmap;
}

}  // namespace formkit
