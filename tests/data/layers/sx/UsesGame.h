#include "engine/scene/Node.h"
#include "sx/Text.h"

#include "Vorlane/Classes/scenes/MainGS.h"
