#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <pugixml.hpp>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "sx/common/macros.h"

namespace fuzz {

// Log lines are data errors being reported, which is expected; assertions keep their default
// (abort), so a programming error is a finding.
inline void quietLog() {
    static const bool done = (eng::setLogSink([](const std::string&) {}), true);
    (void)done;
}

// Quiet logs and no search paths, so that names of files in the input read nothing.
inline void withoutFiles() {
    quietLog();
    static const bool done = (eng::FileUtils::getInstance()->setSearchPaths({}), true);
    (void)done;
}

// Quiet logs, no search paths and no macros left by the last input; the input's first element when
// it is an XML document, null otherwise.
inline pugi::xml_node xmlInput(pugi::xml_document& document, const std::uint8_t* data, std::size_t size) {
    withoutFiles();
    sx::macros::clear();
    if (!document.load_buffer(data, size)) return {};
    return document.document_element();
}

// A broken invariant: abort with a reason, so libFuzzer keeps the input.
inline void require(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "fuzz invariant broken: %s\n", what);
    std::abort();
}

}  // namespace fuzz
