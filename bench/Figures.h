// Each group of figures adds its rows to the report; a plug-in that is not
// built, or a feature that has not landed, gets a row that says so.
#pragma once

#include "bench/Report.h"
#include "bench/Timing.h"

#include <string>

namespace bench {

void MeterDrawFigures(Report& report, const Effort& effort);
void SliderFigures(Report& report, const Effort& effort);
void WatcherFigures(Report& report, const Effort& effort);
void IdleFigures(Report& report, const Effort& effort);
void MemoryFigures(Report& report, const Effort& effort, const std::string& x86Directory);

// True when the 64-bit DLL is there to load.
bool PluginBuilt(const char* name);
Row NotBuilt(const std::string& figure, const char* plugin);

}  // namespace bench
