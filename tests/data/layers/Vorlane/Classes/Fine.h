#include "sx/Text.h"
#include "engine/scene/Node.h"
