/*
 * Delivers events to listeners from front to back. Each dispatch builds a sorted snapshot of the
 * active listeners of one kind and checks each again just before its callback, since an earlier
 * callback may have removed, disabled or frozen it. Removal during a dispatch only clears a flag
 * and addition sets a fresh mark; the outermost dispatch settles both when it ends, so the raw
 * pointers in a snapshot stay valid. Touches go first to one-by-one listeners, which can claim and
 * swallow them, and what is left goes to all-at-once listeners as a group.
 */
#include "engine/input/EventDispatcher.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/scene/Node.h"

namespace eng {

namespace {

// Whether `a` is drawn after `b`, i.e. lies in front of it, by tree order alone. Walks up to the
// common ancestor, so no tree-wide index has to be kept up to date.
bool drawnAfter(const Node* a, const Node* b) {
    if (a == b) return false;
    auto depth = [](const Node* n) {
        int d = 0;
        for (; n->getParent(); n = n->getParent()) ++d;
        return d;
    };
    int da = depth(a), db = depth(b);
    const Node* ca = nullptr;  // the ancestors of a and b just below their common ancestor
    const Node* cb = nullptr;
    // The deeper node climbs first: with a at depth 3 and b at depth 1, a climbs twice and both
    // stand at depth 1. From there they climb together, with ca and cb trailing one step behind.
    for (; da > db; --da) a = (ca = a)->getParent();
    for (; db > da; --db) b = (cb = b)->getParent();
    while (a != b) {
        a = (ca = a)->getParent();
        b = (cb = b)->getParent();
    }
    // A parent draws after its children below z 0 and before the others.
    if (!ca) return cb->getLocalZOrder() < 0;
    // One of the two stays null when that node is itself the ancestor. Here b is: a branch at z 0
    // lies in front of it, one at z -1 behind. The line above is the mirror case.
    if (!cb) return ca->getLocalZOrder() >= 0;
    if (ca->getLocalZOrder() != cb->getLocalZOrder()) return ca->getLocalZOrder() > cb->getLocalZOrder();
    return ca->getOrderOfArrival() > cb->getOrderOfArrival();
}

}  // namespace

EventDispatcher::EventDispatcher() = default;
EventDispatcher::~EventDispatcher() = default;

void EventDispatcher::addListener(EventListener* l) {
    l->_registered = true;
    // Held back until the outermost dispatch ends, so a listener added in a callback gets neither
    // the event being delivered nor one dispatched from inside it.
    if (_dispatching) {
        l->_fresh = true;
        ++_freshCount;
    }
    // A listener removed and added again within one dispatch still has its entry; without this
    // check it would be listed twice and called twice per event.
    if (!l->_listed) {
        l->_listed = true;
        _listeners.emplace_back(l);
    }
}

void EventDispatcher::unregister(EventListener* l) {
    if (!l->_registered) return;
    // The entry stays in _listeners, because a loop over it or a snapshot of raw pointers may be
    // in use; finishDispatch takes it out.
    l->_registered = false;
    // Claims go at once; a listener registered again later must not answer for touches it took
    // before.
    if (l->getKind() == EventListener::Kind::TouchOneByOne)
        static_cast<EventListenerTouchOneByOne*>(l)->_claimed.clear();
    _hasDead = true;
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    ENG_ASSERT(listener && node, "listener and node must not be null");
    ENG_ASSERT(!listener || !listener->_registered, "listener is already registered");
    if (!listener || !node || listener->_registered) return;
    listener->_node = node;
    listener->_fixedPriority = 0;
    addListener(listener);
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener, int priority) {
    ENG_ASSERT(listener, "listener must not be null");
    ENG_ASSERT(priority != 0, "fixed priority 0 is reserved for scene-graph listeners");
    ENG_ASSERT(!listener || !listener->_registered, "listener is already registered");
    if (!listener || priority == 0 || listener->_registered) return;
    listener->_node = nullptr;
    listener->_fixedPriority = priority;
    addListener(listener);
}

EventListenerCustom* EventDispatcher::addCustomEventListener(const std::string& name,
                                                             std::function<void(EventCustom*)> callback) {
    auto l = EventListenerCustom::create(name, std::move(callback));
    // Priority 1 ranks behind negative priorities and scene-graph listeners. The list's own
    // reference keeps the returned pointer valid until the listener is removed.
    addEventListenerWithFixedPriority(l.get(), 1);
    return l.get();
}

void EventDispatcher::removeEventListener(EventListener* listener) {
    if (!listener || !listener->_registered) return;
    unregister(listener);
    if (!_dispatching) finishDispatch();
}

void EventDispatcher::removeEventListenersForTarget(Node* node, bool recursive) {
    if (!node) return;
    for (auto& l : _listeners)
        if (l->_registered && l->_node == node) unregister(l.get());
    if (recursive)
        for (auto& c : node->getChildren()) removeEventListenersForTarget(c.get(), true);
    if (!_dispatching) finishDispatch();
}

void EventDispatcher::removeCustomEventListeners(const std::string& name) {
    for (auto& l : _listeners)
        if (l->_registered && l->getKind() == EventListener::Kind::Custom &&
            static_cast<EventListenerCustom*>(l.get())->getEventName() == name)
            unregister(l.get());
    if (!_dispatching) finishDispatch();
}

void EventDispatcher::removeAllEventListeners() {
    for (auto& l : _listeners) unregister(l.get());
    if (!_dispatching) finishDispatch();
}

// Counts disabled and fresh listeners too, but not removed ones that still wait for
// finishDispatch.
size_t EventDispatcher::getListenerCount() const {
    return static_cast<size_t>(
        std::count_if(_listeners.begin(), _listeners.end(), [](auto& l) { return l->_registered; }));
}

// A scene-graph listener is silent while its node is not running or is frozen; it stays registered
// and answers again once the node is back.
bool EventDispatcher::isActive(const EventListener* l) const {
    if (!l->_registered || l->_fresh || !l->_enabled) return false;
    if (!l->_node) return true;
    return l->_node->isRunning() && !l->_node->isFrozenInTree();
}

// Built anew for each dispatch, so changed z orders or parents count from the next event without
// any invalidation.
std::vector<EventListener*> EventDispatcher::ordered(EventListener::Kind kind,
                                                     const std::string* customName) const {
    struct Entry {
        EventListener* l;
        int band;  // 0: negative fixed, 1: scene graph, 2: positive fixed
        float globalZ;
    };
    std::vector<Entry> entries;
    for (auto& l : _listeners) {
        if (l->getKind() != kind || !isActive(l.get())) continue;
        if (customName && static_cast<EventListenerCustom*>(l.get())->getEventName() != *customName) continue;
        if (l->_node)
            entries.push_back({l.get(), 1, l->_node->getGlobalZOrder()});
        else
            entries.push_back({l.get(), l->_fixedPriority < 0 ? 0 : 2, 0});
    }
    // Bands come first, giving for example -5, -1, scene graph, 1, 3. Inside the graph a higher
    // global z goes first and tree order settles ties; the stable sort keeps two listeners on one
    // node in list order.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        if (a.band != b.band) return a.band < b.band;
        if (a.band != 1) return a.l->_fixedPriority < b.l->_fixedPriority;
        if (a.globalZ != b.globalZ) return a.globalZ > b.globalZ;
        return drawnAfter(a.l->_node, b.l->_node);
    });
    std::vector<EventListener*> out;
    out.reserve(entries.size());
    for (auto& e : entries) out.push_back(e.l);
    return out;
}

void EventDispatcher::dispatchEvent(Event* event) {
    if (!_enabled || !event) return;
    // A counter, not a flag: a callback may dispatch another event, and the inner one must not
    // compact the list while the outer snapshot is in use.
    ++_dispatching;
    switch (event->getType()) {
        case Event::Type::Touch:
            dispatchTouch(static_cast<EventTouch*>(event));
            break;
        case Event::Type::Mouse: {
            auto* m = static_cast<EventMouse*>(event);
            for (EventListener* l : ordered(EventListener::Kind::Mouse)) {
                if (!isActive(l)) continue;
                auto* ml = static_cast<EventListenerMouse*>(l);
                event->setCurrentTarget(l->_node);
                switch (m->getMouseKind()) {
                    case EventMouse::Kind::Down:
                        if (ml->onMouseDown) ml->onMouseDown(m);
                        break;
                    case EventMouse::Kind::Up:
                        if (ml->onMouseUp) ml->onMouseUp(m);
                        break;
                    case EventMouse::Kind::Move:
                        if (ml->onMouseMove) ml->onMouseMove(m);
                        break;
                    case EventMouse::Kind::Scroll:
                        if (ml->onMouseScroll) ml->onMouseScroll(m);
                        break;
                }
                if (event->isStopped()) break;
            }
            break;
        }
        case Event::Type::Keyboard: {
            auto* k = static_cast<EventKeyboard*>(event);
            for (EventListener* l : ordered(EventListener::Kind::Keyboard)) {
                if (!isActive(l)) continue;
                auto* kl = static_cast<EventListenerKeyboard*>(l);
                event->setCurrentTarget(l->_node);
                auto& cb = k->isPressed() ? kl->onKeyPressed : kl->onKeyReleased;
                if (cb) cb(k->getKeyCode(), event);
                if (event->isStopped()) break;
            }
            break;
        }
        case Event::Type::Custom: {
            auto* c = static_cast<EventCustom*>(event);
            for (EventListener* l : ordered(EventListener::Kind::Custom, &c->getEventName())) {
                if (!isActive(l)) continue;
                auto* cl = static_cast<EventListenerCustom*>(l);
                event->setCurrentTarget(l->_node);
                if (cl->onEvent) cl->onEvent(c);
                if (event->isStopped()) break;
            }
            break;
        }
    }
    --_dispatching;
    if (!_dispatching) finishDispatch();
}

void EventDispatcher::dispatchCustomEvent(const std::string& name, void* userData) {
    EventCustom e(name, userData);
    dispatchEvent(&e);
}

void EventDispatcher::dispatchTouch(EventTouch* event) {
    const auto phase = event->getPhase();
    // Starts as all the touches and shrinks when one is swallowed: if t1 of t1, t2 is swallowed,
    // all-at-once listeners get only t2.
    std::vector<Touch*> remaining = event->getTouches();
    std::vector<EventListener*> oneByOne = ordered(EventListener::Kind::TouchOneByOne);

    bool stopped = false;
    for (Touch* t : event->getTouches()) {
        if (stopped) break;
        for (EventListener* base : oneByOne) {
            if (!isActive(base)) continue;
            auto* l = static_cast<EventListenerTouchOneByOne*>(base);
            event->setCurrentTarget(l->_node);
            bool mine = false;
            if (phase == EventTouch::Phase::Began) {
                if (l->onTouchBegan && l->onTouchBegan(t, event)) {
                    mine = true;
                    // onTouchBegan may have removed this listener; a claim entered now would bring
                    // back what unregister just cleared. The touch still counts as taken, so it
                    // can be swallowed.
                    if (l->_registered) l->_claimed.insert(t);
                }
            } else if (l->_claimed.count(t)) {
                mine = true;
                if (phase == EventTouch::Phase::Moved) {
                    if (l->onTouchMoved) l->onTouchMoved(t, event);
                } else {
                    // Erased before the callback, so a dispatch of the same touch from inside it
                    // cannot end the touch twice.
                    l->_claimed.erase(t);
                    auto& cb = phase == EventTouch::Phase::Ended ? l->onTouchEnded : l->onTouchCancelled;
                    if (cb) cb(t, event);
                }
            }
            // Stopping reaches further than swallowing: the other touches of this event and the
            // all-at-once pass are skipped as well.
            if (event->isStopped()) {
                stopped = true;
                break;
            }
            // Swallowing applies only to a touch this listener has taken. Listeners behind it are
            // not offered that touch, while the next touch starts at the front again.
            if (mine && l->_swallow) {
                remaining.erase(std::remove(remaining.begin(), remaining.end(), t), remaining.end());
                break;
            }
        }
    }

    if (!remaining.empty() && !stopped) {
        // Sorted only now, so the order reflects what the one-by-one callbacks changed.
        for (EventListener* base : ordered(EventListener::Kind::TouchAllAtOnce)) {
            if (!isActive(base)) continue;
            auto* l = static_cast<EventListenerTouchAllAtOnce*>(base);
            event->setCurrentTarget(l->_node);
            switch (phase) {
                case EventTouch::Phase::Began:
                    if (l->onTouchesBegan) l->onTouchesBegan(remaining, event);
                    break;
                case EventTouch::Phase::Moved:
                    if (l->onTouchesMoved) l->onTouchesMoved(remaining, event);
                    break;
                case EventTouch::Phase::Ended:
                    if (l->onTouchesEnded) l->onTouchesEnded(remaining, event);
                    break;
                case EventTouch::Phase::Cancelled:
                    if (l->onTouchesCancelled) l->onTouchesCancelled(remaining, event);
                    break;
            }
            if (event->isStopped()) break;
        }
    }

    // A finished touch is freed after this; no claim may outlive it.
    if (phase == EventTouch::Phase::Ended || phase == EventTouch::Phase::Cancelled) {
        // Goes over the whole list and not just oneByOne, because a listener that was frozen or
        // disabled after the touch began was skipped above and still holds its claim.
        for (auto& l : _listeners) {
            if (l->getKind() != EventListener::Kind::TouchOneByOne) continue;
            auto* ol = static_cast<EventListenerTouchOneByOne*>(l.get());
            for (Touch* t : event->getTouches()) ol->_claimed.erase(t);
        }
    }
}

void EventDispatcher::finishDispatch() {
    if (_freshCount) {
        _freshCount = 0;
        for (auto& l : _listeners) l->_fresh = false;
    }
    if (_hasDead) {
        _hasDead = false;
        auto dead = [](const RefPtr<EventListener>& l) {
            if (l->_registered) return false;
            // The predicate also resets the entry, so a listener that someone else still holds can
            // be added again and keeps no stale node pointer.
            l->_listed = false;
            l->_node = nullptr;
            return true;
        };
        _listeners.erase(std::remove_if(_listeners.begin(), _listeners.end(), dead), _listeners.end());
    }
}

}  // namespace eng
