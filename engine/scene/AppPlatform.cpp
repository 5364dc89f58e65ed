/*
 * Gathers what the running game asks of its host. Each service keeps its state here and, while
 * tracing is on, emits an event, so a refused web address shows up as a log line and not as a url
 * event.
 */
#include "engine/scene/AppPlatform.h"

#include <algorithm>
#include <cctype>
#include <iostream>

namespace hop {

namespace {
constexpr size_t kKeptLogLines = 1000;
}  // namespace

void AppPlatform::write(std::string_view line) {
    // Dropping 500 lines at once means the remaining strings are shifted once in 500 writes, not
    // on each one.
    if (logLines_.size() >= kKeptLogLines) logLines_.erase(logLines_.begin(), logLines_.begin() + kKeptLogLines / 2);
    logLines_.emplace_back(line);
    // The line and its end in one piece: the error stream writes each piece at once.
    if (options_.echoLog) std::cerr << (logLines_.back() + '\n');
    if (trace_.on()) trace_.emit("log", {{"text", std::string(line)}});
}

void AppPlatform::quit() {
    if (quitRequested_) return;
    quitRequested_ = true;
    if (trace_.on()) trace_.emit("quit");
}

void AppPlatform::openUrl(std::string_view address) {
    auto startsWith = [&](std::string_view prefix) {
        if (address.size() <= prefix.size()) return false;
        for (size_t i = 0; i < prefix.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(address[i])) != prefix[i]) return false;
        return true;
    };
    // Spaces, control characters and DEL disqualify an address; the unsigned cast lets bytes above
    // 0x7f through.
    const bool plain = std::none_of(address.begin(), address.end(), [](char c) {
        return static_cast<unsigned char>(c) <= ' ' || c == 0x7f;
    });
    if (!plain || !(startsWith("http://") || startsWith("https://"))) {
        write("Refused to open '" + std::string(address) + "': only http and https addresses are opened");
        return;
    }
    if (trace_.on()) trace_.emit("url", {{"address", std::string(address)}});
    if (options_.openUrl) options_.openUrl(std::string(address));
}

}  // namespace hop
