#include "engine/services/HouseAdvertising.h"

#include <algorithm>
#include <cmath>

namespace hop {

namespace {

// Every picture is drawn at eight logical pixels a pixel, the scale the games draw at.
constexpr float kPixel = 8;
constexpr float kScreenWidth = 720, kScreenHeight = 1280;

const Color kWhite{1, 1, 1, 1};
const Color kInk{0.125f, 0.129f, 0.18f, 1};  // the art's outline colour
const Color kPaper{0.965f, 0.957f, 0.933f, 1};
const Color kGold{0.949f, 0.757f, 0.306f, 1};

/// A sprite of `width` × `height` pixels with its top left at (left, top), `scale` logical
/// pixels a pixel.
ScreenPicture sprite(std::string name, float left, float top, float width, float height, float scale = kPixel,
                     Color tint = kWhite) {
    return {std::move(name), {left, top, width * scale, height * scale}, tint};
}

/// A strip of the crossing's 96-pixel ground art across the whole screen.
ScreenPicture strip(std::string name, float top, float height) {
    constexpr float kStripPixels = 96;
    return sprite(std::move(name), (kScreenWidth - kStripPixels * kPixel) / 2, top, kStripPixels, height);
}

ScreenPicture plain(ScreenRect area, Color colour) { return {"", area, colour}; }

ScreenText text(std::string words, float x, float y, float size, Color colour) {
    return {std::move(words), {x, y}, size, colour, TextAlign::Center};
}

/// One of the house adverts: its words and its picture, painted under the frame that every
/// advert shares (ribbon, corner badges, call to action).
struct HouseAdvert {
    const char* name;
    const char* headline;
    const char* pitch;
    Color background;
    void (*paint)(std::vector<ScreenPicture>& pictures);
};

// The shooter: the wave over its starfield, one alien bursting, the cannon firing up at it.
void paintShooter(std::vector<ScreenPicture>& p) {
    p.push_back(sprite("starfield", 0, 0, 90, 160));
    constexpr float kAlienScale = 6;
    const Color kWaveYellow{1, 0.922f, 0.016f, 1};  // the wave tints its aliens so
    const char* rows[] = {"alien2_a", "alien1_a", "alien0_a"};
    const float widths[] = {10, 12, 12};
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 5; ++column) {
            const float centre = 120 + 120 * static_cast<float>(column);
            const float top = 336 + 84 * static_cast<float>(row);
            if (row == 1 && column == 3) {
                p.push_back(sprite("burst_alien", centre - 13 * kAlienScale / 2, top - 6, 13, 9, kAlienScale,
                                   {0.553f, 1, 0.478f, 1}));
                continue;
            }
            p.push_back(sprite(rows[row], centre - widths[row] * kAlienScale / 2, top, widths[row], 8, kAlienScale,
                               kWaveYellow));
        }
    p.push_back(sprite("shot_alien0", 231, 640, 3, 7, kAlienScale));
    p.push_back(sprite("shot_alien0", 591, 700, 3, 7, kAlienScale));
    p.push_back(sprite("shot", 356, 600, 1, 5, kPixel, {0.55f, 1, 0.95f, 1}));
    p.push_back(sprite("shot", 356, 760, 1, 5, kPixel, {0.55f, 1, 0.95f, 1}));
    p.push_back(sprite("cannon", 300, 872, 15, 11));
    p.push_back(plain({0, 960, kScreenWidth, 8}, {0.24f, 0.68f, 0.31f, 1}));
}

// The crossing: the river with a log and turtles, the road with its traffic, the frog
// mid-hop from the bank.
void paintCrossing(std::vector<ScreenPicture>& p) {
    p.push_back(strip("bank_stone", 288, 8));
    p.push_back(strip("water", 352, 16));
    p.push_back(strip("water", 480, 16));
    p.push_back(sprite("log", 40, 384, 40, 8));
    p.push_back(sprite("log", 600, 384, 40, 8));
    p.push_back(sprite("turtles_swim0", 264, 504, 48, 12));
    p.push_back(strip("grass", 608, 8));
    p.push_back(strip("road", 672, 16));
    p.push_back(strip("road", 800, 16));
    p.push_back(sprite("car", 456, 696, 24, 12, kPixel, {0.878f, 0.29f, 0.353f, 1}));
    p.push_back(sprite("truck", 16, 824, 40, 12, kPixel, {0.949f, 0.714f, 0.251f, 1}));
    p.push_back(strip("grass", 928, 8));
    p.push_back(sprite("frog_hop", 424, 864, 16, 16));
}

constexpr HouseAdvert kAdverts[] = {
    {"shooter", "HOLD THE LINE!", "FIFTY ALIENS.\nONE CANNON.", {0.02f, 0.03f, 0.08f, 1}, paintShooter},
    {"crossing", "HOP THE RIVER!", "DODGE THE TRAFFIC,\nRIDE THE LOGS!", {0.12f, 0.3f, 0.17f, 1}, paintCrossing},
};
constexpr size_t kAdvertCount = sizeof kAdverts / sizeof kAdverts[0];

// The corner where the countdown stands and the close button takes its place.
constexpr ScreenRect kCorner{608, 24, 11 * kPixel, 11 * kPixel};

bool isGameId(std::string_view id) {
    return !id.empty() && std::all_of(id.begin(), id.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

HouseAdvertising::HouseAdvertising(ServiceAnswers& answers, ServiceScreens& screens, AdvertisingChoice choice)
    : answers_(answers), screens_(screens), choice_(std::move(choice)), testMode_(choice_.testMode) {}

bool HouseAdvertising::initialized() const {
    const bool answer = start_ == Start::Started;
    answers_.traceQuery(kAdsEvent, "initialized", answer);
    return answer;
}

bool HouseAdvertising::supported() const {
    answers_.traceQuery(kAdsEvent, "supported", true);
    return true;
}

void HouseAdvertising::initialize(std::string_view gameId, bool testMode, AdvertisingInitListener& listener) {
    answers_.traceCall(kAdsEvent, {"initialize", argsOf(gameId, testMode)});
    testMode_ = testMode || choice_.testMode;
    std::optional<AdvertFault> fault = choice_.failInit;
    if (!fault && !isGameId(gameId))
        fault = AdvertFault{AdvertError::InvalidArgument, "the game id '" + std::string(gameId) + "' is not a number"};
    if (fault) {
        if (start_ != Start::Started) start_ = Start::Failed;
        answers_.post(kAdsEvent, listener, {"initializationFailed", argsOf(errorName(fault->error), fault->message)},
                      [fault = *fault](AdvertisingInitListener& l) { l.onInitializationFailed(fault.error, fault.message); });
        return;
    }
    if (start_ != Start::Started) start_ = Start::Starting;
    answers_.post(kAdsEvent, listener, {"initializationComplete", argsOf()},
                  [](AdvertisingInitListener& l) { l.onInitializationComplete(); }, AnswerDelay{1, 0},
                  [this] { start_ = Start::Started; });
}

// A load made while initialising goes ahead: it takes longer than the start does.
void HouseAdvertising::load(std::string_view placement, AdvertLoadListener& listener) {
    answers_.traceCall(kAdsEvent, {"load", argsOf(placement)});
    const std::string where(placement);
    auto failLater = [&](const AdvertFault& fault, AnswerDelay delay, std::function<void()> settle) {
        answers_.post(kAdsEvent, listener, {"loadFailed", argsOf(where, errorName(fault.error), fault.message)},
                      [where, fault](AdvertLoadListener& l) { l.onAdvertLoadFailed(where, fault.error, fault.message); },
                      delay, std::move(settle));
    };
    if (start_ == Start::Never || start_ == Start::Failed) {
        failLater({AdvertError::NotInitialized, "the advert network is not initialised"}, {}, {});
        return;
    }
    const size_t advert = (choice_.firstAdvert + loads_++) % kAdvertCount;
    loading_[where] = advert;
    const AnswerDelay delay{1, kLoadSeconds};
    if (choice_.failLoad) {
        failLater(*choice_.failLoad, delay, [this, where] { loading_.erase(where); });
        return;
    }
    answers_.post(kAdsEvent, listener, {"loaded", argsOf(where)}, [where](AdvertLoadListener& l) { l.onAdvertLoaded(where); },
                  delay, [this, where, advert] {
                      loading_.erase(where);
                      loaded_[where] = advert;
                  });
}

void HouseAdvertising::fail(AdvertShowListener& listener, const std::string& placement, AdvertError error,
                            const std::string& message) {
    answers_.post(kAdsEvent, listener, {"showFailed", argsOf(placement, errorName(error), message)},
                  [placement, error, message](AdvertShowListener& l) { l.onAdvertShowFailed(placement, error, message); });
}

// The advert shows at once, over the rest of this frame; its answers follow in later frames.
void HouseAdvertising::show(std::string_view placement, AdvertShowListener& listener) {
    answers_.traceCall(kAdsEvent, {"show", argsOf(placement)});
    const std::string where(placement);
    if (choice_.failShow) return fail(listener, where, choice_.failShow->error, choice_.failShow->message);
    if (start_ != Start::Started) return fail(listener, where, AdvertError::NotInitialized, "the advert network is not initialised");
    if (showing_) return fail(listener, where, AdvertError::NotReady, "another advert is showing");
    const auto found = loaded_.find(where);
    if (found == loaded_.end()) return fail(listener, where, AdvertError::NotReady, "no advert is loaded for this placement");

    showing_ = Showing{where, found->second, 0, false, ListenerRef<AdvertShowListener>(listener)};
    loaded_.erase(found);  // an advert shows once
    present(showing_->advert);
    screens_.open(screen_);
    answers_.post(kAdsEvent, listener, {"showStarted", argsOf(where)},
                  [where](AdvertShowListener& l) { l.onAdvertShowStarted(where); });
}

// The advert's screen, top to bottom: the corner badges, the ribbon with the headline, the
// picture, the pitch and the call to action; the whole screen is the advert's to press, the
// close button over it.
void HouseAdvertising::present(size_t index) {
    const HouseAdvert& advert = kAdverts[index];
    AdvertScreen& s = screen_;
    s.background = advert.background;
    s.pictures.clear();
    s.texts.clear();
    s.buttons.clear();
    advert.paint(s.pictures);

    s.pictures.push_back(plain({24, 32, 80, 48}, {kInk.r, kInk.g, kInk.b, 0.85f}));
    s.texts.push_back(text("AD", 64, 56, 21, kPaper));
    s.pictures.push_back(sprite("advert_ribbon", 24, 136, 84, 13));
    // A letter pixel of seven logical pixels leaves the trim some room; the shadow is one below.
    s.texts.push_back(text(advert.headline, 360, 195, 49, kInk));
    s.texts.push_back(text(advert.headline, 360, 188, 49, kPaper));
    if (testMode_) {
        s.pictures.push_back(sprite("advert_stripes", 0, 264, 90, 8));
        s.pictures.push_back(plain({216, 264, 288, 64}, kInk));
        s.texts.push_back(text("TEST AD", 360, 296, 35, kGold));
    }
    s.pictures.push_back(plain({0, 1008, kScreenWidth, 272}, {kInk.r, kInk.g, kInk.b, 0.9f}));
    s.texts.push_back(text(advert.pitch, 360, 1068, 28, kPaper));
    s.pictures.push_back(sprite("button", 96, 1140, 88, 16, 6, {0.45f, 0.85f, 0.4f, 1}));
    s.texts.push_back(text("PLAY IT FROM THE TITLE!", 360, 1188, 21, kInk));

    timerPicture_ = s.pictures.size();
    s.pictures.push_back(sprite("advert_timer", kCorner.left, kCorner.top, 11, 11));
    countdownText_ = s.texts.size();
    s.texts.push_back(text("", kCorner.centre().x, kCorner.centre().y, 35, kPaper));

    ScreenButton whole;
    whole.name = "Advert";
    whole.area = {0, 0, kScreenWidth, kScreenHeight};
    whole.face = false;
    ScreenButton close;
    close.name = "Close";
    close.area = kCorner;
    close.sprite = "advert_close";
    close.visible = false;
    s.buttons = {whole, close};
    tick(0);
}

// Counts down the seconds to the close button, then puts it in the countdown's place.
void HouseAdvertising::tick(float realSeconds) {
    if (!showing_) return;
    showing_->shownFor += realSeconds;
    constexpr double kSlack = 1e-6;  // frame times add up in floats
    const double left = kCloseAfterSeconds - showing_->shownFor;
    const bool closable = left <= kSlack;
    screen_.button("Close")->visible = closable;
    screen_.pictures[timerPicture_].color.a = closable ? 0 : 1;
    screen_.texts[countdownText_].text = closable ? "" : std::to_string(static_cast<int>(std::ceil(left - kSlack)));
}

void HouseAdvertising::clicked() {
    if (!showing_ || showing_->clicked) return;
    showing_->clicked = true;
    if (AdvertShowListener* listener = showing_->listener.get())
        answers_.post(kAdsEvent, *listener, {"clicked", argsOf(showing_->placement)},
                      [where = showing_->placement](AdvertShowListener& l) { l.onAdvertClicked(where); });
}

void HouseAdvertising::finish() {
    if (!showing_) return;
    const Showing shown = std::move(*showing_);
    showing_.reset();
    screen_.close();
    if (AdvertShowListener* listener = shown.listener.get())
        answers_.post(kAdsEvent, *listener, {"showCompleted", argsOf(shown.placement, completionName(AdvertCompletion::Completed))},
                      [where = shown.placement](AdvertShowListener& l) { l.onAdvertShowCompleted(where, AdvertCompletion::Completed); });
}

void HouseAdvertising::AdvertScreen::onButton(std::string_view name) {
    if (name == "Close") network_.finish();
    else if (name == "Advert") network_.clicked();
}

// The back key closes the advert only once it may be closed, as on a phone.
void HouseAdvertising::AdvertScreen::onBack() {
    if (const ScreenButton* close = button("Close"); close && close->visible) network_.finish();
}

void HouseAdvertising::AdvertScreen::onFrame(float realSeconds) { network_.tick(realSeconds); }

nlohmann::json HouseAdvertising::state() const {
    nlohmann::json loading = nlohmann::json::array(), loaded = nlohmann::json::object();
    for (const auto& [placement, advert] : loading_) loading.push_back(placement);
    for (const auto& [placement, advert] : loaded_) loaded[placement] = kAdverts[advert].name;
    nlohmann::json showing = nullptr;
    if (showing_)
        showing = {{"placement", showing_->placement}, {"advert", kAdverts[showing_->advert].name},
                   {"closable", screen_.button("Close") && screen_.button("Close")->visible}};
    return {{"provider", "house"}, {"initialized", start_ == Start::Started}, {"testMode", testMode_},
            {"loading", std::move(loading)}, {"loaded", std::move(loaded)}, {"showing", std::move(showing)}};
}

}  // namespace hop
