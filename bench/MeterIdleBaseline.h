// The least a program can do for the traffic of N Meterra CPU graphs: the
// same redraw requests through the host's window at the same poll, each
// answered with the same picture drawn at the GDI floor and the same sample
// calls (a PDH query and the memory status per draw).
#pragma once

#include "common/Raii.h"
#include "host/HostContract.h"

#include <windows.h>
#include <pdh.h>

#include <cstdint>
#include <vector>

namespace bench {

class MeterIdleBaseline {
public:
    // Graphs of width x height on the DC; requests name ids firstId, firstId + 1, ...
    MeterIdleBaseline(int graphs, int32_t firstId, UINT pollMilliseconds, HDC dc, int width, int height);
    ~MeterIdleBaseline();
    MeterIdleBaseline(const MeterIdleBaseline&) = delete;
    MeterIdleBaseline& operator=(const MeterIdleBaseline&) = delete;

    // The host's answer to one redraw request; false for an id not ours.
    bool draw(int32_t id);
    long draws() const { return draws_; }

private:
    static void CALLBACK PollTimer(HWND, UINT, UINT_PTR, DWORD);
    int graphs_;
    int32_t firstId_;
    HDC dc_;
    RECT area_;
    std::vector<int8_t> rings_;  // graphs x width samples
    std::vector<POINT> points_;
    int position_ = 0;
    long draws_ = 0;
    common::UniqueBrush back_;
    common::UniquePen pen_;
    struct ClosePdhQuery {
        void operator()(PDH_HQUERY query) const { PdhCloseQuery(query); }
    };
    common::UniqueAny<PDH_HQUERY, ClosePdhQuery> query_;
    PDH_HCOUNTER counter_ = nullptr;  // lives and dies with the query
    common::UniqueThreadTimer timer_;
};

}  // namespace bench
