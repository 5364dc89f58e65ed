#pragma once
// Providers for tests. Each records every call made to it, in order, and answers the way the
// test has told it, `answerAfterFrames` frames later (never inside the call): each kind of call
// takes the first answer of its list, and the last answer of a list stays to answer every
// later call of that kind. An empty list answers with success.

#include "engine/services/ServiceAnswers.h"
#include "platform/Advertising.h"
#include "platform/GameServices.h"

#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace hop {

class ScriptedAdvertising final : public Advertising {
public:
    /// How one initialise, load or show is answered.
    struct Answer {
        std::optional<AdvertError> error;  // none: the call succeeds
        std::string message;
        AdvertCompletion completion = AdvertCompletion::Completed;  // a show that succeeds
        bool clicked = false;                                       // the player taps the advert

        static Answer success(AdvertCompletion completion = AdvertCompletion::Completed, bool clicked = false) {
            return {std::nullopt, {}, completion, clicked};
        }
        static Answer failure(AdvertError error, std::string message) { return {error, std::move(message)}; }
    };

    explicit ScriptedAdvertising(ServiceAnswers& answers) : answers_(answers) {}

    bool initialized() const override;
    bool supported() const override;
    /// Success makes the network initialised when the answer arrives.
    void initialize(std::string_view gameId, bool testMode, AdvertisingInitListener& listener) override;
    /// Success answers "loaded".
    void load(std::string_view placement, AdvertLoadListener& listener) override;
    /// Success answers "show started", "clicked" if the answer says so, and "show completed",
    /// all in the same frame.
    void show(std::string_view placement, AdvertShowListener& listener) override;

    bool supportedDevice = true;
    int answerAfterFrames = 1;
    std::deque<Answer> initializeAnswers, loadAnswers, showAnswers;
    /// Every call so far, questions included.
    mutable std::vector<ServiceCall> calls;

private:
    void record(ServiceCall call);
    ServiceAnswers& answers_;
    bool initialized_ = false;
};

class ScriptedGameServices final : public GameServices {
public:
    explicit ScriptedGameServices(ServiceAnswers& answers) : answers_(answers) {}

    void setDebugLogging(bool on) override;
    void activate() override;
    void authenticate(SignInListener& listener) override;
    void reportScore(int64_t score, std::string_view leaderboardId, ScoreReportListener& listener) override;
    void showLeaderboard() override;

    int answerAfterFrames = 1;
    std::deque<SignInStatus> signInAnswers;
    std::deque<bool> reportAnswers;
    /// Every call so far.
    std::vector<ServiceCall> calls;

private:
    void record(ServiceCall call);
    ServiceAnswers& answers_;
};

}  // namespace hop
