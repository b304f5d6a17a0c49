#include "sx/Localization.h"

namespace sx {

std::string languageString(const std::string& id) {
    return id;
}

bool languageUsesSystemFontsOnly() {
    return false;
}

}  // namespace sx
