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
        ObjectRef owner;
        bool guarded = false;
        if (auto* component = dynamic_cast<Component*>(&listener); component && component->attached()) {
            owner = component->object().ref();
            guarded = true;
        }
        hold(Pending{dueFrame(afterFrames), event, std::move(answer), guarded, owner,
                     [&listener, deliver = std::move(deliver)] { deliver(listener); }});
    }

    /// Delivers the answers due in this frame, in the order they were posted; runs once at the
    /// start of every frame. Answers posted while these run wait for a later frame.
    void deliverDue();
    /// Forgets the answers of one port that have not been delivered (its provider is replaced).
    void dropPending(const char* event);
    size_t pending() const { return pending_.size(); }

private:
    struct Pending {
        uint64_t due;
        const char* event;
        ServiceCall answer;
        bool guarded;
        ObjectRef owner;
        std::function<void()> deliver;
    };
    uint64_t dueFrame(int afterFrames) const;
    void hold(Pending answer) { pending_.push_back(std::move(answer)); }

    const Time& time_;
    TraceEvents& trace_;
    std::vector<Pending> pending_;
};

}  // namespace hop
