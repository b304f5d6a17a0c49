/*
 * Numbers objects from a process-wide counter starting at 1 and deletes one when its last
 * reference is released.
 */
#include "engine/base/Ref.h"

#include "engine/base/Log.h"

namespace eng {

namespace {
std::uint64_t g_nextObjectId = 1;
}

Ref::Ref() : _objectId(g_nextObjectId++) {}

Ref::~Ref() = default;

void Ref::release() {
    ENG_ASSERT(_referenceCount > 0, "reference count is already zero");
    if (--_referenceCount == 0) delete this;
}

}  // namespace eng
