#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

#include "engine/actions/Action.h"
#include "engine/scene/Node.h"
#include "sx/Events.h"
#include "sx/IntrusivePtr.h"
#include "sx/NodeExt.h"
#include "sx/ParamCollection.h"
#include "sx/common/macros.h"
#include "sx/loadxml/xmlProperties.h"

namespace sx {

class NodeExt;
class ScrollMenu;

// Builds node trees from XML descriptions and applies them to existing nodes.
//
// A description is an element: "type" (factory name, used when the node is made), "template" (a
// description file applied first), "macroses" (macros defined before anything else of the
// element is read), any other attribute a property (xmlProperties.h), and the child elements
// "children", "items", "children_nonscissor", "actions", "events", "macroses"; any other child
// element goes to the node's NodeExt::loadXmlEntity. A file's description is its first element.
//
// Decided here:
// - Descriptions are read, never changed, so a parsed file is kept and shared by every later use
//   (files of the writable directory are read afresh each time).
// - Every name and value read is macro-expanded ("type", "template", "name", "path" too). An
//   element's "macroses" are defined before its template is applied, so a template can be
//   parametrised by its user's macros; they stay defined after the load.
// - A template is applied once per element: to the node it builds, or to the child found by
//   "name" or "path". A "type" given beside a template overrides the template's, down to the
//   innermost template. A template that includes itself, directly or through others, or nesting
//   deeper than 32 files, is a data error: logged, not applied again.
// - onLoaded() runs once per NodeExt after the whole tree is built, outermost first; nothing loaded
//   inside a load (templates, children, loads started by init() or hooks) gets an early call.
// - Data errors (unreadable files, unknown types, a property on a node of the wrong kind, "items"
//   under a node that is not a scroll menu, "actions" under one that is no NodeExt...) log one
//   line naming the file in brackets and the offending name or value, and the load goes on.
//   Paths named by data go through the engine's search paths and are refused outside them.
// - A description that needs more memory than there is (std::bad_alloc) is logged as such at the
//   outermost load (load_node, load at depth 0), which then ends: the node is null or left as
//   far as it got.
namespace xmlLoader {

// Null when the file cannot be read, or its node cannot be built. A non-empty `type` overrides
// the description's. At depth 0 the tree gets its onLoaded() calls before this returns.
IntrusivePtr<eng::Node> load_node(const std::string& path, const std::string& type = "", int depth = 0);
IntrusivePtr<eng::Node> load_node(const pugi::xml_node& element, const std::string& type = "", int depth = 0);
template <class T>
IntrusivePtr<T> load_node(const std::string& path) {
    auto node = load_node(path, "", 0);
    return IntrusivePtr<T>(dynamic_cast<T*>(node.ptr()));
}

// Applies a description to an existing node (no onLoaded(): see NodeExt::load).
void load(eng::Node* node, const std::string& path, int depth = 0);
void load(eng::Node* node, const pugi::xml_node& element, int depth = 0);

// The node a "node" child element stands for: the one found by "path" or "name", else a new one
// (from its template, else by its type). Its template (when it has one) is already applied: load
// the rest of the element with load_children's own steps, not with load().
IntrusivePtr<eng::Node> getorbuild_node(eng::Node* parent, const pugi::xml_node& element, int depth = 0);
void load_children(eng::Node* parent, const pugi::xml_node& element, int depth = 0);
void load_nonscissor_children(ScrollMenu* menu, const pugi::xml_node& element, int depth = 0);
void load_scrollmenu_items(ScrollMenu* menu, const pugi::xml_node& element, int depth = 0);

// The NodeExt objects whose descriptions are being applied, innermost last; each holds one
// reference to its node while it is booked. The "callback" property asks them from the top.
void bookDirectory(NodeExt* node);
void unbookDirectory(NodeExt* node);
NodeExt::Callback findCallbackInDirectory(const std::string& description);
// The same for a "callback" property: empty, logged, when none of them knows the name.
NodeExt::Callback namedCallback(std::string_view name);
class DirectoryBooking {
public:
    explicit DirectoryBooking(NodeExt* node) : _node(node) {
        if (_node) bookDirectory(_node);
    }
    ~DirectoryBooking() {
        if (_node) unbookDirectory(_node);
    }
    DirectoryBooking(const DirectoryBooking&) = delete;
    DirectoryBooking& operator=(const DirectoryBooking&) = delete;

private:
    NodeExt* _node;
};

// Hands the description of a file to f, with the file named in log lines meanwhile; false
// (logged) when it cannot be read or would include itself.
bool read_file(const std::string& path, const std::function<void(const pugi::xml_node&)>& f);

// The templates a description file applies, as the loader follows them: the file, the template
// its root names, that one's template... `problem` says why the chain stops early (a file that
// cannot be read, a loop named as its whole chain "a.xml -> b.xml -> a.xml", nesting beyond 32
// files); `open`: it stops at a template named through a macro, known only when the game runs.
struct TemplateChain {
    std::vector<std::string> files;
    std::string problem;
    bool open = false;
};
TemplateChain templateChain(const std::string& path);

// Each child element is an entry: name from "name" (else the element name), value from "value"
// (else the element's text), macro-expanded, replacing an earlier value.
void load_paramcollection(ParamCollection& collection, const std::string& path);
void load_paramcollection(ParamCollection& collection, const pugi::xml_node& element);

// Action text, e.g. "Sequence[DelayTime[0.5],FadeOut[0.2]]" (sx/Actions/ActionBuilder.h says
// which names exist). Null, logged, for unknown names and bad text; null for empty text.
IntrusivePtr<eng::Action> load_action(const std::string& text);
// The element's "value".
IntrusivePtr<eng::Action> load_action(const pugi::xml_node& element);
IntrusivePtr<eng::Action> load_action_from_file(const std::string& path);
// The element's name is the event type; attributes are its parameters, child elements go to its
// loadXmlEntity. Null (logged by the factory) for an unknown type.
IntrusivePtr<EventBase> load_event(const pugi::xml_node& element);

// Logs a data error: "xmlLoader: [file] " and the message.
void dataError(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The file whose description is being applied ("" outside a load), for log lines.
const std::string& currentFile();
// Element names from the document's root down, joined by "/".
std::string elementPath(const pugi::xml_node& element);
// Forgets the parsed files kept for reuse.
void purgeCache();

// Opened by every load that may finish a tree (load_node at depth 0, NodeExt::load): the
// outermost one calls onLoaded() on the roots handed to it, in order, once the whole load is over.
class LoadScope {
public:
    LoadScope();
    ~LoadScope() noexcept(false);
    LoadScope(const LoadScope&) = delete;
    LoadScope& operator=(const LoadScope&) = delete;
    void finished(NodeExt* root);

private:
    int _exceptions;
    macros::Budget _macros;  // one allowance of macro text for the whole load
};
// onLoaded() of a node, unless it already had it during the current outermost load.
void notifyLoaded(NodeExt* node);

}  // namespace xmlLoader
}  // namespace sx
