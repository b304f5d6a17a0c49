#pragma once

#include "sx/Singlton.h"

#include <set>
#include <string>

// Developer test devices. The identifiers come from the build setting VORLANE_TEST_DEVICES (16
// hexadecimal characters each, separated by ";" or ","; empty in every build the README makes);
// nothing registers the running device by itself. The platform side sets the device identifier.
class DebugIDs : public sx::Singlton<DebugIDs> {
public:
    void onCreate() override;

    void setDeviceId(const std::string& id) { _deviceId = id; }
    const std::string& getDeviceId() const { return _deviceId; }
    // Replaces the list; entries that are not 16 hexadecimal characters are logged and left out.
    void setTestDevices(const std::string& list);
    const std::set<std::string>& getTestDevices() const { return _testDevices; }
    bool isTestDevice() const { return !_deviceId.empty() && _testDevices.count(_deviceId) != 0; }

    void setTestModeActive(bool active) { _testMode = active; }
    bool isTestModeActive() const { return _testMode; }

private:
    friend class sx::Singlton<DebugIDs>;
    DebugIDs() = default;

    std::string _deviceId;
    std::set<std::string> _testDevices;
    bool _testMode = false;
};
