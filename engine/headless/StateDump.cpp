/*
 * Walks a const World once and copies what it finds into a single JSON tree, leaving the world
 * unchanged.
 */
#include "engine/headless/StateDump.h"

#include "platform/Components.h"
#include "platform/Describe.h"
#include "platform/Registry.h"

namespace hop {

Json dumpState(const World& world) {
    Json state;
    state["frame"] = world.time().frame;
    state["time"] = world.time().now;
    state["scene"] = world.sceneName();
    state["timeScale"] = world.time().scale;
    // Keys join the class and variable names with a dot, so equal names in two classes stay apart.
    // Starting from object() makes an empty set come out as {} and not null.
    Json shared = Json::object();
    for (const Description* d : world.content().registry().all())
        for (const SharedInfo& s : d->shared) shared[d->name + "." + s.name] = s.dump();
    state["shared"] = std::move(shared);
    Json objects = Json::array();
    for (const auto& o : world.objects()) {
        // Inactive objects stay in the dump, marked by "active"; destroyed ones still in the list
        // do not.
        if (o->isDestroyed()) continue;
        Json j{{"id", o->id()}, {"name", o->name()}, {"tag", o->tag()}, {"active", o->activeInHierarchy()},
               {"position", dumpValue(o->position())}, {"rotation", dumpValue(o->rotation())},
               {"scale", dumpValue(o->localScale())}};
        // A root object has no "parent" key at all.
        if (o->parent()) j["parent"] = o->parent()->id();
        if (auto* s = o->get<Sprite>()) {
            j["sprite"] = s->sprite.name;
            j["alpha"] = s->color.a;
        }
        if (auto* t = o->get<Text>()) {
            j["text"] = t->text;
            // The sprite's alpha wins when an object has both: sprite 0.5 and text 1 gives 0.5.
            if (!j.contains("alpha")) j["alpha"] = t->color.a;
        }
        if (auto* a = o->get<AudioSource>()) j["volume"] = a->volume;
        if (auto* slider = o->get<Slider>()) j["value"] = slider->value;
        objects.push_back(std::move(j));
    }
    state["objects"] = std::move(objects);
    Json prefs = Json::object();
    for (const auto& [key, value] : world.preferences().entries()) prefs[key] = value;
    state["prefs"] = std::move(prefs);
    state["services"] = world.services().state();
    return state;
}

}  // namespace hop
