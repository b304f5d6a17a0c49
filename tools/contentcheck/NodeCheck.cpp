// Node descriptions in the loader's format, and event elements.
#include <filesystem>
#include <map>
#include <string_view>

#include "game/HeadlessField.h"
#include "sx/NodeExt.h"
#include "sx/ObjectFactory.h"
#include "sx/common/Split.h"
#include "sx/common/macros.h"
#include "sx/loadxml/xmlLoader.h"
#include "sx/loadxml/xmlProperties.h"
#include "sx/schema/NodeSchema.h"
#include "tools/contentcheck/ContentCheck.h"

namespace contentcheck {

namespace {

namespace fs = std::filesystem;

// Event types are those declared with the base "event", beside their classes.
bool isEventType(const std::string& type) {
    const sx::schema::Type* declared = sx::schema::find(type);
    return declared && declared->derivesFrom("event");
}

// What the loader reads itself, and the node's name: none of the content rules apply to them.
bool isHeadAttribute(const std::string& name) {
    return name == "name" || sx::schema::consumedByLoader(name);
}

// Values the loader expands from macros are known only when the game runs.
bool hasMacro(const std::string& value) {
    return value.find("##") != std::string::npos;
}

// An object of each type, to ask which node types its class is of and whether it takes a property
// name of its own.
const sx::IntrusivePtr<eng::Ref>& sampleObjectOf(const std::string& type) {
    static std::map<std::string, sx::IntrusivePtr<eng::Ref>> samples;
    auto it = samples.find(type);
    if (it == samples.end()) {
        sx::IntrusivePtr<eng::Ref> sample;
        if (sx::Factory::shared().isBooked(type)) sample = sx::Factory::shared().build(type);
        it = samples.emplace(type, sample).first;
    }
    return it->second;
}

sx::NodeExt* sampleOf(const std::string& type) {
    return dynamic_cast<sx::NodeExt*>(sampleObjectOf(type).ptr());
}

// The macros a description defines ("macroses" of the element and of those around it), to read a
// value as the game will. A value naming a macro defined elsewhere (by the game's code) stays as
// written and is not checked.
class Macros {
public:
    Macros() = default;
    Macros(const Macros& outer, const pugi::xml_node& element) : _defined(outer._defined) {
        for (const pugi::xml_node& m : element.child("macroses").children())
            if (m.type() == pugi::node_element)
                _defined[m.attribute("name").as_string()] = m.attribute("value").as_string();
    }
    // As written when it names a macro the description does not define.
    std::string expand(const std::string& value) const {
        if (!hasMacro(value) || _defined.empty()) return value;
        for (size_t open = value.find("##"); open != std::string::npos;) {
            const size_t close = value.find("##", open + 2);
            if (close == std::string::npos) break;
            if (!_defined.count(value.substr(open + 2, close - open - 2))) return value;
            open = value.find("##", close + 2);
        }
        std::vector<std::pair<std::string, std::string>> scope(_defined.begin(), _defined.end());
        const sx::macros::Temporal defined(std::move(scope));
        return sx::macros::parse(value);
    }

private:
    std::map<std::string, std::string> _defined;
};

bool typeKnown(const std::string& type) {
    return !type.empty() && sx::Factory::shared().isBooked(type);
}

// The type a template file gives, through its own templates, as the loader follows them.
std::string templateType(Checker& checker, const std::string& path) {
    if (path.empty() || hasMacro(path)) return "";
    for (const std::string& file : sx::xmlLoader::templateChain(path).files) {
        const XmlFile* description = checker.parsed(file);
        if (!description) return "";
        if (const char* type = description->root().attribute("type").as_string(); *type) return type;
    }
    return "";
}

// Event list names of an element and of the templates it applies; false when one of them is
// known only when the game runs (a macro).
bool collectLists(const Checker& checker, std::set<std::string>& lists, const pugi::xml_node& element) {
    bool known = true;
    const auto collect = [&](const pugi::xml_node& from) {
        for (const pugi::xml_node& list : from.child("events").children()) {
            const std::string name = list.attribute("name").as_string();
            known = known && !hasMacro(name);
            lists.insert(name);
        }
    };
    collect(element);
    const std::string path = element.attribute("template").as_string();
    if (path.empty() || hasMacro(path)) return known;
    const sx::xmlLoader::TemplateChain chain = sx::xmlLoader::templateChain(path);
    for (const std::string& file : chain.files)
        if (const XmlFile* description = checker.parsed(file)) collect(description->root());
    return known && !chain.open;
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

// The declared entry of a property on a node of that type; null when none of its types declares it.
const sx::schema::Entry* declaredProperty(const std::string& type, const std::string& property) {
    const sx::IntrusivePtr<eng::Ref>& sample = sampleObjectOf(type);
    const auto* node = dynamic_cast<const eng::Node*>(sample.ptr());
    return node ? sx::schema::propertiesOf(*node).findByName(property) : nullptr;
}

void checkAttributes(Checker& checker, const XmlFile& file, const std::string& name,
                     const pugi::xml_node& element, const std::string& type, const Macros& macros) {
    for (const pugi::xml_attribute& attr : element.attributes()) {
        const std::string property = attr.name();
        const std::string written = attr.value();
        const int line = file.lineOf(element);
        if (property == "template" && !hasMacro(written)) {
            if (!checker.fileExists(written)) {
                checker.report(name, line, "missing template [" + written + "]");
            } else if (const std::string problem = sx::xmlLoader::templateChain(written).problem;
                       !problem.empty()) {
                checker.report(name, line, problem);
            }
        }
        if (isHeadAttribute(property)) continue;
        if (property == "text" && !hasMacro(written)) checker.noteText(written, name, line);
        const std::string value = macros.expand(written);
        const sx::schema::Entry* entry = typeKnown(type) ? declaredProperty(type, property) : nullptr;
        if (entry && entry->kind == sx::schema::Kind::Picture && !hasMacro(value) && !value.empty() &&
            !checker.pictureExists(value))
            checker.report(name, line, "missing picture [" + value + "]");
        if (property == "font" && fs::path(value).has_extension() && !hasMacro(value) &&
            !checker.fileExists(value))
            checker.report(name, line, "missing font [" + value + "]");
        if (entry && !hasMacro(value)) {
            if (const std::string problem = sx::schema::problem(*entry, value, sx::schema::Reading::Lenient);
                !problem.empty())
                checker.report(name, line, "property [" + property + "]: [" + value + "] " + problem);
        }
        if (entry || !typeKnown(type)) continue;
        sx::NodeExt* sample = sampleOf(type);
        if (sample && sample->setProperty(property, written)) continue;
        if (sample && sx::xmlLoader::strToPropertyType(property) != 0)
            continue;  // its own by-number hook may take it
        checker.report(name, line, "unknown property [" + property + "] for a node of type [" + type + "]");
    }
}

}  // namespace

bool looksLikeNodeDescription(const pugi::xml_node& root) {
    if (root.attribute("type") || root.attribute("template")) return true;
    const sx::schema::Type* node = sx::schema::find("node");
    for (const pugi::xml_node& child : root.children())
        if (child.type() == pugi::node_element && node && node->childType(child.name())) return true;
    return false;
}

namespace {

// Elements (and the events and inline nodes inside them) nested deeper than this are not walked:
// hostile content may nest a hundred thousand deep.
constexpr int kMaxDepth = 64;
int depth = 0;

struct Deeper {
    Deeper() { ++depth; }
    ~Deeper() { --depth; }
    Deeper(const Deeper&) = delete;
    Deeper& operator=(const Deeper&) = delete;
};

// The pictures of the templates an element applies, read with the element's macros: a template
// parametrised by its user's macros names its frames only there.
void checkTemplatePictures(Checker& checker, const XmlFile& file, const std::string& name,
                           const pugi::xml_node& element, const std::string& type, const Macros& macros) {
    const std::string path = element.attribute("template").as_string();
    if (path.empty() || hasMacro(path) || !element.child("macroses") || !typeKnown(type)) return;
    for (const std::string& templateFile : sx::xmlLoader::templateChain(path).files) {
        const XmlFile* description = checker.parsed(templateFile);
        if (!description) continue;
        for (const pugi::xml_attribute& attr : description->root().attributes()) {
            const std::string written = attr.value();
            const sx::schema::Entry* entry = declaredProperty(type, attr.name());
            if (!hasMacro(written) || !entry || entry->kind != sx::schema::Kind::Picture) continue;
            const std::string value = macros.expand(written);
            if (!hasMacro(value) && !value.empty() && !checker.pictureExists(value))
                checker.report(name, file.lineOf(element),
                               "missing picture [" + value + "] (in template [" + templateFile + "])");
        }
    }
}

void checkElement(Checker& checker, const XmlFile& file, const std::string& name,
                  const pugi::xml_node& element, const std::string& givenType, const CallbackOwner& outer,
                  bool isRoot, const Macros& outerMacros) {
    const Deeper deeper;
    if (depth > kMaxDepth) {
        checker.report(name, file.lineOf(element),
                       "elements nested deeper than " + std::to_string(kMaxDepth) + " are not checked");
        return;
    }
    const Macros macros(outerMacros, element);
    std::string type = element.attribute("type").as_string();
    if (type.empty()) type = templateType(checker, element.attribute("template").as_string());
    if (type.empty()) type = givenType;
    if (hasMacro(type)) type.clear();
    checkAttributes(checker, file, name, element, type, macros);
    checkTemplatePictures(checker, file, name, element, type, macros);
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
                checkElement(checker, file, name, node, "", owner, false, macros);
            }
        } else if (tag == "items") {
            for (const pugi::xml_node& item : child.children())
                if (item.type() == pugi::node_element)
                    checkElement(checker, file, name, item, "menuitem", owner, false, macros);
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
    checkElement(checker, file, name, element, givenType, CallbackOwner{}, true, Macros{});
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
