// Each group of figures adds its rows to the report.
#pragma once

#include "bench/Report.h"
#include "bench/Timing.h"
#include "tests/support/DibCanvas.h"

#include <string>

namespace bench {

void MeterDrawFigures(Report& report, const Effort& effort);
void SliderFigures(Report& report, const Effort& effort);
void WatcherFigures(Report& report, const Effort& effort);
void IdleFigures(Report& report, const Effort& effort);
void MemoryFigures(Report& report, const Effort& effort, const std::string& x86Directory);

// "same picture", or how many pixels of the two differ.
std::string SamePicture(const testsupport::DibCanvas& drawn, const testsupport::DibCanvas& reference);

}  // namespace bench
