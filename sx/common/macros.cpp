#include "sx/common/macros.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string_view>
#include <unordered_map>

#include "engine/base/Log.h"
#include "sx/common/Log.h"

namespace sx::macros {

namespace {

constexpr std::string_view kMarker = "##";
constexpr size_t kMaxNesting = 64;
constexpr size_t kMaxProduced = size_t(1) << 20;
constexpr size_t kMaxProducedPerLoad = size_t(16) << 20;

// Looked up by the name as it stands in the text, without copying it. Names are short: a
// byte-wise FNV-1a costs less than the library's general hash.
struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view name) const {
        std::uint64_t h = 14695981039346656037ull;
        for (const char c : name) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
        return static_cast<size_t>(h);
    }
};
using Table = std::unordered_map<std::string, std::string, NameHash, std::equal_to<>>;

Table& table() {
    static Table t;
    return t;
}

struct Expansion {
    std::vector<std::string_view> active;  // macros being expanded, outermost first
    size_t limit = kMaxProduced;           // what this call may produce
    size_t produced = 0;                   // replacement and rescanned characters, plus one per replacement
    bool cut = false;                      // the budget ran out: everything from here on stays as written
};

// The allowance shared by the calls of the open load, if any.
struct LoadBudget {
    int open = 0;
    size_t spent = 0;
    bool logged = false;
};

LoadBudget& loadBudget() {
    static LoadBudget budget;
    return budget;
}

// Where the next "##" starts, from `from` on; npos when there is none. A plain walk: the texts are
// short, and a library search costs more in calls than it saves.
size_t findMarker(std::string_view text, size_t from) {
    for (size_t i = from; i + 1 < text.size(); ++i)
        if (text[i] == '#' && text[i + 1] == '#') return i;
    return std::string_view::npos;
}

bool isActive(const Expansion& ex, std::string_view name) {
    for (std::string_view n : ex.active)
        if (n == name) return true;
    return false;
}

// The usual text: each reference names a macro (or nothing defined) whose text holds no '#'. That
// expands in one pass, as expand() would; false (with `out` to be thrown away) for anything else.
bool expandPlain(std::string_view text, std::string& out, size_t limit, size_t& produced) {
    size_t scan = 0;
    for (;;) {
        const size_t a = findMarker(text, scan);
        if (a == std::string_view::npos) break;
        const size_t b = findMarker(text, a + kMarker.size());
        if (b == std::string_view::npos) break;
        const std::string_view name = text.substr(a + kMarker.size(), b - a - kMarker.size());
        auto it = table().find(name);
        const std::string_view replacement = it == table().end() ? name : std::string_view(it->second);
        if (std::find(replacement.begin(), replacement.end(), '#') != replacement.end()) return false;
        if (it != table().end() && (produced += replacement.size() + 1) > limit) return false;
        out.append(text, scan, a - scan);
        out += replacement;
        scan = b + kMarker.size();
    }
    out.append(text, scan, std::string_view::npos);
    return true;
}

// Expands text. `frozen` tells how much of the result ends with a reference left as written: the
// caller must not scan that part again, or it would expand the loop once more, forever.
std::string expand(std::string_view text, Expansion& ex, size_t& frozen) {
    frozen = 0;
    if (!hasReference(text)) return std::string(text);

    std::string out;      // finished text
    std::string storage;  // holds the text still to be scanned once a replacement has joined it
    std::string_view work = text;
    size_t scan = 0;  // work[scan..] is still to be scanned
    while (!ex.cut) {
        const size_t a = findMarker(work, scan);
        if (a == std::string_view::npos) break;
        const size_t b = findMarker(work, a + kMarker.size());
        if (b == std::string_view::npos) break;
        const size_t end = b + kMarker.size();
        const std::string_view name = work.substr(a + kMarker.size(), b - a - kMarker.size());

        std::string expanded;
        std::string_view replacement;
        size_t replacementFrozen = 0;
        bool leave = false;
        auto it = table().find(name);
        if (it == table().end()) {
            replacement = name;
        } else if (isActive(ex, name)) {
            log_once("macros: macro [%s] refers to itself; the reference is left unexpanded",
                     it->first.c_str());
            leave = true;
        } else if (ex.active.size() >= kMaxNesting) {
            log_once("macros: macro [%s] is nested too deep; the reference is left unexpanded",
                     it->first.c_str());
            leave = true;
        } else {
            if (hasReference(it->second)) {
                ex.active.push_back(it->first);
                expanded = expand(it->second, ex, replacementFrozen);
                ex.active.pop_back();
                replacement = expanded;
            } else {
                replacement = it->second;  // nothing in it to expand
            }
            if (!ex.cut) {
                ex.produced += replacement.size() + 1;
                if (ex.produced > ex.limit) {
                    ex.cut = true;
                    log_once("macros: expanding macro [%s] gives too much text; the rest is left unexpanded",
                             it->first.c_str());
                }
            }
            leave = ex.cut;
        }

        if (leave) {
            out.append(work, scan, end - scan);
            scan = end;
            frozen = out.size();
        } else if (std::find(replacement.begin(), replacement.end(), '#') == replacement.end()) {
            // No marker can start inside it or at its end, so it needs no second look.
            out.append(work, scan, a - scan);
            out += replacement;
            scan = end;
        } else {
            // It joins the text still to be scanned: its markers may pair with later ones.
            out.append(work, scan, a - scan);
            if (replacementFrozen > 0) {
                out.append(replacement, 0, replacementFrozen);
                frozen = out.size();
            }
            std::string next(replacement.substr(replacementFrozen));
            next.append(work, end, std::string_view::npos);
            // Rescanning is work too: many such replacements in a long text would copy it each time.
            ex.produced += next.size();
            if (ex.produced > ex.limit) {
                ex.cut = true;
                // An undefined name may bring markers too: it stands for itself.
                const std::string what(it == table().end() ? name : std::string_view(it->first));
                log_once("macros: expanding macro [%s] gives too much text; the rest is left unexpanded",
                         what.c_str());
            }
            storage = std::move(next);
            work = storage;
            scan = 0;
        }
    }
    if (ex.cut) frozen = out.size() + (work.size() - scan);
    out.append(work, scan, std::string_view::npos);
    return out;
}

}  // namespace

void set(const std::string& name, const std::string& text) {
    table()[name] = text;
}

std::string get(const std::string& name) {
    auto it = table().find(name);
    return it == table().end() ? std::string() : it->second;
}

void erase(const std::string& name) {
    table().erase(name);
}

void clear() {
    table().clear();
}

bool hasReference(std::string_view text) {
    const size_t a = findMarker(text, 0);
    return a != std::string_view::npos && findMarker(text, a + kMarker.size()) != std::string_view::npos;
}

std::string parse(std::string_view text) {
    if (!hasReference(text)) return std::string(text);
    LoadBudget& load = loadBudget();
    size_t limit = kMaxProduced;
    if (load.open > 0) {
        const size_t left = kMaxProducedPerLoad - std::min(load.spent, kMaxProducedPerLoad);
        if (left == 0) {
            if (!load.logged)
                eng::log(
                    "macros: the load's macros gave %zu MiB of text; its other references are left "
                    "unexpanded",
                    kMaxProducedPerLoad >> 20);
            load.logged = true;
            return std::string(text);
        }
        limit = std::min(limit, left);
    }
    std::string plain;
    size_t produced = 0;
    if (expandPlain(text, plain, limit, produced)) {
        if (load.open > 0) load.spent += produced;
        return plain;
    }
    Expansion ex;
    ex.limit = limit;
    size_t frozen = 0;
    std::string out = expand(text, ex, frozen);
    // A call cut short by the load's allowance has spent it all.
    if (load.open > 0)
        load.spent = ex.cut && limit < kMaxProduced ? kMaxProducedPerLoad : load.spent + ex.produced;
    return out;
}

Budget::Budget() {
    LoadBudget& load = loadBudget();
    if (load.open++ == 0) load = LoadBudget{1, 0, false};
}

Budget::~Budget() {
    --loadBudget().open;
}

Temporal::Temporal(std::initializer_list<std::pair<std::string, std::string>> macros)
    : Temporal(std::vector<std::pair<std::string, std::string>>(macros)) {}

Temporal::Temporal(std::vector<std::pair<std::string, std::string>> macros) : _macros(std::move(macros)) {
    for (const auto& [name, text] : _macros) set(name, text);
}

Temporal::~Temporal() {
    for (const auto& [name, text] : _macros) erase(name);
}

}  // namespace sx::macros
