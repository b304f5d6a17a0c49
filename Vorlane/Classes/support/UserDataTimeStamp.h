#pragma once

#include "engine/base/Clock.h"

#include <optional>
#include <string>
#include <string_view>

// The wall-clock stamps kept in the player data (the fuel timer, elapsed time between launches).
//
// Older saves hold "%d-%d-%d-%d": second, minute, hour and day of the year in local time, with no
// year, so a difference across New Year came out negative. A stamp now appends the absolute time
// (seconds since the epoch) as a fifth field, "s-m-h-yday-epoch": a reader of the old form still
// finds its four fields, and differences are taken from the absolute time when it is there. An old
// stamp up to a day later in the year than now is the clock set back (0); one further ahead is
// taken to be from the year before.

std::string timeStampNow(const eng::Clock& clock);

// Seconds from the stamp to now, 0 when the stamp lies in the future (the clock was set back);
// nothing when the text is no stamp.
std::optional<long long> secondsSinceTimeStamp(std::string_view stamp, const eng::Clock& clock);
