/*
 * Turns the build's device list into a checked set of identifiers when the singleton is created.
 */
#include "DebugIDs.h"

#include "engine/base/Log.h"

#include <algorithm>
#include <cctype>

#ifndef VORLANE_TEST_DEVICES
#define VORLANE_TEST_DEVICES ""
#endif

namespace {

bool isDeviceId(const std::string& id) {
    // The unsigned char parameter matters: isxdigit is undefined for negative values.
    return id.size() == 16 &&
           std::all_of(id.begin(), id.end(), [](unsigned char c) { return std::isxdigit(c); });
}

}  // namespace

void DebugIDs::onCreate() {
    setTestDevices(VORLANE_TEST_DEVICES);
}

void DebugIDs::setTestDevices(const std::string& list) {
    _testDevices.clear();
    std::string id;
    auto take = [&] {
        if (id.empty()) return;
        if (isDeviceId(id)) {
            _testDevices.insert(id);
        } else {
            eng::log("DebugIDs: [%s] is no device identifier (16 hexadecimal characters); left out",
                     id.c_str());
        }
        id.clear();
    };
    for (char c : list) {
        if (c == ';' || c == ',') {
            // Doubled separators give an empty entry, which take() skips. White space is dropped
            // even inside an entry.
            take();
        } else if (!std::isspace(static_cast<unsigned char>(c))) {
            id += c;
        }
    }
    // The last entry has no separator after it.
    take();
}
