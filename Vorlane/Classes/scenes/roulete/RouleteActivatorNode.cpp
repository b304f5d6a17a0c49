/*
 * Opens the ticket roulette without a press. Entering the scene compares the ticket count with
 * RouleteLayer::kPrice, and open() pushes the roulette on the root scene when the price is
 * reached. Leaving removes the ticket observer, whose callback holds a plain pointer to this node.
 */
#include "scenes/roulete/RouleteActivatorNode.h"

#include "scenes/roulete/RouleteLayer.h"
#include "support/ScoreCounter.h"
#include "sx/ObjectFactory.h"
#include "sx/SmartScene.h"

namespace {

// Each activator watches the tickets under an id of its own.
int nextObserverId() {
    static int next = 0x55050000;
    return next++;
}

}  // namespace

sx::IntrusivePtr<RouleteActivatorNode> RouleteActivatorNode::create() {
    auto node = eng::createWithInit<RouleteActivatorNode>();
    if (!node) return nullptr;
    node->_observerId = nextObserverId();
    return sx::IntrusivePtr<RouleteActivatorNode>(node.get());
}

void RouleteActivatorNode::registerType() {
    auto& factory = sx::Factory::shared();
    if (!factory.isBooked(kType)) factory.book<RouleteActivatorNode>(kType);
}

void RouleteActivatorNode::onEnter() {
    eng::Node::onEnter();
    auto& tickets = ScoreCounter::shared();
    _active = tickets.getMoney(ScoreCounter::Tickets) >= RouleteLayer::kPrice;
    if (!_observing) {
        _observing = true;
        // The callback only updates the flag: tickets that reach the price later open nothing
        // until the node enters a scene again.
        tickets.observer(ScoreCounter::Tickets).add(_observerId, [this](int count) {
            _active = count >= RouleteLayer::kPrice;
        });
    }
    if (_active && !_opened) open();
}

void RouleteActivatorNode::onExit() {
    if (_observing) ScoreCounter::shared().observer(ScoreCounter::Tickets).remove(_observerId);
    _observing = false;
    eng::Node::onExit();
}

void RouleteActivatorNode::open() {
    eng::Node* root = this;
    while (root->getParent()) root = root->getParent();
    auto* scene = dynamic_cast<sx::SmartScene*>(root);
    if (!scene) return;
    auto roulete = RouleteLayer::create();
    if (!roulete) return;
    // Set only once a layer exists, so a root that is no SmartScene or a missing layout leaves the
    // next entry free to try again.
    _opened = true;
    scene->pushLayer(roulete.ptr(), true, false);
}
