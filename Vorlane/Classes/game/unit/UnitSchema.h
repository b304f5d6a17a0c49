#pragma once

namespace sx::schema {
class Type;
}

// The unit description format ("unit" and its elements "unit/..."), declared in
// UnitProperties.cpp beside the property table Unit::setProperty reads; the effect record, the
// mover and the machine read their elements through the same declaration.
const sx::schema::Type& unitDescriptionType();
