#include "engine/services/ServiceAnswers.h"

#include <algorithm>

namespace hop {

void ServiceAnswers::traceCall(const char* event, const ServiceCall& call) {
    if (trace_.on()) trace_.emit(event, {{"op", call.op}, {"args", call.args}});
}

void ServiceAnswers::traceQuery(const char* event, std::string_view op, bool answer) {
    if (trace_.on()) trace_.emit(event, {{"op", std::string(op)}, {"args", nlohmann::json::array()}, {"answer", answer}});
}

uint64_t ServiceAnswers::dueFrame(int afterFrames) const {
    return time_.frame + static_cast<uint64_t>(std::max(afterFrames, 1));
}

void ServiceAnswers::deliverDue() {
    if (pending_.empty()) return;
    // Take the due ones out first: what they post (a listener calling the port again) has a
    // later due frame and stays for another frame.
    std::vector<Pending> due;
    std::vector<Pending> later;
    for (Pending& p : pending_) (p.due <= time_.frame ? due : later).push_back(std::move(p));
    pending_ = std::move(later);
    for (Pending& p : due) {
        if (p.guarded) {
            const SceneObject* owner = p.owner.get();
            if (!owner || owner->isDestroyed()) continue;  // the listener goes with its object
        }
        traceCall(p.event, p.answer);
        p.deliver();
    }
}

void ServiceAnswers::dropPending(const char* event) {
    std::erase_if(pending_, [event](const Pending& p) { return std::string_view(p.event) == event; });
}

}  // namespace hop
