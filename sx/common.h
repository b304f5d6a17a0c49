#pragma once

// The framework's common vocabulary.
#include "sx/IntrusivePtr.h"
#include "sx/Observer.h"
#include "sx/ParamCollection.h"
#include "sx/Singlton.h"
#include "sx/common/Animation.h"
#include "sx/common/Conversions.h"
#include "sx/common/Geometry.h"
#include "sx/common/Json.h"
#include "sx/common/Log.h"
#include "sx/common/NodePath.h"
#include "sx/common/Random.h"
#include "sx/common/Split.h"
#include "sx/common/Strech.h"
#include "sx/common/macros.h"
