#include "engine/scene/World.h"

#include "engine/scene/ObjectBuilder.h"
#include "platform/Behaviour.h"
#include "platform/Components.h"
#include "platform/Describe.h"
#include "platform/Registry.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <stdexcept>

namespace hop {

namespace {
constexpr float kLongestFrame = 1.0f / 3.0f;

bool isSurvivor(const SceneObject& object) {
    for (const SceneObject* o = &object; o; o = o->parent())
        if (o->keptAcrossScenes()) return true;
    return false;
}

void forSubtree(SceneObject& object, const auto& visit) {
    visit(object);
    for (SceneObject* child : object.children()) forSubtree(*child, visit);
}
}  // namespace

namespace {
constexpr size_t kObjectsAhead = 1024;
}  // namespace

World::World(Content& content, Preferences& prefs, WorldOptions options)
    : content_(content),
      prefs_(prefs),
      options_(std::move(options)),
      random_(options_.seed),
      app_(AppPlatformOptions{options_.platform, options_.echoLog, options_.openUrl}, trace_) {
    callScheduler_ = &calls_;
    // Room made ahead for the objects and timed removals of a busy stage, so that play itself
    // does not grow them.
    objects_.reserve(kObjectsAhead);
    timedDestroys_.reserve(kObjectsAhead);
}

World::~World() {
    // Children go with their parents; delete leaves first so no object outlives its parent.
    while (!objects_.empty()) objects_.pop_back();
}

// ----- Objects -----

SceneObject* World::create(const TemplateRef& tmpl, Vec3 position) {
    const Vec3 rotation{};
    return tmpl.resolved ? instantiate(*tmpl.resolved, &position, &rotation) : nullptr;
}

SceneObject* World::create(const TemplateRef& tmpl, Vec3 position, float degreesZ) {
    const Vec3 rotation{0, 0, degreesZ};
    return tmpl.resolved ? instantiate(*tmpl.resolved, &position, &rotation) : nullptr;
}

SceneObject* World::create(const TemplateRef& tmpl) {
    return tmpl.resolved ? instantiate(*tmpl.resolved, nullptr, nullptr) : nullptr;
}

SceneObject* World::instantiate(const Template& tmpl, const Vec3* position, const Vec3* rotation) {
    ObjectBuilder::make(tmpl.root, nullptr, this, scratch_);
    SceneObject* root = scratch_.objects.front().get();
    if (position) root->localPosition_ = *position;
    if (rotation) root->rotation_ = *rotation;
    // The template was checked when it was first read, so its settings apply cleanly.
    adoptScratch(tmpl.file, root);
    return root;
}

SceneObject* World::build(const ObjectSpec& blueprint, SceneObject* parent) {
    ObjectBuilder::make(blueprint, parent, this, scratch_);
    SceneObject* root = scratch_.objects.front().get();
    adoptScratch("(built in code)", root);
    return root;
}

// Gives the objects just built their ids and handles, applies their settings, takes them
// into the scene and commits them. The scratch list is free again before any behaviour wakes
// (and perhaps builds objects of its own).
void World::adoptScratch(const std::filesystem::path& file, const SceneObject* traced) {
    for (auto& o : scratch_.objects) {
        o->id_ = nextId_++;
        o->slot_ = object_slots::acquire(o.get(), o->generation_);
    }
    ObjectBuilder::applySettings(scratch_, 0, content_, file);
    const size_t first = objects_.size();
    for (auto& o : scratch_.objects) objects_.push_back(std::move(o));
    scratch_.objects.clear();
    scratch_.specs.clear();
    if (traced) traceCreate(*traced);
    commit(first, objects_.size());
}

Component& World::addComponent(SceneObject& object, const Description& type) {
    std::unique_ptr<Component> component = type.create();
    component->attach(&object, &type, this);
    Component& added = *component;
    object.components_.push_back(std::move(component));
    if (added.isBehaviour()) {
        auto* b = static_cast<Behaviour*>(&added);
        registerBehaviour(*b);
        const bool live = object.activeInHierarchy_ && !object.destroyed_;
        BehaviourPhases::setLive(*b, live);
        if (object.woken_ && live) b->wake();
    }
    return added;
}

void World::registerBehaviour(Behaviour& b) { phases_.add(b); }

void World::setLive(SceneObject& object, bool live) {
    for (const auto& c : object.components_)
        if (c->isBehaviour()) BehaviourPhases::setLive(static_cast<Behaviour&>(*c), live);
}

void World::commit(size_t first, size_t end) {
    for (size_t i = first; i < end; ++i) {
        SceneObject& o = *objects_[i];
        o.committed_ = true;
        for (const auto& c : o.components_)
            if (c->isBehaviour()) registerBehaviour(static_cast<Behaviour&>(*c));
    }
    // Parents come before their children, so each sees its parent's final state.
    for (size_t i = first; i < end; ++i) objects_[i]->updateActiveInHierarchy();
    // Waking may add objects behind these (and move the list), so go by index.
    for (size_t i = first; i < end; ++i) {
        SceneObject& o = *objects_[i];
        if (o.activeInHierarchy_ && !o.destroyed_) activateTree(o);
    }
}

// Tells the systems, wakes the behaviours the first time, and plays sounds set to play on wake.
void World::activateTree(SceneObject& o) {
    setLive(o, true);
    for (WorldSystem* s : systems_) s->onObjectActivated(o);
    if (!o.woken_) {
        o.woken_ = true;
        // A behaviour that destroys its object as it wakes wakes none of the ones after it.
        for (size_t i = 0; i < o.components_.size() && !o.destroyed_; ++i)
            if (o.components_[i]->isBehaviour()) static_cast<Behaviour*>(o.components_[i].get())->wake();
    }
    if (!tracing()) return;
    for (const auto& c : o.components_) {
        if (c->typeKey() != &componentTypeKey<AudioSource>) continue;
        const auto& source = static_cast<const AudioSource&>(*c);
        if (source.playOnWake && !source.clip.empty()) trace("sound", {{"clip", source.clip.name}, {"id", o.id_}});
    }
}

void World::objectActiveChanged(SceneObject& object, bool on) {
    if (tracing()) trace("active", {{"id", object.id_}, {"name", object.name_}, {"on", on}});
    forSubtree(object, [&](SceneObject& o) {
        const bool was = o.activeInHierarchy_;
        o.updateActiveInHierarchy();
        if (was == o.activeInHierarchy_ || o.destroyed_) return;
        if (o.activeInHierarchy_) {
            activateTree(o);
        } else {
            setLive(o, false);
            for (WorldSystem* s : systems_) s->onObjectDeactivated(o);
        }
    });
}

void World::destroy(SceneObject& object, float delaySeconds) {
    if (object.destroyed_) return;
    if (delaySeconds > 0 && std::isfinite(delaySeconds)) {
        timedDestroys_.push_back({time_.now + delaySeconds, object.ref()});
        return;
    }
    markDestroyed(object);
}

void World::markDestroyed(SceneObject& object) {
    forSubtree(object, [this](SceneObject& o) {
        flagDestroyed(o);
        setLive(o, false);
    });
    anyMarked_ = true;
}

SceneObject* World::findFirstByTag(std::string_view tag) {
    for (const auto& o : objects_)
        if (o->tag_ == tag && o->activeInHierarchy_ && !o->destroyed_ && o->committed_) return o.get();
    return nullptr;
}

std::vector<SceneObject*> World::findAllByTag(std::string_view tag) {
    std::vector<SceneObject*> found;
    for (const auto& o : objects_)
        if (o->tag_ == tag && o->activeInHierarchy_ && !o->destroyed_ && o->committed_) found.push_back(o.get());
    return found;
}

SceneObject* World::findByName(std::string_view name) const {
    for (const auto& o : objects_)
        if (o->name_ == name && !o->destroyed_) return o.get();
    return nullptr;
}

void World::keepAcrossScenes(SceneObject& object) {
    if (SceneObject* parent = object.parent_) {
        // Only whole trees survive a scene change: the object leaves its parent, staying put.
        const Vec3 where = object.position();
        auto& siblings = parent->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), &object), siblings.end());
        object.parent_ = nullptr;
        object.localPosition_ = where;
    }
    object.keepAcrossScenes_ = true;
}

// ----- Scenes -----

void World::loadScene(std::string_view name) {
    if (!content_.hasScene(name)) {
        write("No scene named '" + std::string(name) + "'; staying in '" + sceneName_ + "'");
        return;
    }
    pendingScene_ = std::string(name);
}

void World::start(std::string_view name) {
    content_.scene(name);  // throws for a missing or broken scene
    replaceScene(std::string(name));
}

void World::replaceScene(const std::string& name) {
    const SceneSpec* blueprint = nullptr;
    try {
        blueprint = &content_.scene(name);
    } catch (const LoadError& e) {
        write(std::string(e.what()) + "; staying in '" + sceneName_ + "'");
        return;
    }
    for (const auto& o : objects_)
        if (!isSurvivor(*o)) flagDestroyed(*o);
    removeMarked();
    calls_.dropCallsOfGone(true);

    sceneName_ = name;
    time_.sinceSceneLoad = 0;
    if (tracing()) trace("scene", {{"name", name}});

    for (const ObjectSpec& root : blueprint->objects) ObjectBuilder::make(root, nullptr, this, scratch_);
    adoptScratch(blueprint->file, nullptr);
    for (WorldSystem* s : systems_) s->onSceneLoaded(*this);
}

// ----- Operations -----

bool World::invoke(Behaviour& behaviour, std::string_view operation) { return behaviour.invoke(operation); }

// ----- The frame -----

void World::addSystem(WorldSystem& system) { systems_.push_back(&system); }

TweenService& World::tweens() {
    if (!tweens_) throw std::logic_error("this world has no tween service");
    return *tweens_;
}

void World::setTimeScale(float scale) {
    if (!std::isfinite(scale) || scale < 0) scale = 0;
    if (scale == time_.scale) return;
    time_.scale = scale;
    if (tracing()) trace("timescale", {{"value", scale}});
}

void World::runFrame(float realSeconds) {
    if (!std::isfinite(realSeconds) || realSeconds < 0) realSeconds = 0;
    const float real = std::min(realSeconds, kLongestFrame);
    ++time_.frame;
    time_.unscaledDelta = real;
    time_.unscaledNow += real;
    if (services_.screens().up()) {
        runScreenFrame(real);
        return;
    }
    time_.delta = real * time_.scale;
    time_.now += time_.delta;
    time_.sinceSceneLoad += time_.delta;
    calls_.setTime(time_.now);

    services_.deliverAnswers();
    for (WorldSystem* s : systems_) s->onInput(*this);
    for (WorldSystem* s : systems_) s->onPhysics(*this, time_.delta);
    phases_.runStart();
    phases_.runFrame();
    if (time_.scale > 0) calls_.runDue();
    for (WorldSystem* s : systems_) s->onTweens(*this, time_.delta);
    endOfFrame();
    for (WorldSystem* s : systems_) s->onFrameEnd(*this);
    services_.screens().endFrame();
    keys_.beginFrame();
}

// A service screen is up: the game is in the background, as on a phone. Game time, physics,
// the behaviours' steps, delayed calls, tweens and the end-of-frame work all wait; only the
// platform's side runs: the answers the services owe, the screen's input and timers, and the
// frame's end (the screen drawn over the still scene, the sound held, screenshots).
void World::runScreenFrame(float realSeconds) {
    time_.delta = 0;
    services_.deliverAnswers();
    for (WorldSystem* s : systems_) s->onScreenInput(*this);
    services_.screens().frame(keys_, realSeconds);
    for (WorldSystem* s : systems_) s->onFrameEnd(*this);
    services_.screens().endFrame();
    keys_.beginFrame();
}

void World::endOfFrame() {
    if (!timedDestroys_.empty()) {
        // Take out the due ones, keeping the rest in order, then mark them (marking can
        // schedule nothing new, so the list is stable here).
        size_t kept = 0;
        for (size_t i = 0; i < timedDestroys_.size(); ++i) {
            const TimedDestroy d = timedDestroys_[i];
            if (d.due > time_.now) {
                timedDestroys_[kept++] = d;
            } else if (SceneObject* o = d.object.get()) {
                markDestroyed(*o);
            }
        }
        timedDestroys_.resize(kept);
    }
    if (anyMarked_) removeMarked();
    if (!pendingScene_.empty()) {
        std::string name = std::move(pendingScene_);
        pendingScene_.clear();
        replaceScene(name);
    }
}

void World::removeMarked() {
    anyMarked_ = false;
    for (const auto& o : objects_) {
        if (!o->destroyed_) continue;
        for (WorldSystem* s : systems_) s->onObjectRemoved(*o);
        const bool root = !o->parent_ || !o->parent_->destroyed_;
        if (root && tracing()) trace("destroy", {{"id", o->id_}, {"name", o->name_}, {"tag", o->tag_}});
        if (root && o->parent_) {
            auto& siblings = o->parent_->children_;
            siblings.erase(std::remove(siblings.begin(), siblings.end(), o.get()), siblings.end());
        }
    }
    phases_.forgetDestroyed();
    std::erase_if(timedDestroys_, [](const TimedDestroy& d) { return !d.object || d.object->destroyed_; });
    std::erase_if(objects_, [](const std::unique_ptr<SceneObject>& o) { return o->destroyed_; });
    calls_.dropCallsOfGone(false);
}

void World::reportContact(SceneObject& a, SceneObject& b, ContactKind kind) {
    if (tracing())
        trace("contact", {{"kind", kind == ContactKind::Trigger ? "trigger" : "collision"},
                          {"a", {{"id", a.id_}, {"tag", a.tag_}}},
                          {"b", {{"id", b.id_}, {"tag", b.tag_}}}});
    auto tell = [kind](SceneObject& self, SceneObject& other) {
        // Both sides hear of a contact that began, even once a hook has destroyed one of them:
        // the object is still there until the end of the frame.
        for (size_t i = 0; i < self.components_.size(); ++i) {
            if (!self.components_[i]->isBehaviour()) continue;
            auto* behaviour = static_cast<Behaviour*>(self.components_[i].get());
            const Contact contact{other, kind};
            if (kind == ContactKind::Trigger)
                behaviour->onTriggerContact(contact);
            else
                behaviour->onCollisionContact(contact);
        }
    };
    tell(a, b);
    tell(b, a);
}

// ----- Trace and state -----

void World::traceCreate(const SceneObject& o) {
    if (!tracing()) return;
    const Vec3 p = o.position();
    trace("create", {{"id", o.id_}, {"name", o.name_}, {"tag", o.tag_}, {"template", o.templateName_},
                     {"x", p.x}, {"y", p.y}, {"z", p.z}});
}

void World::textChanged(const Text& text) {
    if (tracing())
        trace("text", {{"id", text.object().id_}, {"name", text.object().name_}, {"text", text.text}});
}

void World::spriteChanged(const Sprite& sprite) {
    if (tracing())
        trace("sprite", {{"id", sprite.object().id_}, {"name", sprite.object().name_}, {"sprite", sprite.sprite.name}});
}

void World::volumeChanged(const AudioSource& source) {
    if (tracing()) trace("volume", {{"id", source.object().id_}, {"value", source.volume}});
}

}  // namespace hop
