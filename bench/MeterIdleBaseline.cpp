/*
 * Posts a redraw request for each graph on every timer tick, and paints a graph when the request
 * comes back through draw(). Each draw takes one CPU sample, stores it in that graph's ring and
 * draws the ring with the oldest sample on the left. The timer callback finds its object through a
 * single global pointer, so only one instance may live at a time, on a thread that dispatches
 * messages.
 */
#include "bench/MeterIdleBaseline.h"

namespace bench {

namespace {

MeterIdleBaseline* running = nullptr;  // the one whose timer is set

}  // namespace

MeterIdleBaseline::MeterIdleBaseline(int graphs, int32_t firstId, UINT pollMilliseconds, HDC dc,
                                     int width, int height)
    : graphs_(graphs), firstId_(firstId), dc_(dc), area_{0, 0, width, height},
      rings_(static_cast<size_t>(graphs) * width), points_(2 * static_cast<size_t>(width) + 2),
      back_(CreateSolidBrush(RGB(0, 0, 0))), pen_(CreatePen(PS_SOLID, 1, RGB(0, 255, 0))) {
    if (PdhOpenQueryA(nullptr, 0, query_.put()) == ERROR_SUCCESS)
        PdhAddCounterA(query_.get(), "\\Processor(_Total)\\% Processor Time", 0, &counter_);
    running = this;
    timer_.reset(SetTimer(nullptr, 0, pollMilliseconds, PollTimer));
}

MeterIdleBaseline::~MeterIdleBaseline() {
    timer_.reset();
    running = nullptr;
}

// One request per graph per poll, as Meterra's poll timer posts them.
void CALLBACK MeterIdleBaseline::PollTimer(HWND, UINT, UINT_PTR, DWORD) {
    // A timer message already queued can still be dispatched after the timer is killed, when no
    // instance is left.
    if (!running) return;
    for (int i = 0; i < running->graphs_; ++i) host::PostRedrawRequest(i, running->firstId_ + i);
}

bool MeterIdleBaseline::draw(int32_t id) {
    const int graph = id - firstId_;
    if (graph < 0 || graph >= graphs_) return false;
    PDH_FMT_COUNTERVALUE value{};
    if (query_) {
        PdhCollectQueryData(query_.get());
        PdhGetFormattedCounterValue(counter_, PDH_FMT_LONG, nullptr, &value);
    }
    MEMORYSTATUS memory{};
    memory.dwLength = sizeof memory;
    GlobalMemoryStatus(&memory);
    const int8_t sample = static_cast<int8_t>(value.longValue & 0xFF);

    const int width = area_.right;
    int8_t* ring = &rings_[static_cast<size_t>(graph) * width];
    // This slot holds the newest sample and the one after it the oldest. With width 4 and
    // position_ 5 the sample goes to slot 1, and columns 0 to 3 read slots 2, 3, 0 and 1.
    ring[position_ % width] = sample;
    const int baseline = area_.bottom - 1;
    int n = 0;
    points_[n++] = POINT{0, baseline - ring[position_ % width] * baseline / 100};
    for (int k = 0; k < width; ++k) {
        const int y = baseline - ring[(position_ + 1 + k) % width] * baseline / 100;
        points_[n++] = POINT{k, y};
        points_[n++] = POINT{k, baseline};
    }
    points_[n++] = POINT{width, baseline};
    FillRect(dc_, &area_, back_.get());
    {
        common::SelectGuard select(dc_, pen_.get());
        Polyline(dc_, points_.data(), n);
    }
    char label[8];
    wsprintfA(label, "%d%%", static_cast<int>(sample));
    SetBkMode(dc_, TRANSPARENT);
    SetTextColor(dc_, RGB(255, 255, 255));
    DrawTextA(dc_, label, -1, &area_, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
    // All rings share position_, so it moves on only after the last graph; requests must be
    // answered in the order PollTimer posts them.
    if (graph == graphs_ - 1) ++position_;
    ++draws_;
    return true;
}

}  // namespace bench
