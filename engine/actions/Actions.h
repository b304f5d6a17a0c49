#pragma once

// Every action of the engine.
#include "engine/actions/Action.h"
#include "engine/actions/ActionAppearance.h"
#include "engine/actions/ActionComposite.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionManager.h"
#include "engine/actions/ActionMove.h"
#include "engine/actions/ActionTransform.h"
#include "engine/actions/ActionTween.h"
