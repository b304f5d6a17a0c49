#include "engine/base/Log.h"
// #include "sx/Text.h" in a comment is no include
#include "../../sx/Text.h"
