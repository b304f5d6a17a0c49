#pragma once

#include <string>
#include <vector>

// The root attributes a unit description may give beside the node's own ("name", "image",
// "template", ...): one table, read by Unit::setProperty and by the content checker.
const std::vector<std::string>& unitPropertyNames();
// The child elements a unit description may hold beside the generic ones.
const std::vector<std::string>& unitEntityNames();
