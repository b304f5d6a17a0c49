#include "sx/loadxml/xmlLoader.h"

#include <cstdarg>
#include <exception>
#include <memory>
#include <new>
#include <string_view>
#include <typeinfo>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "sx/MenuItem.h"
#include "sx/NodeExt.h"
#include "sx/ObjectFactory.h"
#include "sx/ScrollMenu.h"
#include "sx/common/Log.h"
#include "sx/common/NodePath.h"
#include "sx/schema/NodeSchema.h"

namespace sx::xmlLoader {

namespace {

// Template files applied inside one another, and elements nested inside one another, beyond
// these are taken as a loop or as hostile data.
constexpr size_t kMaxFiles = 32;
constexpr int kMaxNesting = 256;

// The attributes that say how an element's node is found or made.
struct Head {
    const char* type = "";
    const char* name = "";
    const char* path = "";
    const char* templatePath = "";
    const char* macroses = nullptr;
};

// An attribute applied as a property, measured, with its property number as of `generation` of
// the table and whether its value holds a '#' (without one it names no macro).
struct Entry {
    std::string_view name;
    std::string_view value;
    int number;
    bool marked;
};

// An element's attributes as a file applied more than once keeps them.
struct Prepared {
    Head head;
    std::vector<Entry> entries;
    unsigned generation = 0;
};

// A parsed file. It is parsed in place: the document points into the text. From its second use
// on (a template) it keeps each element's attributes as read, so that later uses skip the reading.
struct Parsed {
    std::string text;
    pugi::xml_document document;
    int uses = 0;
    std::unordered_map<const void*, Prepared> prepared;  // by the element's pugixml node
};
using Document = std::shared_ptr<Parsed>;

struct State {
    // Parsed files by the name asked for, valid while the search paths are those they were found
    // under.
    std::unordered_map<std::string, Document> documents;
    std::vector<std::string> documentPaths, documentResolutions;
    std::vector<std::string> files;  // being applied, innermost last
    std::vector<Parsed*> open;       // their documents
    std::vector<NodeExt*> directory;
    int nesting = 0;
    std::string refusal;  // why the last file was not applied

    // The load that finishes trees, and the roots waiting for their onLoaded().
    int scopes = 0;
    std::vector<std::pair<NodeExt*, IntrusivePtr<eng::Node>>> finishedRoots;
    std::unordered_set<NodeExt*> notified;
};

State& state() {
    static State s;
    return s;
}

const std::string kNoFile;

std::string expand(const char* text) {
    return macros::parse(text);
}

std::string attribute(const pugi::xml_node& element, const char* name) {
    return expand(element.attribute(name).as_string());
}

// A text read from data, macro-expanded; copied only when a macro changes it.
class Expanded {
public:
    explicit Expanded(const char* text) {
        bool marked = false;
        _view = detail::measure(text, marked);
        if (marked && macros::hasReference(_view)) {
            _storage = macros::parse(_view);
            _view = _storage;
        }
    }
    Expanded(const Expanded&) = delete;
    Expanded& operator=(const Expanded&) = delete;
    std::string_view view() const { return _view; }
    std::string str() const { return std::string(_view); }
    bool empty() const { return _view.empty(); }

private:
    std::string _storage;
    std::string_view _view;
};

Document openDocument(const std::string& path) {
    auto* files = eng::FileUtils::getInstance();
    State& s = state();
    if (s.documentPaths != files->getSearchPaths() ||
        s.documentResolutions != files->getSearchResolutionsOrder()) {
        s.documents.clear();
        s.documentPaths = files->getSearchPaths();
        s.documentResolutions = files->getSearchResolutionsOrder();
    }
    if (auto it = s.documents.find(path); it != s.documents.end()) return it->second;
    const std::string full = path.empty() ? std::string() : files->fullPathForFilename(path);
    if (full.empty()) {
        dataError("cannot read file [%s]", path.c_str());
        s.refusal = "cannot read file [" + path + "]";
        return nullptr;
    }

    auto document = std::make_shared<Parsed>();
    document->text = files->getStringFromFile(full);
    const pugi::xml_parse_result result =
        document->document.load_buffer_inplace(document->text.data(), document->text.size());
    if (!result) {
        dataError("cannot parse file [%s]: %s at offset %d", path.c_str(), result.description(),
                  static_cast<int>(result.offset));
        return nullptr;
    }
    if (!document->document.document_element()) {
        dataError("file [%s] has no description", path.c_str());
        return nullptr;
    }
    const std::string& writable = files->getWritablePath();
    if (full.compare(0, writable.size(), writable) != 0) s.documents.emplace(path, document);
    return document;
}

// The file being applied, for log lines and to catch templates that include themselves.
class FileScope {
public:
    explicit FileScope(const std::string& path) {
        auto& files = state().files;
        for (size_t i = 0; i < files.size(); ++i) {
            if (files[i] != path) continue;
            // The whole loop, so that the designer sees where to cut it.
            std::string chain;
            for (size_t k = i; k < files.size(); ++k) chain += files[k] + " -> ";
            refuse("template [" + path + "] includes itself: " + chain + path + "; not applied again");
            return;
        }
        if (files.size() >= kMaxFiles) {
            refuse("templates nested too deep at [" + path + "]; not applied");
            return;
        }
        files.push_back(path);
        _entered = true;
    }
    ~FileScope() {
        if (_entered) state().files.pop_back();
    }
    FileScope(const FileScope&) = delete;
    FileScope& operator=(const FileScope&) = delete;
    bool entered() const { return _entered; }

private:
    static void refuse(std::string why) {
        dataError("%s", why.c_str());
        state().refusal = std::move(why);
    }
    bool _entered = false;
};

class NestingScope {
public:
    NestingScope() : _nesting(state().nesting) { ++_nesting; }
    ~NestingScope() { --_nesting; }
    NestingScope(const NestingScope&) = delete;
    NestingScope& operator=(const NestingScope&) = delete;
    bool tooDeep() const { return _nesting > kMaxNesting; }

private:
    int& _nesting;
};

// Whether an attribute's name is the given one, compared in place (no strlen: every attribute of
// every element goes through here).
template <size_t N>
bool nameIs(const char* name, const char (&wanted)[N]) {
    for (size_t i = 0; i < N; ++i)
        if (name[i] != wanted[i]) return false;
    return true;
}

// An element's attributes, walked once: its head, and the attributes that are applied as
// properties ("type", "name" and "path" too), in document order. Inside a file applied more than
// once they are read from what the file keeps.
class Attributes {
public:
    explicit Attributes(const pugi::xml_node& element) {
        auto& open = state().open;
        Parsed* document = open.empty() ? nullptr : open.back();
        if (!document || document->uses < 2) {
            read(element);
            return;
        }
        const void* key = element.internal_object();
        if (auto it = document->prepared.find(key); it != document->prepared.end()) {
            _prepared = &it->second;
            return;
        }
        read(element);
        // Kept only for the document's own elements: another document's may not live as long.
        if (element.root() != document->document) return;
        Prepared& prepared = document->prepared[key];
        prepared = {_head, std::vector<Entry>(begin(), end()), _generation};
        _prepared = &prepared;
    }
    Attributes(const Attributes&) = delete;
    Attributes& operator=(const Attributes&) = delete;

    const Head& head() const { return _prepared ? _prepared->head : _head; }
    const Entry* begin() const {
        if (_prepared) return _prepared->entries.data();
        return _more.empty() ? _inline : _more.data();
    }
    const Entry* end() const { return begin() + (_prepared ? _prepared->entries.size() : _size); }
    // The table generation the numbers were looked up under.
    unsigned generation() const { return _prepared ? _prepared->generation : _generation; }

private:
    void read(const pugi::xml_node& element) {
        _generation = detail::propertyGeneration();
        for (pugi::xml_attribute attr = element.first_attribute(); attr; attr = attr.next_attribute()) {
            const char* name = attr.name();
            const char* value = attr.value();
            if (nameIs(name, "template")) {
                _head.templatePath = value;
                continue;
            }
            if (nameIs(name, "macroses")) {
                _head.macroses = value;
                continue;
            }
            if (nameIs(name, "type")) {
                _head.type = value;
            } else if (nameIs(name, "name")) {
                _head.name = value;
            } else if (nameIs(name, "path")) {
                _head.path = value;
            }
            Entry entry;
            size_t length = 0;
            entry.number = detail::propertyNumber(name, length);
            entry.name = std::string_view(name, length);
            entry.value = detail::measure(value, entry.marked);
            push(entry);
        }
    }
    void push(const Entry& entry) {
        if (_size < kInline) {
            _inline[_size++] = entry;
            return;
        }
        if (_more.empty()) _more.assign(_inline, _inline + kInline);
        _more.push_back(entry);
        ++_size;
    }
    static constexpr size_t kInline = 12;
    const Prepared* _prepared = nullptr;
    Head _head;
    unsigned _generation = 0;
    Entry _inline[kInline];
    std::vector<Entry> _more;  // all of them, once there are more than kInline
    size_t _size = 0;
};

// Read as a parameter list, without building one: every value is expanded before any of them is
// defined, and the last of a name wins.
void defineMacroses(const Head& head) {
    if (!head.macroses) return;
    static std::vector<std::pair<std::string, std::string>> entries;  // kept for its capacity
    entries.clear();
    ParamCollection::forEachEntry(head.macroses, [](std::string_view name, std::string&& value) {
        entries.emplace_back(name, macros::hasReference(value) ? macros::parse(value) : std::move(value));
    });
    for (const auto& [name, text] : entries) macros::set(name, text);
}

// dynamic_cast<To*>, worked out once per dynamic type: every node a description builds is cast
// from the factory's object to a node and from the node to its NodeExt part, and the parts of an
// object sit at the same offsets in every complete object of its type (no class here inherits
// virtually).
template <class To, class From>
To* castByType(From* object) {
    struct Known {
        const std::type_info* type;
        std::ptrdiff_t offset;
        bool casts;
    };
    static std::vector<Known> known;
    if (!object) return nullptr;
    const std::type_info* type = &typeid(*object);
    char* const bytes = reinterpret_cast<char*>(object);
    for (const Known& k : known)
        if (k.type == type) return k.casts ? reinterpret_cast<To*>(bytes + k.offset) : nullptr;
    To* cast = dynamic_cast<To*>(object);
    known.push_back({type, cast ? reinterpret_cast<char*>(cast) - bytes : 0, cast != nullptr});
    return cast;
}

IntrusivePtr<eng::Node> buildByType(const std::string& type) {
    auto object = Factory::shared().build(type);
    if (!object) return nullptr;
    auto* node = castByType<eng::Node>(object.ptr());
    if (!node) dataError("type [%s] is not a node", type.c_str());
    return IntrusivePtr<eng::Node>(node);
}

// The description of a file to f, with the file open meanwhile.
template <class F>
bool withDocument(const std::string& path, F&& f) {
    const Document document = openDocument(path);
    if (!document) return false;
    const macros::Budget budget;  // a file read outside a tree's load is a load of its own
    FileScope file(path);
    if (!file.entered()) return false;
    ++document->uses;
    auto& open = state().open;
    open.push_back(document.get());
    struct Close {
        std::vector<Parsed*>& open;
        ~Close() { open.pop_back(); }
    } close{open};
    f(document->document.document_element());
    return true;
}

// A description may ask for more memory than there is (a huge picture, millions of nodes): at the
// outermost load that is a data error of the description, logged, and the load ends there with
// what it has not built released.
template <class F>
auto guardingMemory(const std::string& what, F&& load) -> decltype(load()) {
    try {
        return load();
    } catch (const std::bad_alloc&) {
        eng::log("xmlLoader: [%s] needs more memory than there is; not loaded", what.c_str());
        return decltype(load())();
    }
}

// `read` holds the element's attributes when its head is already done (its macros defined, its
// template applied); null to do it here.
void applyElement(eng::Node* node, const pugi::xml_node& element, const Attributes* read, int depth);
IntrusivePtr<eng::Node> buildFromElement(const pugi::xml_node& element, const std::string& type, int depth);

void applyFile(eng::Node* node, const std::string& path, int depth) {
    withDocument(path, [&](const pugi::xml_node& root) { applyElement(node, root, nullptr, depth); });
}

IntrusivePtr<eng::Node> buildFromFile(const std::string& path, const std::string& type, int depth) {
    IntrusivePtr<eng::Node> node;
    withDocument(path, [&](const pugi::xml_node& root) { node = buildFromElement(root, type, depth); });
    return node;
}

IntrusivePtr<eng::Node> buildFromElement(const pugi::xml_node& element, const std::string& type, int depth) {
    const Attributes attributes(element);
    const Head& head = attributes.head();
    defineMacroses(head);
    const std::string typeName = type.empty() ? expand(head.type) : type;
    const Expanded templatePath(head.templatePath);
    IntrusivePtr<eng::Node> node;
    if (!templatePath.empty()) {
        node = buildFromFile(templatePath.str(), typeName, depth + 1);
        if (node) applyElement(node, element, &attributes, depth + 1);
    } else if (typeName.empty()) {
        dataError("element [%s] names neither a type nor a template", elementPath(element).c_str());
    } else {
        node = buildByType(typeName);
        if (node) applyElement(node, element, &attributes, depth);
    }
    return node;
}

// Adds a child that has no parent yet, unless that would make a loop.
void adopt(eng::Node* parent, eng::Node* child, const pugi::xml_node& element) {
    if (child == parent || child->isAncestorOf(parent)) {
        dataError("node [%s] would contain itself; not added", elementPath(element).c_str());
        return;
    }
    parent->addChild(child, child->getLocalZOrder());
}

IntrusivePtr<eng::Node> getOrBuild(eng::Node* parent, const Attributes& attributes, int depth) {
    const Head& head = attributes.head();
    defineMacroses(head);
    const Expanded type(head.type), name(head.name), path(head.path), templatePath(head.templatePath);

    IntrusivePtr<eng::Node> node;
    if (!path.empty()) node = getNodeByPath(parent, path.view());
    if (!node && !name.empty()) node = parent->getChildByName(name.str());
    if (node && !templatePath.empty()) applyFile(node, templatePath.str(), depth + 1);
    if (!node && !templatePath.empty()) node = buildFromFile(templatePath.str(), type.str(), depth + 1);
    if (!node && !type.empty()) node = buildByType(type.str());
    if (!node) {
        eng::log("xmlLoader: getorbuild_node");
        eng::log("file: [%s]", currentFile().c_str());
        eng::log("name: [%s]", name.str().c_str());
        eng::log("type: [%s]", type.str().c_str());
        eng::log("path: [%s]", path.str().c_str());
        eng::log("template: [%s]", templatePath.str().c_str());
    }
    return node;
}

template <class Add>
void loadChildList(eng::Node* parent, const pugi::xml_node& element, int depth, Add add) {
    for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element) continue;
        if (!nameIs(child.name(), "node")) {
            log_once("xml node will not reading. path=[%s]", elementPath(child).c_str());
            continue;
        }
        const Attributes attributes(child);
        IntrusivePtr<eng::Node> node = getOrBuild(parent, attributes, depth);
        if (!node) continue;
        applyElement(node, child, &attributes, depth);
        if (!node->getParent()) add(node.ptr(), child);
    }
}

void loadChildElement(eng::Node* node, NodeExt* ext, const pugi::xml_node& child, int depth) {
    const std::string_view name(child.name());
    if (name == "children") {
        load_children(node, child, depth);
    } else if (name == "items" || name == "children_nonscissor") {
        auto* menu = dynamic_cast<ScrollMenu*>(node);
        if (!menu) {
            dataError("element [%s] needs a node of kind \"scrollmenu\"", elementPath(child).c_str());
        } else if (name == "items") {
            load_scrollmenu_items(menu, child, depth);
        } else {
            load_nonscissor_children(menu, child, depth);
        }
    } else if (name == "actions" || name == "events") {
        if (!ext) {
            dataError("element [%s] needs a node of kind \"nodeext\"", elementPath(child).c_str());
        } else if (name == "actions") {
            ext->loadActions(child);
        } else {
            ext->loadEvents(child);
        }
    } else if (name == "macroses") {
        for (const pugi::xml_node& m : child.children()) {
            if (m.type() == pugi::node_element)
                macros::set(m.attribute("name").as_string(), m.attribute("value").as_string());
        }
    } else if (!ext || !ext->loadXmlEntity(child.name(), child)) {
        log_once("xml node will not reading. path=[%s]", elementPath(child).c_str());
    }
}

// The properties and child elements of an element whose head is done.
void applyBody(eng::Node* node, const pugi::xml_node& element, const Attributes& attributes, int depth) {
    auto* ext = castByType<NodeExt>(node);
    DirectoryBooking booking(ext);
    // Numbers looked up before a name was booked (by a node's init(), say) are looked up again.
    const bool current = attributes.generation() == detail::propertyGeneration();
    const schema::NodeProperties& properties = schema::propertiesOf(*node);
    for (const Entry& attr : attributes) {
        const int number = current ? attr.number : strToPropertyType(attr.name);
        detail::setProperty(node, ext, properties, number, attr.name, attr.value, attr.marked);
    }
    // Walked by sibling links: most elements have no children, and the range costs more calls.
    for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling()) {
        if (child.type() == pugi::node_element) loadChildElement(node, ext, child, depth);
    }
}

void applyElement(eng::Node* node, const pugi::xml_node& element, const Attributes* read, int depth) {
    NestingScope nesting;
    if (nesting.tooDeep()) {
        dataError("elements nested too deep at [%s]; not read", elementPath(element).c_str());
        return;
    }
    if (read) {
        applyBody(node, element, *read, depth);
        return;
    }
    const Attributes own(element);
    defineMacroses(own.head());
    const Expanded templatePath(own.head().templatePath);
    if (!templatePath.empty()) applyFile(node, templatePath.str(), depth + 1);
    applyBody(node, element, own, depth);
}

}  // namespace

void dataError(const char* format, ...) {
    char buffer[2048];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    eng::log("xmlLoader: [%s] %s", currentFile().c_str(), buffer);
}

const std::string& currentFile() {
    const auto& files = state().files;
    return files.empty() ? kNoFile : files.back();
}

std::string elementPath(const pugi::xml_node& element) {
    std::vector<const char*> names;
    for (pugi::xml_node n = element; n && n.type() == pugi::node_element; n = n.parent())
        names.push_back(n.name());
    std::string path;
    for (auto it = names.rbegin(); it != names.rend(); ++it) {
        if (!path.empty()) path += '/';
        path += *it;
    }
    return path;
}

bool read_file(const std::string& path, const std::function<void(const pugi::xml_node&)>& f) {
    return withDocument(path, f);
}

TemplateChain templateChain(const std::string& path) {
    TemplateChain chain;
    std::function<void(const std::string&)> follow = [&](const std::string& file) {
        state().refusal.clear();
        const bool read = read_file(file, [&](const pugi::xml_node& root) {
            chain.files.push_back(file);
            const std::string next = root.attribute("template").as_string();
            if (next.empty()) return;
            if (macros::hasReference(next)) {
                chain.open = true;
                return;
            }
            follow(next);
        });
        if (!read && chain.problem.empty()) chain.problem = state().refusal;
    };
    follow(path);
    return chain;
}

void purgeCache() {
    state().documents.clear();
}

IntrusivePtr<eng::Node> load_node(const std::string& path, const std::string& type, int depth) {
    if (depth != 0) return buildFromFile(path, type, depth);
    return guardingMemory(path, [&] {
        LoadScope scope;
        auto node = buildFromFile(path, type, 0);
        if (auto* ext = dynamic_cast<NodeExt*>(node.ptr())) scope.finished(ext);
        return node;
    });
}

IntrusivePtr<eng::Node> load_node(const pugi::xml_node& element, const std::string& type, int depth) {
    if (depth != 0) return buildFromElement(element, type, depth);
    return guardingMemory(elementPath(element), [&] {
        LoadScope scope;
        auto node = buildFromElement(element, type, 0);
        if (auto* ext = dynamic_cast<NodeExt*>(node.ptr())) scope.finished(ext);
        return node;
    });
}

void load(eng::Node* node, const std::string& path, int depth) {
    ENG_ASSERT(node, "node");
    if (!node) return;
    if (depth != 0) return applyFile(node, path, depth);
    guardingMemory(path, [&] { applyFile(node, path, depth); });
}

void load(eng::Node* node, const pugi::xml_node& element, int depth) {
    ENG_ASSERT(node, "node");
    if (!node) return;
    if (depth != 0) return applyElement(node, element, nullptr, depth);
    guardingMemory(elementPath(element), [&] { applyElement(node, element, nullptr, depth); });
}

IntrusivePtr<eng::Node> getorbuild_node(eng::Node* parent, const pugi::xml_node& element, int depth) {
    ENG_ASSERT(parent, "parent");
    if (!parent) return nullptr;
    const Attributes attributes(element);
    return getOrBuild(parent, attributes, depth);
}

void load_children(eng::Node* parent, const pugi::xml_node& element, int depth) {
    ENG_ASSERT(parent, "parent");
    if (!parent) return;
    loadChildList(parent, element, depth,
                  [parent](eng::Node* child, const pugi::xml_node& e) { adopt(parent, child, e); });
}

void load_nonscissor_children(ScrollMenu* menu, const pugi::xml_node& element, int depth) {
    ENG_ASSERT(menu, "scrollmenu");
    if (!menu) return;
    loadChildList(menu, element, depth, [menu](eng::Node* child, const pugi::xml_node& e) {
        if (child == menu || child->isAncestorOf(menu)) {
            dataError("node [%s] would contain itself; not added", elementPath(e).c_str());
            return;
        }
        menu->addChildNotScissor(child, child->getLocalZOrder());
    });
}

void load_scrollmenu_items(ScrollMenu* menu, const pugi::xml_node& element, int depth) {
    ENG_ASSERT(menu, "scrollmenu");
    if (!menu) return;
    for (const pugi::xml_node& child : element.children()) {
        if (child.type() != pugi::node_element) continue;
        const std::string name = attribute(child, "name");
        IntrusivePtr<sxMenuItem> item(name.empty() ? nullptr : menu->getItemByName(name));
        if (!item) {
            item =
                menu->push(attribute(child, "imageN"), attribute(child, "imageS"), attribute(child, "imageD"),
                           attribute(child, "font"), attribute(child, "text"), nullptr);
        }
        applyElement(item.ptr(), child, nullptr, depth);
    }
    menu->align(menu->getAlignedColums());
}

void bookDirectory(NodeExt* node) {
    ENG_ASSERT(node, "node");
    if (!node) return;
    if (eng::Node* n = node->as_node_pointer()) n->retain();
    state().directory.push_back(node);
}

void unbookDirectory(NodeExt* node) {
    auto& directory = state().directory;
    for (auto it = directory.rbegin(); it != directory.rend(); ++it) {
        if (*it != node) continue;
        directory.erase(std::next(it).base());
        if (eng::Node* n = node->as_node_pointer()) n->release();
        return;
    }
    ENG_ASSERT(false, "node is not in the directory");
}

NodeExt::Callback findCallbackInDirectory(const std::string& description) {
    const auto directory = state().directory;
    for (auto it = directory.rbegin(); it != directory.rend(); ++it) {
        if (auto callback = (*it)->get_callback_by_description(description)) return callback;
    }
    return {};
}

NodeExt::Callback namedCallback(std::string_view name) {
    NodeExt::Callback callback = findCallbackInDirectory(std::string(name));
    if (!callback)
        dataError("callback [%.*s] is not known to the nodes being loaded", static_cast<int>(name.size()),
                  name.data());
    return callback;
}

void load_paramcollection(ParamCollection& collection, const std::string& path) {
    read_file(path, [&](const pugi::xml_node& root) { load_paramcollection(collection, root); });
}

void load_paramcollection(ParamCollection& collection, const pugi::xml_node& element) {
    for (const pugi::xml_node& child : element.children()) {
        if (child.type() != pugi::node_element) continue;
        std::string name = child.attribute("name").as_string();
        if (name.empty()) name = child.name();
        std::string value = child.attribute("value").as_string();
        if (value.empty()) value = child.text().as_string();
        collection.set(name, value, true);
    }
}

IntrusivePtr<eng::Action> load_action(const pugi::xml_node& element) {
    return load_action(std::string(element.attribute("value").as_string()));
}

IntrusivePtr<eng::Action> load_action_from_file(const std::string& path) {
    IntrusivePtr<eng::Action> action;
    read_file(path, [&](const pugi::xml_node& root) { action = load_action(root); });
    return action;
}

IntrusivePtr<EventBase> load_event(const pugi::xml_node& element) {
    const std::string type = element.name();
    auto event = EventBase::create(type);
    if (!event) {
        if (Factory::shared().isBooked(type)) dataError("type [%s] is not an event", type.c_str());
        return nullptr;
    }
    for (const pugi::xml_attribute& attr : element.attributes())
        event->setParam(attr.name(), expand(attr.value()));
    for (const pugi::xml_node& child : element.children()) {
        if (child.type() == pugi::node_element) event->loadXmlEntity(child.name(), child);
    }
    return event;
}

LoadScope::LoadScope() : _exceptions(std::uncaught_exceptions()) {
    ++state().scopes;
}

LoadScope::~LoadScope() noexcept(false) {
    State& s = state();
    auto close = [&s] {
        if (s.scopes == 1) {
            s.finishedRoots.clear();
            s.notified.clear();
        }
        --s.scopes;
    };
    // An assertion thrown through the load (tests) leaves the roots without their call.
    if (s.scopes == 1 && std::uncaught_exceptions() == _exceptions) {
        try {
            while (!s.finishedRoots.empty()) {
                auto [root, hold] = s.finishedRoots.front();
                s.finishedRoots.erase(s.finishedRoots.begin());
                notifyLoaded(root);
            }
        } catch (...) {
            close();
            throw;
        }
    }
    close();
}

void LoadScope::finished(NodeExt* root) {
    if (!root) return;
    State& s = state();
    // The outermost root goes first; roots of loads inside it follow in the order they finished.
    auto where = s.scopes == 1 ? s.finishedRoots.begin() : s.finishedRoots.end();
    s.finishedRoots.emplace(where, root, IntrusivePtr<eng::Node>(root->as_node_pointer()));
}

void notifyLoaded(NodeExt* node) {
    if (!node) return;
    State& s = state();
    if (s.scopes > 0 && !s.notified.insert(node).second) return;
    node->onLoaded();
}

}  // namespace sx::xmlLoader
