#include "formkit/Controls.h"

#include "common/Barrier.h"
#include "common/WindowSelf.h"
#include "formkit/Canvas.h"

namespace formkit {

void WholeText::read(HWND window) {
    heap_.allocate(0);
    length_ = 0;
    whole_ = true;
    const int length = GetWindowTextLengthA(window);
    if (length <= 0) return;
    char* chars = room_;
    if (static_cast<std::size_t>(length) >= sizeof room_) {
        if (!heap_.allocate(static_cast<std::size_t>(length) + 1)) {
            whole_ = false;
            return;
        }
        chars = heap_.data();
    }
    const int copied = GetWindowTextA(window, chars, length + 1);
    // The length may overstate what is copied (double-byte text), never understate it.
    length_ = copied > 0 && copied <= length ? static_cast<std::size_t>(copied) : 0;
}

WholeText Control::text() const {
    WholeText text;
    text.read(window_);
    return text;
}

void Control::setText(const char* text) { SetWindowTextA(window_, text); }

int Control::clientWidth() const {
    RECT client{};
    GetClientRect(window_, &client);
    return client.right;
}

int Control::clientHeight() const {
    RECT client{};
    GetClientRect(window_, &client);
    return client.bottom;
}

void Control::repaint() {
    InvalidateRect(window_, nullptr, TRUE);
    UpdateWindow(window_);
}

void ComboBox::append(const char* entry) {
    SendMessageA(handle(), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry));
}

int ComboBox::count() const {
    const LRESULT n = SendMessageA(handle(), CB_GETCOUNT, 0, 0);
    return n == CB_ERR ? 0 : static_cast<int>(n);
}

WindowText ComboBox::item(int index) const {
    WindowText text;
    const LRESULT length = SendMessageA(handle(), CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
    // The list copies the whole entry, whatever room it is given: one longer
    // than the room is not read at all.
    if (length == CB_ERR || length < 0) return text;
    if (static_cast<size_t>(length) > text.capacity()) {
        text.markCut();
        return text;
    }
    const LRESULT copied = SendMessageA(handle(), CB_GETLBTEXT, static_cast<WPARAM>(index),
                                        reinterpret_cast<LPARAM>(text.data()));
    text.setLength(copied == CB_ERR || copied < 0 ? 0 : static_cast<size_t>(copied));
    return text;
}

int ComboBox::itemIndex() const {
    const LRESULT index = SendMessageA(handle(), CB_GETCURSEL, 0, 0);
    return index == CB_ERR ? -1 : static_cast<int>(index);
}

void ComboBox::setItemIndex(int index) {
    if (index < 0 || index >= count()) index = -1;
    SendMessageA(handle(), CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

void Edit::subclass() {
    common::WindowSelf<Edit>::Set(handle(), this);
    original_ = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(handle(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Edit::WindowProc)));
}

LRESULT CALLBACK Edit::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Edit* self = common::WindowSelf<Edit>::Of(window);
    if (self == nullptr) return DefWindowProcA(window, message, wParam, lParam);
    return self->filter(window, message, wParam, lParam);
}

LRESULT Edit::filter(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    const WNDPROC original = original_;
    if (message == WM_CHAR && onKeyPress) {
        char key = static_cast<char>(wParam);
        const bool keep = common::Guarded(false, [&] {
            onKeyPress(*this, key);
            return true;
        });
        if (!keep || key == 0) return 0;
        wParam = static_cast<unsigned char>(key);
    } else if (message == WM_NCDESTROY) {
        // The window outlives nothing of ours: hand it back to its class.
        SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original));
        common::WindowSelf<Edit>::Forget(window);
        attach(nullptr);
    }
    return CallWindowProcA(original, window, message, wParam, lParam);
}

const char PaintBox::kClassName[] = "FormkitPaintBox";

LRESULT CALLBACK PaintBox::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    PaintBox* self = common::WindowSelf<PaintBox>::At(window, message, lParam);
    switch (message) {
    case WM_PAINT:
        if (self) {
            self->paint(window);
            return 0;
        }
        break;
    case WM_PRINTCLIENT:
        if (self) self->paintOn(reinterpret_cast<HDC>(wParam));
        return 0;
    case WM_NCDESTROY:
        common::WindowSelf<PaintBox>::Forget(window);
        if (self) self->attach(nullptr);
        break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

void PaintBox::paint(HWND window) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    if (dc != nullptr) paintOn(dc);
    EndPaint(window, &ps);
}

void PaintBox::paintOn(HDC dc) {
    Canvas canvas(dc);
    canvas_ = &canvas;
    common::Guarded(0, [&] {
        if (onPaint) onPaint(*this);
        return 0;
    });
    canvas_ = nullptr;
}

}  // namespace formkit
