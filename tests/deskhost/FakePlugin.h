// A plug-in that records every call the host makes, for the host's tests.
// Built three times: FakeDrawn (kind 2), FakeTile (kind 1, with TSCommand)
// and FakeOdd (declares kind 7, which no host may take).
#pragma once

#include <windows.h>

#include <cstdint>

namespace deskhosttest::fake {

// The block of FakeDrawn: what it writes and what it draws from.
struct DrawnBlock {
    uint32_t stamp;   // written by TSInit: kStampBase + id
    uint32_t draws;   // counted by TSDrawMsg
    uint32_t colour;  // TSDrawMsg fills the object with it
    uint16_t width, height;
};
static_assert(sizeof(DrawnBlock) == 16, "FakeDrawn declares 16 bytes");

struct TileBlock {
    uint32_t stamp;
    uint32_t spare;
};
static_assert(sizeof(TileBlock) == 8, "FakeTile declares 8 bytes");

constexpr uint32_t kStampBase = 0x5EA10000;
constexpr uint32_t kDefaultColour = 0x0000FF00;     // green, from TSDefault
constexpr uint32_t kConfiguredColour = 0x000000FF;  // red, written by TSConfig
constexpr uint16_t kDefaultWidth = 40, kDefaultHeight = 30;
constexpr uint16_t kConfiguredWidth = 50, kConfiguredHeight = 35;

struct Call {
    char entry[20];
    int32_t id;  // -1 for calls without a HostObject
    int32_t tag;
    const void* block;
    uint32_t window;
    uint32_t dc;
    int32_t initialised;  // TSInit came earlier for this id (and no TSUninit since)
    int32_t blockIntact;  // the block holds what the plug-in left at its last call
    uint8_t blockOnEntry[16];
    uint32_t ownerGrandparent;   // TSConfig: GetParent(GetParent(owner))
    int32_t grandparentEnabled;  // TSConfig: that window was enabled when the call came
};

}  // namespace deskhosttest::fake

// Extra exports a host never looks at.
using FakeCallCountFn = int32_t(WINAPI*)();
using FakeCallAtFn = const deskhosttest::fake::Call*(WINAPI*)(int32_t index);
using FakeResetFn = void(WINAPI*)();
using FakeSetInitResultFn = void(WINAPI*)(int32_t result);
using FakeSetWaitLimitFn = void(WINAPI*)(uint32_t milliseconds);
