#pragma once

#include <gtest/gtest.h>

#include <list>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "engine/audio/NullAudioDevice.h"
#include "support/EngineTest.h"
#include "sx/Audio/AudioEngine.h"
#include "sx/Events.h"
#include "sx/NodeExt.h"
#include "sx/ObjectFactory.h"
#include "sx/common/macros.h"
#include "sx/loadxml/xmlLoader.h"

namespace sxtest {

// What the probes and events below did, in order.
inline std::vector<std::string>& journal() {
    static std::vector<std::string> j;
    return j;
}

// A NodeExt that notes its onLoaded() and takes properties of its own.
class Probe : public sx::NodeExt_ {
public:
    static sx::IntrusivePtr<Probe> create() { return eng::createWithInit<Probe>(); }
    void onLoaded() override {
        journal().push_back("loaded:" + getName());
        NodeExt_::onLoaded();
    }
    bool setProperty(int property, std::string_view value) override {
        if (property != sx::xmlLoader::kTag || value != "hooked") return false;
        journal().push_back("tag hooked");
        return true;
    }
    bool setProperty(const std::string& property, const std::string& value) override {
        if (property != "probe_attr") return false;
        journal().push_back("probe_attr=" + value);
        return true;
    }
    using NodeExt::setProperty;
};

// A probe that loads its own description from its init(), as game classes do.
class SelfLoading : public Probe {
public:
    static sx::IntrusivePtr<SelfLoading> create() { return eng::createWithInit<SelfLoading>(); }
    bool init() override {
        if (!Probe::init()) return false;
        load("sx", "part.xml");
        return true;
    }
};

// An event that notes its "mark" when it runs.
class RecordEvent : public sx::EventBase {
public:
    static sx::IntrusivePtr<RecordEvent> create() { return sx::make_intrusive<RecordEvent>(); }
    void execute(sx::NodeExt* owner) override {
        eng::Node* target = getTarget(owner);
        journal().push_back("event:" + _mark + (target ? "@" + target->getName() : "@none"));
    }
    void setParam(const std::string& name, const std::string& value) override {
        if (name == "mark") {
            _mark = value;
        } else {
            EventBase::setParam(name, value);
        }
    }
    std::string getParam(const std::string& name) const override { return name == "mark" ? _mark : ""; }

private:
    std::string _mark;
};

inline void bookTestTypes() {
    static const bool booked = [] {
        auto& factory = sx::Factory::shared();
        factory.book<Probe>("probe");
        factory.book<SelfLoading>("selfloading");
        factory.book<RecordEvent>("record");
        return true;
    }();
    (void)booked;
}

class SxTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        bookTestTypes();
        journal().clear();
    }
    void TearDown() override {
        soundsLast(0);
        sx::macros::clear();
        journal().clear();
        EngineTest::TearDown();
    }
    // The first element of an XML text (kept alive by the fixture).
    pugi::xml_node xml(const char* text) {
        _documents.emplace_back();
        EXPECT_TRUE(_documents.back().load_string(text)) << text;
        return _documents.back().document_element();
    }
    sx::IntrusivePtr<eng::Node> build(const char* text) { return sx::xmlLoader::load_node(xml(text)); }
    // The sound effects playing now.
    size_t playingSounds() const {
        auto& audio = sx::AudioEngine::shared();
        size_t n = 0;
        for (int id : audio.playingEffects()) n += audio.isEffectPlaying(id);
        return n;
    }
    // Sounds that are not looped play this long on the silent device (by default they end at once).
    void soundsLast(float seconds) {
        if (auto* device = dynamic_cast<eng::NullAudioDevice*>(director()->getAudioDevice()))
            device->setSoundDuration(seconds);
    }
    int linesWith(const std::string& fragment) const {
        int n = 0;
        for (const auto& line : logLines) n += line.find(fragment) != std::string::npos;
        return n;
    }

private:
    std::list<pugi::xml_document> _documents;
};

}  // namespace sxtest
