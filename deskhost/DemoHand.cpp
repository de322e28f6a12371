// The demo's hand: runs beside a headless deskhost in the same Wine desktop
// and does what a newcomer would do before the picture is taken, so the
// first desk explains itself. It drags each slider's thumb with real mouse
// input (the headless demo has no sound device, so TSInit leaves every thumb
// at the start of its track) and makes the memory meters' history move by
// committing and releasing memory in steps (under Wine the processor counter
// reads a near-constant value, so the CPU graph stays flat whatever load the
// machine carries). Every action is one line on stdout.
//
// usage: demo-hand [SECONDS_TO_WAIT_FOR_THE_DESK]
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr char kObjectClass[] = "DeskhostObject";

struct Slider {
    HWND window;
    std::string label;
    RECT rect;
};

BOOL CALLBACK CollectSlider(HWND window, LPARAM context) {
    char className[64] = {}, title[64] = {};
    GetClassNameA(window, className, sizeof className);
    GetWindowTextA(window, title, sizeof title);
    if (std::string(className) == kObjectClass && std::string(title).rfind("Sliderra", 0) == 0) {
        Slider slider{window, title, {}};
        GetWindowRect(window, &slider.rect);
        reinterpret_cast<std::vector<Slider>*>(context)->push_back(slider);
    }
    return TRUE;
}

// The desk's windows appear one by one: the sliders found are taken once
// their number has held for half a second.
std::vector<Slider> FindSliders(DWORD waitMs) {
    std::vector<Slider> sliders;
    size_t seen = 0;
    DWORD steadySince = GetTickCount();
    const DWORD start = GetTickCount();
    while (GetTickCount() - start < waitMs) {
        sliders.clear();
        EnumWindows(CollectSlider, reinterpret_cast<LPARAM>(&sliders));
        if (sliders.size() != seen) {
            seen = sliders.size();
            steadySince = GetTickCount();
        } else if (seen > 0 && GetTickCount() - steadySince >= 500) {
            break;
        }
        Sleep(100);
    }
    return sliders;
}

void Button(DWORD flags) {
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = flags;
    SendInput(1, &input, sizeof input);
}

// Press near the start of the track, move in steps as a hand would, release
// at about two thirds: each movement reaches the slider's mouse hook as one
// WM_MOUSEMOVE (absolute moves; relative SendInput moves are accelerated).
void Drag(const Slider& slider) {
    const RECT& r = slider.rect;
    const bool vertical = (r.bottom - r.top) > (r.right - r.left);
    const POINT from = vertical ? POINT{(r.left + r.right) / 2, r.bottom - 4}
                                : POINT{r.left + 4, (r.top + r.bottom) / 2};
    const POINT to = vertical ? POINT{from.x, r.bottom - (r.bottom - r.top) * 2 / 3}
                              : POINT{r.left + (r.right - r.left) * 2 / 3, from.y};
    SetCursorPos(from.x, from.y);
    Sleep(50);
    Button(MOUSEEVENTF_LEFTDOWN);
    Sleep(50);
    constexpr int kSteps = 12;
    for (int step = 1; step <= kSteps; ++step) {
        SetCursorPos(from.x + (to.x - from.x) * step / kSteps, from.y + (to.y - from.y) * step / kSteps);
        Sleep(30);
    }
    Button(MOUSEEVENTF_LEFTUP);
    Sleep(50);
    std::printf("dragged %s's thumb with the mouse from (%ld, %ld) to (%ld, %ld) on the screen\n",
                slider.label.c_str(), from.x, from.y, to.x, to.y);
}

// Commits and brings in memory in steps up to an eighth of the physical
// memory (never more than half of what is free), holds it, then releases it
// in steps: the memory load rises and falls by up to 12 points.
void BreatheMemory() {
    MEMORYSTATUSEX status{};
    status.dwLength = sizeof status;
    GlobalMemoryStatusEx(&status);
    const unsigned long long ceiling = status.ullTotalPhys / 8 < status.ullAvailPhys / 2
                                           ? status.ullTotalPhys / 8
                                           : status.ullAvailPhys / 2;
    constexpr int kSteps = 4;
    const SIZE_T step = static_cast<SIZE_T>(ceiling / kSteps) & ~static_cast<SIZE_T>(0xFFFF);
    if (step == 0) return;
    const DWORD before = status.dwMemoryLoad;
    const DWORD start = GetTickCount();
    std::vector<void*> blocks;
    DWORD peak = before;
    std::printf("committing memory in %d steps of %llu MB, holding it, releasing it in steps\n", kSteps,
                static_cast<unsigned long long>(step) / (1024ull * 1024));
    std::fflush(stdout);
    for (int i = 0; i < kSteps; ++i) {
        void* block = VirtualAlloc(nullptr, step, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
        if (!block) break;
        // Locking brings the pages in at once, far faster than touching each.
        if (!VirtualLock(block, step))
            for (SIZE_T offset = 0; offset < step; offset += 4096) static_cast<char*>(block)[offset] = 1;
        blocks.push_back(block);
        GlobalMemoryStatusEx(&status);
        if (status.dwMemoryLoad > peak) peak = status.dwMemoryLoad;
        Sleep(150);
    }
    const DWORD ramp = GetTickCount() - start;
    Sleep(800);
    while (!blocks.empty()) {
        VirtualUnlock(blocks.back(), step);
        VirtualFree(blocks.back(), 0, MEM_RELEASE);
        blocks.pop_back();
        Sleep(150);
    }
    GlobalMemoryStatusEx(&status);
    std::printf("released it: the memory load went %lu%% -> %lu%% -> %lu%% in %lu ms (%lu ms to rise)\n",
                before, peak, status.dwMemoryLoad, GetTickCount() - start, ramp);
}

}  // namespace

int main(int argc, char** argv) {
    try {
        const DWORD waitMs = argc > 1 ? static_cast<DWORD>(std::atof(argv[1]) * 1000) : 5000;
        // The memory goes first: it takes seconds, and its rise and fall
        // must both be in the graph when the picture is taken.
        const std::vector<Slider> sliders = FindSliders(waitMs);
        BreatheMemory();
        if (sliders.empty()) std::printf("found no slider on the desk to drag\n");
        for (const Slider& slider : sliders) Drag(slider);
        std::fflush(stdout);
        return 0;
    } catch (...) {
        return 1;
    }
}
