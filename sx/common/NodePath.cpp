/*
 * Finds nodes by walking down the tree by name or tag, and builds a node's path by climbing its
 * parents. The searches hold one current node and end as soon as it becomes null.
 */
#include "sx/common/NodePath.h"

#include "engine/director/Director.h"
#include "engine/scene/Scene.h"

namespace sx {

namespace {

eng::Node* sceneOf(eng::Node* node) {
    if (eng::Scene* scene = node->getScene()) return scene;
    return eng::Director::getInstance()->getRunningScene();
}

}  // namespace

eng::Node* getNodeByPath(eng::Node* root, std::string_view path) {
    // In "/menu/play" the first segment is empty and jumps to the scene. Without the leading "/",
    // an empty segment, as in "a//b", looks for a child with an empty name.
    const bool fromScene = !path.empty() && path.front() == '/';
    eng::Node* node = root;
    std::string name;
    size_t start = 0;
    // The same segments as split(): a trailing "/" ends the path.
    while (node && start < path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        const std::string_view segment = path.substr(start, end - start);
        start = end + 1;
        if (segment == "..") {
            node = node->getParent();
        } else if (segment == ".") {
        } else if (segment.empty() && fromScene) {
            node = sceneOf(node);
        } else {
            name.assign(segment);
            node = node->getChildByName(name);
        }
    }
    return node;
}

eng::Node* getNodeByTagsPath(eng::Node* root, const std::vector<int>& tags) {
    eng::Node* node = root;
    for (size_t i = 0; node && i < tags.size(); ++i) node = node->getChildByTag(tags[i]);
    return node;
}

std::string getNodeFullPath(const eng::Node* node) {
    std::string path;
    // Parents go in front, so the root ends up first. The path starts with "/" only when the
    // root's name is empty.
    for (; node; node = node->getParent()) path = node->getName() + "/" + path;
    return path;
}

}  // namespace sx
