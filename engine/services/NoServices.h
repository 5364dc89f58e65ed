#pragma once
// The providers of a device that has neither an advertising network nor game services. Every
// call is harmless: questions are answered "no", and every call that has an answer is told,
// a frame later, that the service is not supported here. Nothing initialises, signs in,
// loads or shows.

#include "engine/services/ServiceAnswers.h"
#include "platform/Advertising.h"
#include "platform/GameServices.h"

namespace hop {

class NoAdvertising final : public Advertising {
public:
    explicit NoAdvertising(ServiceAnswers& answers) : answers_(answers) {}
    bool initialized() const override;
    bool supported() const override;
    void initialize(std::string_view gameId, bool testMode, AdvertisingInitListener& listener) override;
    void load(std::string_view placement, AdvertLoadListener& listener) override;
    void show(std::string_view placement, AdvertShowListener& listener) override;

private:
    ServiceAnswers& answers_;
};

class NoGameServices final : public GameServices {
public:
    explicit NoGameServices(ServiceAnswers& answers) : answers_(answers) {}
    void setDebugLogging(bool on) override;
    void activate() override;
    void authenticate(SignInListener& listener) override;
    void reportScore(int64_t score, std::string_view leaderboardId, ScoreReportListener& listener) override;
    void showLeaderboard() override;

private:
    ServiceAnswers& answers_;
};

}  // namespace hop
