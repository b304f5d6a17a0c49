#pragma once

#include <string>
#include <string_view>

// Strict readings of the value kinds (Schema.h), for checking: each reads the whole text, never
// throws, and refuses NaN and infinities. The lenient readers the nodes use are in
// sx/common/Conversions.h.
namespace sx::schema::value {

std::string trimmed(std::string_view text);
// Optional spaces and sign, digits, optional spaces; within the range of long long.
bool readInt(std::string_view text, long long& out);
// A finite decimal number, or a range "low..high" of two (out: its bounds; low == high for one).
bool readFloatOrRange(std::string_view text, double& low, double& high);
// yes, no, true, false, each also capitalised: what strToBool reads as meant.
bool isBool(std::string_view text);
// "XxY" of numbers (or ranges), behind optional anchor prefixes, with optional "add:" offsets.
bool isPoint(std::string_view text);
// Point "," size.
bool isRect(std::string_view text);
// Empty, "RRGGBB" or "RRGGBBAA".
bool isColour(std::string_view text);
// Whether the text names a number no reading can mean: "nan" or "inf" in any case, or a number
// beyond the range of a float.
bool namesNonFinite(std::string_view text);

}  // namespace sx::schema::value
