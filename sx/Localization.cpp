/*
 * Each function asks the shared Language object at the time of the call; no answer is kept here.
 */
#include "sx/Localization.h"

#include "sx/Language.h"

namespace sx {

std::string languageString(const std::string& id) {
    return Language::shared().string(id);
}

bool languageUsesSystemFontsOnly() {
    return Language::shared().useOnlySystemFont();
}

std::string languageSystemFont() {
    return Language::shared().getUsingSystemFontDefault();
}

}  // namespace sx
