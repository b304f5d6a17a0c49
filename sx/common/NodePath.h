#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace eng {
class Node;
}

namespace sx {

// Walks from root along a path of node names separated by "/": ".." is the parent, "." stays, any
// other segment is the child of that name. A path that starts with "/" starts at the node's scene
// (the running scene when the node is in none); so does every empty segment of such a path. Null
// as soon as a step finds nothing.
eng::Node* getNodeByPath(eng::Node* root, std::string_view path);

template <class T>
T* getNodeByPath(eng::Node* root, std::string_view path) {
    return dynamic_cast<T*>(getNodeByPath(root, path));
}

// Walks child by tag, for each tag in turn.
eng::Node* getNodeByTagsPath(eng::Node* root, const std::vector<int>& tags);

// Each name from the root down, each followed by "/": a scene holding "menu" holding "play" gives
// "/menu/play/", which getNodeByPath finds again from any node of that scene.
std::string getNodeFullPath(const eng::Node* node);

}  // namespace sx
