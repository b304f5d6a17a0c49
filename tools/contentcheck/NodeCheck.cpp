// Node descriptions in the loader's format, and event elements.
#include <filesystem>
#include <map>
#include <string_view>

#include "game/HeadlessField.h"
#include "sx/NodeExt.h"
#include "sx/ObjectFactory.h"
#include "sx/common/Split.h"
#include "sx/loadxml/xmlLoader.h"
#include "sx/loadxml/xmlProperties.h"
#include "tools/contentcheck/ContentCheck.h"

namespace contentcheck {

namespace {

namespace fs = std::filesystem;

// Event types of the game's data format; the factory may not have them all booked in this tool.
const char* const kEventTypes[] = {
    "action",        "runaction",  "stopaction", "stopallaction",           "runevent",   "setproperty",
    "playsound",     "createnode", "createunit", "createunit_reverseroute", "areadamage", "createeffect",
    "destroytarget", "ratetowers", "heromove",   "herotestsrive",
};

bool isEventType(const std::string& type) {
    for (const char* known : kEventTypes)
        if (type == known) return true;
    return sx::Factory::shared().isBooked(type);
}

bool isHeadAttribute(const std::string& name) {
    return name == "type" || name == "template" || name == "macroses" || name == "name" || name == "path";
}

// Values the loader expands from macros are known only when the game runs.
bool hasMacro(const std::string& value) {
    return value.find("##") != std::string::npos;
}

// A node of each type, to ask whether its class takes a property name of its own.
sx::NodeExt* sampleOf(const std::string& type) {
    static std::map<std::string, sx::IntrusivePtr<eng::Ref>> samples;
    auto it = samples.find(type);
    if (it == samples.end()) {
        sx::IntrusivePtr<eng::Ref> sample;
        if (sx::Factory::shared().isBooked(type)) sample = sx::Factory::shared().build(type);
        it = samples.emplace(type, sample).first;
    }
    return dynamic_cast<sx::NodeExt*>(it->second.ptr());
}

bool typeKnown(const std::string& type) {
    return !type.empty() && sx::Factory::shared().isBooked(type);
}

// The type a template file gives, through its own templates.
std::string templateType(Checker& checker, const std::string& path, int depth = 0) {
    if (depth > 8 || hasMacro(path)) return "";
    const XmlFile* description = checker.parsed(path);
    if (!description) return "";
    const pugi::xml_node root = description->root();
    if (const char* type = root.attribute("type").as_string(); *type) return type;
    return templateType(checker, root.attribute("template").as_string(), depth + 1);
}

// Event list names of an element and of the templates it applies; false when one of them is
// known only when the game runs (a macro).
bool collectLists(const Checker& checker, std::set<std::string>& lists, const pugi::xml_node& element,
                  int depth = 0) {
    bool known = true;
    for (const pugi::xml_node& list : element.child("events").children()) {
        const std::string name = list.attribute("name").as_string();
        known = known && !hasMacro(name);
        lists.insert(name);
    }
    const std::string path = element.attribute("template").as_string();
    if (path.empty() || depth > 8 || hasMacro(path)) return known;
    if (const XmlFile* description = checker.parsed(path))
        known = collectLists(checker, lists, description->root(), depth + 1) && known;
    return known;
}

constexpr std::string_view kRunEventCallback = "runevent:";

// Whether a node of the type answers the callback "runevent:" itself (a layer does); the loader
// asks the nodes being loaded from the innermost out, so the nearest one that answers owns it.
bool answersRunEvent(const std::string& type) {
    sx::NodeExt* sample = typeKnown(type) ? sampleOf(type) : nullptr;
    return sample && sample->get_callback_by_description(std::string(kRunEventCallback) + "probe");
}

// The event lists of the node that a "runevent:" callback runs on, when they are known.
struct CallbackOwner {
    std::set<std::string> lists;
    bool known = false;
};

CallbackOwner ownerFor(const Checker& checker, const pugi::xml_node& element, const std::string& type,
                       bool isRoot, const CallbackOwner& outer) {
    // A root of no known type is the node the game's code loads the file into; one with event
    // lists is taken to be their owner.
    const bool owns = answersRunEvent(type) || (isRoot && !typeKnown(type) && element.child("events"));
    if (!owns) return outer;
    CallbackOwner owner;
    owner.known = collectLists(checker, owner.lists, element);
    return owner;
}

void checkCallback(Checker& checker, const XmlFile& file, const std::string& name,
                   const pugi::xml_node& element, const CallbackOwner& owner) {
    const std::string callback = element.attribute("callback").as_string();
    if (!callback.starts_with(kRunEventCallback) || hasMacro(callback) || !owner.known) return;
    const std::string list = callback.substr(kRunEventCallback.size());
    if (!owner.lists.count(list))
        checker.report(name, file.lineOf(element), "callback names undefined event list [" + list + "]");
}

// The node element a target path names from the element holding the events; empty when the path
// leads out of what the description shows (its root's parent, the scene, a name a template gives).
pugi::xml_node findTarget(pugi::xml_node from, const std::string& path) {
    if (path.empty() || path.front() == '/' || hasMacro(path)) return {};
    std::vector<std::string> steps;
    sx::split(steps, path, '/');
    for (const std::string& step : steps) {
        if (step == ".") continue;
        if (step == "..") {
            from = from.parent().parent();
            if (from.type() != pugi::node_element) return {};
            continue;
        }
        pugi::xml_node next;
        for (const pugi::xml_node& group : from.children()) {
            const std::string tag = group.name();
            if (tag != "children" && tag != "children_nonscissor" && tag != "items") continue;
            for (const pugi::xml_node& child : group.children())
                if (!next && child.attribute("name").as_string() == step && !child.attribute("path"))
                    next = child;
        }
        if (!next) return {};
        from = next;
    }
    return from;
}

// A "runevent" with a target runs the target's list: the target must have it, and lists at all.
void checkTargetedRunEvent(Checker& checker, const XmlFile& file, const std::string& name,
                           const pugi::xml_node& owner, const pugi::xml_node& event) {
    const std::string path = event.attribute("target").as_string();
    const pugi::xml_node target = findTarget(owner, path);
    if (!target || event.attribute("targettags")) return;
    std::string type = target.attribute("type").as_string();
    if (type.empty()) type = templateType(checker, target.attribute("template").as_string());
    const int line = file.lineOf(event);
    if (typeKnown(type) && !sampleOf(type)) {
        checker.report(
            name, line,
            "runevent target [" + path + "] is a node of type [" + type + "], which has no event lists");
        return;
    }
    std::set<std::string> lists;
    const std::string list = event.attribute("event").as_string();
    if (collectLists(checker, lists, target) && !hasMacro(list) && !lists.count(list))
        checker.report(name, line, "runevent names undefined event list [" + list + "] of [" + path + "]");
}

bool isPictureProperty(const std::string& name) {
    return name == "image" || name == "imageN" || name == "imageS" || name == "imageD" ||
           name == "progressimage";
}

void checkAttributes(Checker& checker, const XmlFile& file, const std::string& name,
                     const pugi::xml_node& element, const std::string& type) {
    for (const pugi::xml_attribute& attr : element.attributes()) {
        const std::string property = attr.name();
        const std::string value = attr.value();
        const int line = file.lineOf(element);
        if (property == "template" && !hasMacro(value) && !checker.fileExists(value))
            checker.report(name, line, "missing template [" + value + "]");
        if (isHeadAttribute(property)) continue;
        if (property == "text" && !hasMacro(value)) checker.noteText(value, name, line);
        if (!hasMacro(value) && isPictureProperty(property) && value.find("::") == std::string::npos &&
            !value.empty() && !checker.pictureExists(value))
            checker.report(name, line, "missing picture [" + value + "]");
        if (property == "font" && fs::path(value).has_extension() && !hasMacro(value) &&
            !checker.fileExists(value))
            checker.report(name, line, "missing font [" + value + "]");
        if (sx::xmlLoader::strToPropertyType(property) != 0 || !typeKnown(type)) continue;
        sx::NodeExt* sample = sampleOf(type);
        if (sample && sample->setProperty(property, value)) continue;
        checker.report(name, line, "unknown property [" + property + "] for a node of type [" + type + "]");
    }
}

}  // namespace

bool looksLikeNodeDescription(const pugi::xml_node& root) {
    if (root.attribute("type") || root.attribute("template")) return true;
    for (const char* child : {"children", "items", "children_nonscissor", "actions", "events", "macroses"})
        if (root.child(child)) return true;
    return false;
}

namespace {

void checkElement(Checker& checker, const XmlFile& file, const std::string& name,
                  const pugi::xml_node& element, const std::string& givenType, const CallbackOwner& outer,
                  bool isRoot) {
    std::string type = element.attribute("type").as_string();
    if (type.empty()) type = templateType(checker, element.attribute("template").as_string());
    if (type.empty()) type = givenType;
    if (hasMacro(type)) type.clear();
    checkAttributes(checker, file, name, element, type);
    const CallbackOwner owner = ownerFor(checker, element, type, isRoot, outer);
    checkCallback(checker, file, name, element, owner);

    for (const pugi::xml_node& child : element.children()) {
        if (child.type() != pugi::node_element) continue;
        const std::string tag = child.name();
        if (tag == "children" || tag == "children_nonscissor") {
            for (const pugi::xml_node& node : child.children()) {
                if (node.type() != pugi::node_element) continue;
                if (std::string(node.name()) != "node") {
                    checker.report(
                        name, file.lineOf(node),
                        "element [" + std::string(node.name()) + "] is not read: children are \"node\"");
                    continue;
                }
                checkElement(checker, file, name, node, "", owner, false);
            }
        } else if (tag == "items") {
            for (const pugi::xml_node& item : child.children())
                if (item.type() == pugi::node_element)
                    checkElement(checker, file, name, item, "menuitem", owner, false);
        } else if (tag == "actions") {
            for (const pugi::xml_node& action : child.children()) {
                if (action.type() != pugi::node_element) continue;
                const std::string text = action.attribute("value").as_string();
                if (!hasMacro(text) && !sx::xmlLoader::load_action(text))
                    checker.report(name, file.lineOf(action), "action [" + text + "] builds no action");
            }
        } else if (tag == "events") {
            std::set<std::string> lists;
            const bool known = collectLists(checker, lists, element);
            for (const pugi::xml_node& list : child.children())
                for (const pugi::xml_node& event : list.children()) {
                    if (event.type() != pugi::node_element) continue;
                    checkEvent(checker, file, name, event, known ? &lists : nullptr, false);
                    if (std::string(event.name()) == "runevent")
                        checkTargetedRunEvent(checker, file, name, element, event);
                }
        }
    }
}

}  // namespace

void checkNodeElement(Checker& checker, const XmlFile& file, const std::string& name,
                      const pugi::xml_node& element, const std::string& givenType) {
    checkElement(checker, file, name, element, givenType, CallbackOwner{}, true);
}

void checkNodeDescription(Checker& checker, const XmlFile& file, const std::string& name,
                          const std::string& type) {
    checkNodeElement(checker, file, name, file.root(), type);
}

void checkEvent(Checker& checker, const XmlFile& file, const std::string& name, const pugi::xml_node& event,
                const std::set<std::string>* lists, bool ownerIsField) {
    const std::string type = event.name();
    const int line = file.lineOf(event);
    if (!isEventType(type)) {
        checker.report(name, line, "unknown event type [" + type + "]");
        return;
    }
    const bool targeted = event.attribute("target") || event.attribute("targettags");
    if (type == "setproperty") {
        const std::string property = event.attribute("property").as_string();
        static const sx::IntrusivePtr<HeadlessField> field = HeadlessField::create();
        const bool known = sx::xmlLoader::strToPropertyType(property) != 0 ||
                           (ownerIsField && !targeted && field->setProperty(property, "0"));
        if (!known && !targeted) checker.report(name, line, "unknown property [" + property + "]");
    } else if (type == "runevent" && !targeted && lists) {
        const std::string list = event.attribute("event").as_string();
        if (!lists->count(list))
            checker.report(name, line, "runevent names undefined event list [" + list + "]");
    } else if (type == "createnode") {
        if (const pugi::xml_node node = event.child("node")) checkNodeElement(checker, file, name, node, "");
        if (const pugi::xml_node path = event.child("path")) {
            const std::string target = path.attribute("file").as_string();
            if (!checker.fileExists(target))
                checker.report(name, file.lineOf(path), "missing file [" + target + "]");
        }
    } else if (type == "playsound") {
        const std::string sound = event.attribute("sound").as_string();
        if (!hasMacro(sound) && fs::path(sound).has_extension() && !checker.fileExists(sound))
            checker.report(name, line, "missing sound [" + sound + "]");
    }
}

}  // namespace contentcheck
