#include "meter/MeterSettings.h"

namespace meter {

void writeDefaults(MeterSettings& settings) {
    // Word 0 is the slot, written only by TSInit.
    settings.width = 60;
    settings.height = 60;
    settings.pollDelay = 300;
    settings.style = STYLE_GRAPH;
    settings.monitor = MONITOR_CPU;
    settings.backColor = 0x00000000;
    settings.meterColor = 0x00FF00FF;
    settings.labelColor = 0x00FFFFFF;
    settings.showLabel = 1;
    settings.fillGraph = 1;
}

}  // namespace meter
