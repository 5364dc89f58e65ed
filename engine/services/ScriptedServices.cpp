/*
 * Plays back a test's prepared answers through the same ServiceAnswers queue the other providers
 * use. A call is first traced and stored in calls, then takes its answer from the list of its
 * kind, and that answer is posted with the delay set at that moment. The answer is thus fixed when
 * the call is made: changing a list or answerAfterFrames later affects later calls, not answers
 * already waiting.
 */
#include "engine/services/ScriptedServices.h"

namespace hop {

namespace {

/// The answer for the next call of one kind: the first of the list, the last one staying.
template <class T>
T takeAnswer(std::deque<T>& list, T otherwise) {
    // With a list of failure, success, the first call fails and leaves one entry, which then
    // answers the second call and those after it.
    if (list.empty()) return otherwise;
    T answer = list.front();
    if (list.size() > 1) list.pop_front();
    return answer;
}

}  // namespace

void ScriptedAdvertising::record(ServiceCall call) {
    // Traced before the move below empties the call.
    answers_.traceCall(kAdsEvent, call);
    calls.push_back(std::move(call));
}

bool ScriptedAdvertising::initialized() const {
    // Does not go through record, which would trace the question without its answer. The list is
    // mutable so that this const method can add to it.
    answers_.traceQuery(kAdsEvent, "initialized", initialized_);
    calls.push_back({"initialized", argsOf()});
    return initialized_;
}

bool ScriptedAdvertising::supported() const {
    answers_.traceQuery(kAdsEvent, "supported", supportedDevice);
    calls.push_back({"supported", argsOf()});
    return supportedDevice;
}

void ScriptedAdvertising::initialize(std::string_view gameId, bool testMode, AdvertisingInitListener& listener) {
    record({"initialize", argsOf(gameId, testMode)});
    const Answer a = takeAnswer(initializeAnswers, Answer::success());
    if (a.error) {
        answers_.post(kAdsEvent, listener, {"initializationFailed", argsOf(errorName(*a.error), a.message)},
                      [a](AdvertisingInitListener& l) { l.onInitializationFailed(*a.error, a.message); },
                      answerAfterFrames);
        return;
    }
    // The flag changes on delivery, just before the listener hears of it, so a listener that asks
    // initialized() in its callback gets true. If the listener is gone by then, the lambda does
    // not run and the flag stays as it was. The lambda holds this, so the provider must outlive
    // the waiting answer or have it dropped with dropPending.
    answers_.post(kAdsEvent, listener, {"initializationComplete", argsOf()},
                  [this](AdvertisingInitListener& l) {
                      initialized_ = true;
                      l.onInitializationComplete();
                  },
                  answerAfterFrames);
}

void ScriptedAdvertising::load(std::string_view placement, AdvertLoadListener& listener) {
    record({"load", argsOf(placement)});
    const Answer a = takeAnswer(loadAnswers, Answer::success());
    // An owned copy for the lambdas, which run after the caller's view may have ended.
    std::string where(placement);
    if (a.error) {
        answers_.post(kAdsEvent, listener, {"loadFailed", argsOf(where, errorName(*a.error), a.message)},
                      [a, where](AdvertLoadListener& l) { l.onAdvertLoadFailed(where, *a.error, a.message); },
                      answerAfterFrames);
        return;
    }
    answers_.post(kAdsEvent, listener, {"loaded", argsOf(where)},
                  [where](AdvertLoadListener& l) { l.onAdvertLoaded(where); }, answerAfterFrames);
}

void ScriptedAdvertising::show(std::string_view placement, AdvertShowListener& listener) {
    record({"show", argsOf(placement)});
    const Answer a = takeAnswer(showAnswers, Answer::success());
    std::string where(placement);
    if (a.error) {
        answers_.post(kAdsEvent, listener, {"showFailed", argsOf(where, errorName(*a.error), a.message)},
                      [a, where](AdvertShowListener& l) { l.onAdvertShowFailed(where, *a.error, a.message); },
                      answerAfterFrames);
        return;
    }
    // The posts share one delay and the queue keeps their order, so the listener hears started,
    // clicked, completed. Its presence is checked again before each delivery: if the started
    // callback destroys the listener's object, the rest are dropped.
    answers_.post(kAdsEvent, listener, {"showStarted", argsOf(where)},
                  [where](AdvertShowListener& l) { l.onAdvertShowStarted(where); }, answerAfterFrames);
    if (a.clicked)
        answers_.post(kAdsEvent, listener, {"clicked", argsOf(where)},
                      [where](AdvertShowListener& l) { l.onAdvertClicked(where); }, answerAfterFrames);
    answers_.post(kAdsEvent, listener, {"showCompleted", argsOf(where, completionName(a.completion))},
                  [a, where](AdvertShowListener& l) { l.onAdvertShowCompleted(where, a.completion); },
                  answerAfterFrames);
}

void ScriptedGameServices::record(ServiceCall call) {
    answers_.traceCall(kGameServicesEvent, call);
    calls.push_back(std::move(call));
}

void ScriptedGameServices::setDebugLogging(bool on) { record({"setDebugLogging", argsOf(on)}); }

void ScriptedGameServices::activate() { record({"activate", argsOf()}); }

void ScriptedGameServices::authenticate(SignInListener& listener) {
    record({"authenticate", argsOf()});
    const SignInStatus status = takeAnswer(signInAnswers, SignInStatus::Success);
    answers_.post(kGameServicesEvent, listener, {"signInFinished", argsOf(statusName(status))},
                  [status](SignInListener& l) { l.onSignInFinished(status); }, answerAfterFrames);
}

void ScriptedGameServices::reportScore(int64_t score, std::string_view leaderboardId, ScoreReportListener& listener) {
    record({"reportScore", argsOf(score, leaderboardId)});
    // True is the answer when the test has left the list empty.
    const bool success = takeAnswer(reportAnswers, true);
    answers_.post(kGameServicesEvent, listener, {"scoreReported", argsOf(success)},
                  [success](ScoreReportListener& l) { l.onScoreReported(success); }, answerAfterFrames);
}

// Has no listener to answer, so the recorded call is its whole effect.
void ScriptedGameServices::showLeaderboard() { record({"showLeaderboard", argsOf()}); }

}  // namespace hop
