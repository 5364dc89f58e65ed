#pragma once
// The start and frame phases: every behaviour of the scene, in execution order (priority,
// then creation order), and the ones still waiting for their start step. Behaviours made while
// a phase runs wait for the next frame's phase.

#include "platform/Behaviour.h"

#include <cstdint>
#include <map>
#include <vector>

namespace hop {

class SceneObject;

class BehaviourPhases {
public:
    /// Takes a behaviour into both phases; it starts in the next start phase that finds it live.
    void add(Behaviour& behaviour);
    BehaviourPhases();

    /// Frame phase 3: start steps of the live behaviours that have not started, in execution order.
    void runStart();
    /// Frame phase 4: frame steps of the live, started behaviours, in execution order.
    void runFrame();
    /// Lets go of the behaviours of objects marked for destruction (before they are deleted).
    void forgetDestroyed();

    /// A behaviour is live while its object is active in the hierarchy and not destroyed.
    static void setLive(Behaviour& behaviour, bool live) { behaviour.live_ = live; }
    static bool live(const Behaviour& behaviour) { return behaviour.live_; }

private:
    struct Bucket {
        std::vector<Behaviour*> list;  // in creation order
        size_t frozen = 0;             // how many take part in the running phase
    };
    std::map<int, Bucket> buckets_;     // by priority
    std::vector<Behaviour*> toStart_;   // added and not started yet
    std::vector<Behaviour*> starting_;  // the start phase's own list, kept for its storage
    uint64_t nextOrder_ = 1;
};

}  // namespace hop
