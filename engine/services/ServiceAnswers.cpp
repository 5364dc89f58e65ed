#include "engine/services/ServiceAnswers.h"

#include <algorithm>

namespace hop {

void ServiceAnswers::traceCall(const char* event, const ServiceCall& call) {
    if (trace_.on()) trace_.emit(event, {{"op", call.op}, {"args", call.args}});
}

void ServiceAnswers::traceQuery(const char* event, std::string_view op, bool answer) {
    if (trace_.on()) trace_.emit(event, {{"op", std::string(op)}, {"args", nlohmann::json::array()}, {"answer", answer}});
}

uint64_t ServiceAnswers::frameAfter(int frames) const {
    return time_.frame + static_cast<uint64_t>(std::max(frames, 1));
}

void ServiceAnswers::deliverDue() {
    if (pending_.empty()) return;
    // Take the due ones out first: what they post (a listener calling the port again) has a
    // later due frame and stays for another frame.
    constexpr double kSlack = 1e-9;  // frame times add up in floats
    std::vector<Pending> due;
    std::vector<Pending> later;
    for (Pending& p : pending_)
        (p.dueFrame <= time_.frame && p.dueTime <= time_.unscaledNow + kSlack ? due : later).push_back(std::move(p));
    pending_ = std::move(later);
    for (Pending& p : due) {
        if (p.settle) p.settle();
        void* listener = p.listener.get();
        if (!listener) continue;  // the listener went with its object
        traceCall(p.event, p.answer);
        p.deliver(listener);
    }
}

void ServiceAnswers::dropPending(const char* event) {
    std::erase_if(pending_, [event](const Pending& p) { return std::string_view(p.event) == event; });
}

}  // namespace hop
