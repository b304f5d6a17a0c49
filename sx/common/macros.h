#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace sx::macros {

// The process-wide table of text macros. Any value read from data may name one between two "##"
// markers; parse() replaces each reference by the macro's text (or, for a name that is not
// defined, by the name itself), expanding that text first. Main thread only.
//
// The replacement joins the text that is still to be scanned, so markers it brings may pair with
// markers after it. A macro that refers to itself, directly or through others, is a data error:
// the reference that closes the loop is left as written and its name is logged once. Expansion is
// also cut short, with one log line, past 64 nested macros or 1 MiB of text produced (replacements,
// and text scanned again after a replacement that brings markers) in one call, so that no data can
// exhaust the stack or memory.
//
// A load opens a Budget: while one is open, every call shares one allowance of 16 MiB, so that a
// document of many references to a large macro costs that much in all rather than 1 MiB for each,
// and any file loads in time proportional to its size. Once it is spent, the load's remaining
// references are left as written (logged once per load).
void set(const std::string& name, const std::string& text);
// Empty when the name is not defined.
std::string get(const std::string& name);
void erase(const std::string& name);
void clear();
std::string parse(std::string_view text);
// Whether parse() could change the text: it holds two "##" markers. Cheap, for callers that would
// rather keep the text as it is than copy it.
bool hasReference(std::string_view text);

// The allowance of one load, from construction to destruction. Budgets nest: an inner one (a
// template read by a screen, a file read by a load) shares the outermost one's. Main thread only.
class Budget {
public:
    Budget();
    ~Budget();
    Budget(const Budget&) = delete;
    Budget& operator=(const Budget&) = delete;
};

// Defines macros for a scope and erases those names when it ends (earlier values are not
// restored).
class Temporal {
public:
    Temporal(std::initializer_list<std::pair<std::string, std::string>> macros);
    explicit Temporal(std::vector<std::pair<std::string, std::string>> macros);
    ~Temporal();
    Temporal(const Temporal&) = delete;
    Temporal& operator=(const Temporal&) = delete;

private:
    std::vector<std::pair<std::string, std::string>> _macros;
};

}  // namespace sx::macros
