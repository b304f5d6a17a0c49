#pragma once

#include "engine/scene/Node.h"
#include "sx/Text.h"
