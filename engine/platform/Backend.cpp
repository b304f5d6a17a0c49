#include "engine/platform/Backend.h"

#include <algorithm>
#include <cctype>

#include "engine/base/Log.h"

namespace eng {

void Backend::showMessageBox(const std::string& title, const std::string& text) {
    log("MessageBox [%s]: %s", title.c_str(), text.c_str());
}

bool Backend::isWebUrl(const std::string& url) {
    std::string lower = url.substr(0, 8);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    size_t rest = lower.rfind("http://", 0) == 0 ? 7 : lower.rfind("https://", 0) == 0 ? 8 : 0;
    // A scheme alone, or one followed by a path only, names no site.
    if (rest == 0 || url.size() <= rest || url[rest] == '/') return false;
    // Control characters and spaces could smuggle arguments into whatever opens the address.
    return std::none_of(url.begin(), url.end(), [](unsigned char c) { return c <= ' ' || c == 0x7f; });
}

bool Backend::openUrl(const std::string& url) {
    if (!isWebUrl(url)) {
        log("openUrl: refused [%s]: only http and https addresses are opened", url.c_str());
        return false;
    }
    log("openUrl [%s] (no browser in this backend)", url.c_str());
    return true;
}

}  // namespace eng
