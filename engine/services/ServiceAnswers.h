#pragma once
// What the service providers have to say. Every call made to a port and every answer it gives
// goes to the trace as an `ads` or `gameservices` event with `op` and `args`; answers wait here
// and are delivered at the start of a later frame, never inside the call that asked.

#include "engine/headless/Trace.h"
#include "platform/Component.h"
#include "platform/Refs.h"
#include "platform/SceneObject.h"
#include "platform/Time.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace hop {

/// The trace event of each port.
inline constexpr const char* kAdsEvent = "ads";
inline constexpr const char* kGameServicesEvent = "gameservices";

/// One call to a port as the trace and the scripted providers record it.
struct ServiceCall {
    std::string op;
    nlohmann::json args;
    friend bool operator==(const ServiceCall&, const ServiceCall&) = default;
};

/// The arguments of a call or an answer, as the trace lists them.
template <class... Args>
nlohmann::json argsOf(const Args&... args) {
    nlohmann::json list = nlohmann::json::array();
    [[maybe_unused]] auto add = [&list](const auto& value) {
        if constexpr (std::is_convertible_v<decltype(value), std::string_view>)
            list.push_back(std::string(std::string_view(value)));
        else
            list.push_back(value);
    };
    (add(args), ...);
    return list;
}

/// A listener that a provider answers later, perhaps more than once (a show's "clicked" and
/// "completed"). One that is a component of a scene object reads as null once its object is
/// gone or marked for destruction.
template <class Listener>
class ListenerRef {
public:
    ListenerRef() = default;
    explicit ListenerRef(Listener& listener) : listener_(&listener) {
        if (auto* component = dynamic_cast<Component*>(&listener); component && component->attached()) {
            owner_ = component->object().ref();
            guarded_ = true;
        }
    }
    Listener* get() const {
        if (guarded_) {
            const SceneObject* owner = owner_.get();
            if (!owner || owner->isDestroyed()) return nullptr;
        }
        return listener_;
    }

private:
    Listener* listener_ = nullptr;
    ObjectRef owner_;
    bool guarded_ = false;
};

/// When an answer falls due: no earlier than `frames` frames from now (1: the next frame;
/// less counts as 1) and no earlier than `seconds` of real (unscaled) time from now.
struct AnswerDelay {
    int frames = 1;
    double seconds = 0;
};

class ServiceAnswers {
public:
    ServiceAnswers(const Time& time, TraceEvents& trace) : time_(time), trace_(trace) {}

    /// Traces a call made to the port `event`.
    void traceCall(const char* event, const ServiceCall& call);
    /// Traces a question put to the port, with the answer it got at once.
    void traceQuery(const char* event, std::string_view op, bool answer);

    /// Holds an answer for `afterFrames` frames (1: the next frame; less counts as 1). When it
    /// is delivered it is traced as `answer`, then `deliver` runs with the listener. A listener
    /// that is a component of a scene object is dropped, untraced, once its object is gone or
    /// marked for destruction.
    template <class Listener, class Deliver>
    void post(const char* event, Listener& listener, ServiceCall answer, Deliver deliver, int afterFrames = 1) {
        post(event, listener, std::move(answer), std::move(deliver), AnswerDelay{afterFrames, 0}, {});
    }
    /// The same, due after `delay`. `settle`, when given, runs as the answer falls due even if
    /// its listener is gone: the provider's own change (an advert that has now loaded).
    template <class Listener, class Deliver>
    void post(const char* event, Listener& listener, ServiceCall answer, Deliver deliver, AnswerDelay delay,
              std::function<void()> settle) {
        hold(Pending{frameAfter(delay.frames), time_.unscaledNow + delay.seconds, event, std::move(answer),
                     ListenerRef<Listener>(listener), std::move(settle),
                     [deliver = std::move(deliver)](void* l) { deliver(*static_cast<Listener*>(l)); }});
    }

    /// Delivers the answers due in this frame, in the order they were posted; runs once at the
    /// start of every frame. Answers posted while these run wait for a later frame.
    void deliverDue();
    /// Forgets the answers of one port that have not been delivered (its provider is replaced).
    void dropPending(const char* event);
    size_t pending() const { return pending_.size(); }

private:
    struct Pending {
        /// Type-erased ListenerRef: the listener, or null once it is gone.
        class Target {
        public:
            template <class Listener>
            Target(ListenerRef<Listener> ref)  // NOLINT: made from any listener's ref
                : get_([ref] { return static_cast<void*>(ref.get()); }) {}
            void* get() const { return get_(); }

        private:
            std::function<void*()> get_;
        };
        uint64_t dueFrame;
        double dueTime;  // unscaled seconds
        const char* event;
        ServiceCall answer;
        Target listener;
        std::function<void()> settle;
        std::function<void(void*)> deliver;
    };
    uint64_t frameAfter(int frames) const;
    void hold(Pending answer) { pending_.push_back(std::move(answer)); }

    const Time& time_;
    TraceEvents& trace_;
    std::vector<Pending> pending_;
};

}  // namespace hop
