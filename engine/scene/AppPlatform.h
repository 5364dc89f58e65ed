#pragma once
// The platform log and the application services as the running game sees them: log lines are
// kept for tests and tools, echoed to standard error and traced; quitting, web addresses and
// the frame-rate request are recorded for the app around the world to act on.

#include "engine/headless/Trace.h"
#include "platform/AppServices.h"
#include "platform/Log.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace hop {

struct AppPlatformOptions {
    RunningPlatform platform = RunningPlatform::Desktop;
    /// Log lines are also written to standard error.
    bool echoLog = true;
    /// Opens a checked http(s) address; empty in headless runs, where only the trace sees it.
    std::function<void(const std::string&)> openUrl;
};

class AppPlatform final : public Log, public AppServices {
public:
    AppPlatform(AppPlatformOptions options, TraceEvents& trace) : options_(std::move(options)), trace_(trace) {}

    // Log
    void write(std::string_view line) override;
    // AppServices
    void quit() override;
    void openUrl(std::string_view address) override;
    void setTargetFrameRate(int fps) override { targetFrameRate_ = fps; }
    int targetFrameRate() const override { return targetFrameRate_; }
    RunningPlatform platform() const override { return options_.platform; }

    bool quitRequested() const { return quitRequested_; }
    /// The log lines written so far (most recent last; the oldest go once there are many).
    const std::vector<std::string>& logLines() const { return logLines_; }

private:
    AppPlatformOptions options_;
    TraceEvents& trace_;
    bool quitRequested_ = false;
    int targetFrameRate_ = 60;
    std::vector<std::string> logLines_;
};

}  // namespace hop
