/*
 * Puts scripted providers for both services into a scene fixture and turns their callbacks into
 * strings that a test can compare. ServicesGame installs the providers when it is built and keeps
 * pointers to them, through which a test sets answers, makes calls and reads what was recorded. An
 * Ear is passed to those calls as the listener, and its callbacks all go through one writer that
 * puts the current frame number in front. One comparison of `heard` thus checks wording, order and
 * timing together. The Ear only refers to the clock, so the game must still exist whenever a
 * callback arrives.
 */
#pragma once
// The scene fixture with the scripted advertising network and game services, at quarter-second
// frames, and a listener that writes down what the ports tell it and in which frame.

#include "tests/support/SceneFixture.h"

#include "engine/services/ScriptedServices.h"
#include "platform/Advertising.h"
#include "platform/GameServices.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

namespace hop {
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ServiceCall; a failed matcher then shows the op and its arguments.
inline void PrintTo(const ServiceCall& call, std::ostream* out) { *out << call.op << call.args.dump(); }
}  // namespace hop

namespace hop::test {

class ServicesGame : public SceneFixture {
public:
    explicit ServicesGame(RunningPlatform platform = RunningPlatform::Android)
        : SceneFixture({.step = 0.25f, .platform = platform}) {
        // Installed in the constructor, so a scene started later meets the scripted providers from
        // its first frame.
        ads = &world().services().useAdvertising<ScriptedAdvertising>();
        gameServices = &world().services().useGameServices<ScriptedGameServices>();
    }

    uint64_t frame() { return world().time().frame; }

    /// The ops of the calls a scripted provider recorded, in order.
    static std::vector<std::string> ops(const std::vector<ServiceCall>& calls) {
        std::vector<std::string> out;
        for (const ServiceCall& c : calls) out.push_back(c.op);
        return out;
    }
    static int count(const std::vector<ServiceCall>& calls, const std::string& op) {
        return static_cast<int>(std::count_if(calls.begin(), calls.end(), [&op](const ServiceCall& c) { return c.op == op; }));
    }

    // Set once in the constructor; a provider installed later does not change these pointers.
    ScriptedAdvertising* ads = nullptr;
    ScriptedGameServices* gameServices = nullptr;
};

/// Listens to every port callback and writes each down as "frame: what it heard".
class Ear : public AdvertisingInitListener,
            public AdvertLoadListener,
            public AdvertShowListener,
            public SignInListener,
            public ScoreReportListener {
public:
    explicit Ear(const Time& time) : time_(time) {}

    void onInitializationComplete() override { hear("initialized"); }
    void onInitializationFailed(AdvertError error, std::string_view message) override {
        hear("initialization failed " + std::string(errorName(error)) + " " + std::string(message));
    }
    void onAdvertLoaded(std::string_view placement) override { hear("loaded " + std::string(placement)); }
    // The message is left out here and for a failed show, while a failed initialization keeps it,
    // so expected strings differ in this.
    void onAdvertLoadFailed(std::string_view placement, AdvertError error, std::string_view) override {
        hear("load failed " + std::string(placement) + " " + std::string(errorName(error)));
    }
    void onAdvertShowFailed(std::string_view placement, AdvertError error, std::string_view) override {
        hear("show failed " + std::string(placement) + " " + std::string(errorName(error)));
    }
    void onAdvertShowStarted(std::string_view placement) override { hear("started " + std::string(placement)); }
    void onAdvertClicked(std::string_view placement) override { hear("clicked " + std::string(placement)); }
    void onAdvertShowCompleted(std::string_view placement, AdvertCompletion completion) override {
        hear("completed " + std::string(placement) + " " + std::string(completionName(completion)));
    }
    void onSignInFinished(SignInStatus status) override { hear("signed in " + std::string(statusName(status))); }
    void onScoreReported(bool success) override { hear(success ? "reported" : "not reported"); }

    std::vector<std::string> heard;

private:
    void hear(const std::string& what) { heard.push_back(std::to_string(time_.frame) + ": " + what); }
    const Time& time_;
};

}  // namespace hop::test
