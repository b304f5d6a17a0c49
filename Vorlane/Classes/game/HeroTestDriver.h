#pragma once

#include <string>

// A trial battle with one hero at a high level: the hero alone goes into the next battle with
// the experience of level 15 (or the table's top), held in memory only, so whatever happens
// during the trial (a quit included) the stored hero stays as it was.
class HeroTestDriver {
public:
    // "hero3" is hero number 2; false (nothing changed) for a name that is not "hero<N>".
    bool setHero(const std::string& name);
    // The player's own heroes and experience again; the trial counts as played.
    void restoreHero();
    const std::string& getHero() const { return _name; }

private:
    std::string _name;
};
