/*
 * Reads the default Y offset and scale for new tracks from the global settings.
 */
#include "wxcomponents/oscilloscope/tracks.h"

#include "rizazureva/foundation/globalsetting.h"

namespace kvo {

double defaultTrackYOffset() { return GlobalSetting::get()->getOscilloscopeYOffset(); }
double defaultTrackYScale() { return GlobalSetting::get()->getOscilloscopeYScale(); }

}  // namespace kvo
