/*
 * Writes each port call to the trace and, where the call brings a listener, queues one refusal for
 * it in ServiceAnswers. The refusal is built at the call, but its lambda runs later, from
 * deliverDue, so whatever the lambda uses has to live until then. Neither provider changes any
 * state of its own, so calls may come in any order and get the same answers.
 */
#include "engine/services/NoServices.h"

#include <string>

namespace hop {

namespace {
// A view of a string literal, so the lambdas below can still read it in a later frame, without a
// capture.
constexpr std::string_view kNoAdverts = "adverts are not supported on this device";
}  // namespace

bool NoAdvertising::initialized() const {
    // A question is answered inside the call, so call and answer go into one trace entry and
    // nothing is queued.
    answers_.traceQuery(kAdsEvent, "initialized", false);
    return false;
}

bool NoAdvertising::supported() const {
    answers_.traceQuery(kAdsEvent, "supported", false);
    return false;
}

void NoAdvertising::initialize(std::string_view gameId, bool testMode, AdvertisingInitListener& listener) {
    answers_.traceCall(kAdsEvent, {"initialize", argsOf(gameId, testMode)});
    answers_.post(kAdsEvent, listener, {"initializationFailed", argsOf(errorName(AdvertError::NotSupported), kNoAdverts)},
                  [](AdvertisingInitListener& l) { l.onInitializationFailed(AdvertError::NotSupported, kNoAdverts); });
}

void NoAdvertising::load(std::string_view placement, AdvertLoadListener& listener) {
    answers_.traceCall(kAdsEvent, {"load", argsOf(placement)});
    // The answer is delivered after this call has returned, when the caller's placement text may
    // be gone, so the lambda owns a copy of it.
    answers_.post(kAdsEvent, listener, {"loadFailed", argsOf(placement, errorName(AdvertError::NotSupported), kNoAdverts)},
                  [placement = std::string(placement)](AdvertLoadListener& l) {
                      l.onAdvertLoadFailed(placement, AdvertError::NotSupported, kNoAdverts);
                  });
}

void NoAdvertising::show(std::string_view placement, AdvertShowListener& listener) {
    answers_.traceCall(kAdsEvent, {"show", argsOf(placement)});
    answers_.post(kAdsEvent, listener, {"showFailed", argsOf(placement, errorName(AdvertError::NotSupported), kNoAdverts)},
                  [placement = std::string(placement)](AdvertShowListener& l) {
                      l.onAdvertShowFailed(placement, AdvertError::NotSupported, kNoAdverts);
                  });
}

void NoGameServices::setDebugLogging(bool on) { answers_.traceCall(kGameServicesEvent, {"setDebugLogging", argsOf(on)}); }

void NoGameServices::activate() { answers_.traceCall(kGameServicesEvent, {"activate", argsOf()}); }

void NoGameServices::authenticate(SignInListener& listener) {
    answers_.traceCall(kGameServicesEvent, {"authenticate", argsOf()});
    // The status stands here twice, as the name for the trace and as the value for the listener;
    // change both together.
    answers_.post(kGameServicesEvent, listener, {"signInFinished", argsOf(statusName(SignInStatus::NotSupported))},
                  [](SignInListener& l) { l.onSignInFinished(SignInStatus::NotSupported); });
}

void NoGameServices::reportScore(int64_t score, std::string_view leaderboardId, ScoreReportListener& listener) {
    answers_.traceCall(kGameServicesEvent, {"reportScore", argsOf(score, leaderboardId)});
    // The listener gets a bare false here, with no reason attached.
    answers_.post(kGameServicesEvent, listener, {"scoreReported", argsOf(false)},
                  [](ScoreReportListener& l) { l.onScoreReported(false); });
}

void NoGameServices::showLeaderboard() {
    answers_.traceCall(kGameServicesEvent, {"showLeaderboard", argsOf()});
}

}  // namespace hop
