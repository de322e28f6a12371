/*
 * Turns top-down 32-bit pixels into a PNG file through WIC. WritePng opens COM for the thread and
 * widens the path; Encode then builds factory, stream, encoder and frame, each made from or
 * attached to an earlier one, and pushes the converted rows through. Failed sits around each WIC
 * call and turns the first bad HRESULT into the caller's problem text.
 */
#include "common/Raii.h"
#include "deskhost/Snapshot.h"

#include <wincodec.h>

#include <vector>

namespace deskhost {

namespace {

// The length of -1 makes both calls count the terminating null, so "a.png" yields 6; the final
// resize cuts the string back to 5. A failed conversion yields an empty string.
std::wstring Wide(const std::string& text) {
    const int length = MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, nullptr, 0);
    std::wstring wide(length > 0 ? length : 1, L'\0');
    if (length > 0) MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, &wide[0], length);
    wide.resize(wcslen(wide.c_str()));
    return wide;
}

// True means stop, so calls can be chained with || and the first failure skips the rest. `problem`
// is written only on failure and therefore names that first step.
bool Failed(HRESULT result, const char* step, std::string& problem) {
    if (SUCCEEDED(result)) return false;
    char code[16];
    wsprintfA(code, "%08lX", static_cast<unsigned long>(result));
    problem = std::string(step) + " failed (HRESULT 0x" + code + ")";
    return true;
}

bool Encode(const std::wstring& path, int width, int height, const uint32_t* pixels,
            std::string& problem) {
    // The pointers are released in reverse order of declaration on every return, so the frame goes
    // before its encoder and the encoder before its stream.
    common::ComPtr<IWICImagingFactory> factory;
    if (Failed(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                IID_IWICImagingFactory, factory.putVoid()),
               "creating the imaging factory", problem))
        return false;
    common::ComPtr<IWICStream> stream;
    if (Failed(factory->CreateStream(stream.put()), "creating a stream", problem) ||
        Failed(stream->InitializeFromFilename(path.c_str(), GENERIC_WRITE), "opening the file", problem))
        return false;
    common::ComPtr<IWICBitmapEncoder> encoder;
    if (Failed(factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, encoder.put()),
               "creating the PNG encoder", problem) ||
        Failed(encoder->Initialize(stream.get(), WICBitmapEncoderNoCache), "starting the encoder",
               problem))
        return false;
    common::ComPtr<IWICBitmapFrameEncode> frame;
    common::ComPtr<IPropertyBag2> options;
    if (Failed(encoder->CreateNewFrame(frame.put(), options.put()), "creating the frame", problem) ||
        Failed(frame->Initialize(options.get()), "starting the frame", problem) ||
        Failed(frame->SetSize(width, height), "sizing the frame", problem))
        return false;
    // SetPixelFormat may replace the format with the nearest one the encoder supports and still
    // succeed, hence the comparison afterwards: the rows built below hold three bytes per pixel.
    WICPixelFormatGUID format = GUID_WICPixelFormat24bppBGR;
    if (Failed(frame->SetPixelFormat(&format), "choosing the pixel format", problem)) return false;
    if (!IsEqualGUID(format, GUID_WICPixelFormat24bppBGR)) {
        problem = "the PNG encoder does not take 24-bit pixels";
        return false;
    }
    // The DIB's 0x00RRGGBB words are B, G, R, 0 in memory; PNG rows get B, G, R.
    const UINT stride = (static_cast<UINT>(width) * 3 + 3) & ~3u;
    // The stride is rounded up to a multiple of four: 5 pixels need 15 bytes and get 16. The
    // vector starts zeroed, so the padding is zero.
    std::vector<BYTE> rows(static_cast<size_t>(stride) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Source rows are exactly `width` words apart, output rows `stride` bytes. A pixel
            // 0x00102030 is stored as 30, 20, 10.
            const uint32_t pixel = pixels[static_cast<size_t>(y) * width + x];
            BYTE* out = &rows[static_cast<size_t>(y) * stride + static_cast<size_t>(x) * 3];
            out[0] = static_cast<BYTE>(pixel);
            out[1] = static_cast<BYTE>(pixel >> 8);
            out[2] = static_cast<BYTE>(pixel >> 16);
        }
    // The order matters: pixels first, then the frame's commit, then the encoder's, which
    // completes the file.
    return !Failed(frame->WritePixels(height, stride, static_cast<UINT>(rows.size()), rows.data()),
                   "writing the pixels", problem) &&
           !Failed(frame->Commit(), "finishing the frame", problem) &&
           !Failed(encoder->Commit(), "finishing the file", problem);
}

}  // namespace

bool WritePng(const std::string& path, int width, int height, const uint32_t* pixels,
              std::string& problem) {
    // COM for the calling thread, for as long as the encoder needs it.
    common::ComApartment com;
    const std::wstring widePath = Wide(path);
    const bool written = Encode(widePath, width, height, pixels, problem);
    // Encode has released the stream, so a failed file can go.
    if (!written) DeleteFileW(widePath.c_str());
    return written;
}

}  // namespace deskhost
