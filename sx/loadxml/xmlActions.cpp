// The loader's entry to action text: the grammar and the builder are sx/Actions.
#include "sx/Actions/ActionBuilder.h"
#include "sx/loadxml/xmlLoader.h"

namespace sx::xmlLoader {

IntrusivePtr<eng::Action> load_action(const std::string& text) {
    return buildAction(text);
}

}  // namespace sx::xmlLoader
