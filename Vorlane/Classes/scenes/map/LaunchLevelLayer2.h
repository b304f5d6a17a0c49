#pragma once

#include "sx/IntrusivePtr.h"
#include "sx/LayerExt.h"

// The mode window of a level: "ini/map/choose2.xml" (or "ini/map/choose2_survival.xml"), with the
// fees, rewards and stars of the level in its macros. Its buttons "normal" and "hard" pick the mode
// it shows (the nodes "normal" and "hard", each with its start button, and "caption/normal" or
// "caption/hard", at the window's top or in its "panel"); the start buttons call the map's "pushgame_"
// callbacks, so the map must be a callback directory while the window loads.
class LaunchLevelLayer2 : public sx::LayerExt {
public:
    static constexpr const char* kFile = "ini/map/choose2.xml";
    static constexpr const char* kSurvivalFile = "ini/map/choose2_survival.xml";

    static sx::IntrusivePtr<LaunchLevelLayer2> create(int level, bool survival);
    // The macros of a choose window for the level (the simple window uses them too).
    static void setMacros(int level, bool survival);

    Callback get_callback_by_description(const std::string& name) override;
    // 1 normal, 2 hard.
    void select(int mode);
    int getSelectedMode() const { return _mode; }
    int getLevel() const { return _level; }

    // A node of the window by path, at its top or in its "panel".
    eng::Node* findNode(const std::string& path);

private:
    int _level = 0;
    int _mode = 1;
};
