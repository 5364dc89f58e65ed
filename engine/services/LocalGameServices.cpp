#include "engine/services/LocalGameServices.h"

#include <algorithm>

namespace hop {

namespace {

constexpr const char* kDefaultPlayer = "Player";

// The screens' colours: the game's night blue, its frog green, and a pale yellow for titles.
constexpr Color kNight{0.03f, 0.05f, 0.12f, 1};
constexpr Color kGreen{0.49f, 0.88f, 0.51f, 1};
constexpr Color kPale{1, 0.93f, 0.6f, 1};
constexpr Color kGrey{0.62f, 0.66f, 0.75f, 1};
constexpr Color kRed{1, 0.45f, 0.4f, 1};
constexpr Color kWhite{1, 1, 1, 1};

ScreenText text(std::string words, Vec2 at, float size, Color color = kWhite, TextAlign align = TextAlign::Center) {
    return {std::move(words), at, size, color, align};
}

ScreenButton labelledButton(std::string name, ScreenRect area, std::string label) {
    ScreenButton b;
    b.name = std::move(name);
    b.area = area;
    b.label = std::move(label);
    return b;
}

}  // namespace

// ----- The name dialog -----

/// Asks for the player's name: a text field, OK and Cancel. Return is OK, the back key Cancel;
/// OK with no name keeps the dialog up and says what a name needs.
class LocalGameServices::NameDialog final : public ServiceScreen {
public:
    explicit NameDialog(LocalGameServices& services) : ServiceScreen("name dialog"), services_(services) {
        background = kNight;
        texts = {
            text("SIGN IN", {360, 360}, 48, kGreen),
            text("Choose a player name\nfor the leaderboards", {360, 470}, 26),
            text(kHint, {360, 690}, 20, kGrey),
        };
        field = ScreenTextField{};
        field->area = {150, 560, 420, 84};
        field->maxLength = kPlayerNameMaxLength;
        field->size = 32;
        buttons = {labelledButton("SignInOk", {150, 780, 195, 92}, "OK"),
                   labelledButton("SignInCancel", {375, 780, 195, 92}, "CANCEL")};
    }

    /// Shows an empty field and the plain hint, as a dialog just opened does.
    void clear() {
        field->text.clear();
        hint(kHint, kGrey);
    }

    void onButton(std::string_view name) override {
        if (name == "SignInOk") onSubmit();
        if (name == "SignInCancel") onBack();
    }
    void onBack() override { services_.nameChosen(std::nullopt); }
    // The field takes printable characters up to the longest name, so all a name can lack is a
    // character besides spaces.
    void onSubmit() override {
        if (!playerNameProblem(field->text).empty()) {
            hint("Type a name first", kRed);
            return;
        }
        services_.nameChosen(trimmedPlayerName(field->text));
    }
    void onTextChanged() override { hint(kHint, kGrey); }

private:
    static constexpr const char* kHint = "1 to 16 letters, digits or signs";
    void hint(const char* words, Color color) {
        texts[2].text = words;
        texts[2].color = color;
    }

    LocalGameServices& services_;
};

// ----- The leaderboard screen -----

/// One leaderboard a page: its top ten, the player's own best and place, and buttons to turn
/// the pages and to close. The back key closes it too.
class LocalGameServices::BoardScreen final : public ServiceScreen {
public:
    struct Page {
        std::string title;
        std::vector<LeaderboardEntry> top;
        std::optional<LeaderboardEntry> own;  // none: nobody is signed in
    };

    BoardScreen() : ServiceScreen("leaderboard") {}

    /// Shows these pages from the first; none says the leaderboards cannot be read.
    void show(std::vector<Page> pages, std::optional<std::string> player) {
        pages_ = std::move(pages);
        player_ = std::move(player);
        page_ = 0;
        draw();
    }

    void onButton(std::string_view name) override {
        if (name == "LeaderboardClose") close();
        if (name == "LeaderboardNext" && page_ + 1 < pages_.size()) ++page_, draw();
        if (name == "LeaderboardPrevious" && page_ > 0) --page_, draw();
    }
    void onBack() override { close(); }

    /// The page on show, for the state dump: its title, its top ten and the player's own line.
    nlohmann::json shown() const {
        if (pages_.empty()) return nullptr;
        auto entry = [](const LeaderboardEntry& e) { return nlohmann::json{e.rank, e.player, e.score}; };
        const Page& page = pages_[page_];
        nlohmann::json top = nlohmann::json::array();
        for (const LeaderboardEntry& e : page.top) top.push_back(entry(e));
        return {{"title", page.title}, {"top", top}, {"own", page.own ? entry(*page.own) : nlohmann::json()}};
    }

private:
    void draw() {
        background = kNight;
        texts = {text("LEADERBOARD", {360, 110}, 44, kGreen)};
        buttons = {labelledButton("LeaderboardClose", {210, 1110, 300, 92}, "CLOSE")};
        if (pages_.empty()) {
            texts.push_back(text("The leaderboards cannot\nbe read right now", {360, 560}, 28, kRed));
            return;
        }
        if (pages_.size() > 1) {
            buttons.push_back(labelledButton("LeaderboardPrevious", {60, 1110, 120, 92}, "<"));
            buttons.push_back(labelledButton("LeaderboardNext", {540, 1110, 120, 92}, ">"));
            buttons[1].visible = page_ > 0;
            buttons[2].visible = page_ + 1 < pages_.size();
            texts.push_back(text(std::to_string(page_ + 1) + " / " + std::to_string(pages_.size()), {360, 1060}, 20, kGrey));
        }
        const Page& page = pages_[page_];
        texts.push_back(text(page.title, {360, 190}, 30, kPale));
        texts.push_back(text("#", {100, 262}, 20, kGrey, TextAlign::Right));
        texts.push_back(text("PLAYER", {124, 262}, 20, kGrey, TextAlign::Left));
        texts.push_back(text("SCORE", {660, 262}, 20, kGrey, TextAlign::Right));
        if (page.top.empty()) texts.push_back(text("No scores yet", {360, 560}, 28, kGrey));
        float y = 322;
        for (const LeaderboardEntry& e : page.top) {
            row(e, y, player_ && e.player == *player_ ? kGreen : kWhite);
            y += 60;
        }
        texts.push_back(text("YOUR PLACE", {360, 946}, 20, kGrey));
        if (!page.own) {
            texts.push_back(text("Not signed in", {360, 996}, 22, kGrey));
        } else if (page.own->rank == 0) {
            texts.push_back(text(page.own->player, {124, 996}, 22, kGreen, TextAlign::Left));
            texts.push_back(text("NO SCORE YET", {660, 996}, 22, kGrey, TextAlign::Right));
        } else {
            row(*page.own, 996, kGreen);
        }
    }

    /// One line of the table: place, name and score, in columns wide enough for a name of
    /// sixteen of the font's widest letters beside a nine-digit score.
    void row(const LeaderboardEntry& e, float y, Color color) {
        texts.push_back(text(std::to_string(e.rank), {100, y}, 22, color, TextAlign::Right));
        texts.push_back(text(e.player, {124, y}, 22, color, TextAlign::Left));
        texts.push_back(text(std::to_string(e.score), {660, y}, 22, color, TextAlign::Right));
    }

    std::vector<Page> pages_;
    std::optional<std::string> player_;
    size_t page_ = 0;
};

// ----- The provider -----

LocalGameServices::LocalGameServices(ServiceAnswers& answers, ServiceScreens& screens, LocalGameServicesOptions options)
    : answers_(answers), screens_(screens), options_(std::move(options)) {}

LocalGameServices::~LocalGameServices() = default;

void LocalGameServices::log(const std::string& line) const {
    if (options_.log) options_.log(line);
}

void LocalGameServices::debug(const std::string& line) const {
    if (debug_) log("[gameservices] " + line);
}

LeaderboardStore* LocalGameServices::store() {
    // A file that could not be opened may open later: a second copy of the game let go of it,
    // or a damaged one was moved aside.
    if (!store_)
        store_ = LeaderboardStore::open(options_.database.empty() ? std::filesystem::path(":memory:") : options_.database,
                                        {options_.log, options_.clock});
    return store_.get();
}

void LocalGameServices::setDebugLogging(bool on) {
    answers_.traceCall(kGameServicesEvent, {"setDebugLogging", argsOf(on)});
    debug_ = on;
    debug("debug logging on: local game services, leaderboards in " +
          (options_.database.empty() ? std::string("memory") : options_.database.filename().string()));
}

void LocalGameServices::activate() {
    answers_.traceCall(kGameServicesEvent, {"activate", argsOf()});
    debug("activated as the game's social service");
}

void LocalGameServices::authenticate(SignInListener& listener) {
    answers_.traceCall(kGameServicesEvent, {"authenticate", argsOf()});
    waiting_.emplace_back(listener);
    if (dialog_ && dialog_->isOpen()) return;  // the player is already being asked

    if (options_.signIn) {
        if (*options_.signIn == SignInStatus::Success) {
            std::optional<std::string> name = options_.player;
            if (!name && store()) name = store_->rememberedPlayer();
            player_ = name.value_or(kDefaultPlayer);
        }
        debug("every sign-in ends with " + std::string(statusName(*options_.signIn)));
        finishSignIn(*options_.signIn);
        return;
    }
    if (!store()) {
        finishSignIn(SignInStatus::InternalError);
        return;
    }
    std::optional<std::string> name = options_.player ? options_.player : store_->rememberedPlayer();
    if (name && !playerNameProblem(*name).empty()) name.reset();  // not a name this game gave: ask again
    if (name) {
        player_ = std::move(name);
        finishSignIn(SignInStatus::Success);
        return;
    }
    debug("asking for a player name");
    if (!dialog_) dialog_ = std::make_unique<NameDialog>(*this);
    dialog_->clear();
    screens_.open(*dialog_);
}

void LocalGameServices::nameChosen(const std::optional<std::string>& name) {
    if (dialog_) dialog_->close();
    if (!name) {
        finishSignIn(SignInStatus::Cancelled);
        return;
    }
    if (!store() || !store_->rememberPlayer(*name)) {
        finishSignIn(SignInStatus::InternalError);
        return;
    }
    player_ = *name;
    finishSignIn(SignInStatus::Success);
}

void LocalGameServices::finishSignIn(SignInStatus status) {
    if (status != SignInStatus::Success) player_.reset();
    debug(status == SignInStatus::Success ? "signed in as " + *player_
                                          : "sign-in ended: " + std::string(statusName(status)));
    for (const ListenerRef<SignInListener>& held : waiting_)
        if (SignInListener* listener = held.get())
            answers_.post(kGameServicesEvent, *listener, {"signInFinished", argsOf(statusName(status))},
                          [status](SignInListener& l) { l.onSignInFinished(status); });
    waiting_.clear();
}

void LocalGameServices::reportScore(int64_t score, std::string_view leaderboardId, ScoreReportListener& listener) {
    answers_.traceCall(kGameServicesEvent, {"reportScore", argsOf(score, leaderboardId)});
    const std::string what = "score " + std::to_string(score) + " on " + std::string(leaderboardId);
    bool stored = false;
    if (options_.failReports) {
        debug(what + " not stored: every report fails");
    } else if (!player_) {
        debug(what + " not stored: nobody is signed in");
    } else if (!store() || !store_->addScore(*player_, leaderboardId, score)) {
        debug(what + " not stored: the leaderboard database refused it");
    } else {
        stored = true;
        debug(what + " stored for " + *player_);
    }
    answers_.post(kGameServicesEvent, listener, {"scoreReported", argsOf(stored)},
                  [stored](ScoreReportListener& l) { l.onScoreReported(stored); });
}

void LocalGameServices::showLeaderboard() {
    answers_.traceCall(kGameServicesEvent, {"showLeaderboard", argsOf()});
    if (!board_) board_ = std::make_unique<BoardScreen>();
    std::vector<BoardScreen::Page> pages;
    // The game's own leaderboards in its order, then any other that holds scores.
    std::optional<std::vector<std::string>> ids;
    if (store()) ids = store_->leaderboards();
    if (ids) {
        std::vector<std::pair<std::string, std::string>> boards = options_.leaderboards;
        for (const std::string& id : *ids)
            if (std::none_of(boards.begin(), boards.end(), [&id](const auto& b) { return b.first == id; }))
                boards.emplace_back(id, id);
        for (const auto& [id, title] : boards) {
            std::optional<std::vector<LeaderboardEntry>> top = store_->topTen(id);
            std::optional<LeaderboardEntry> own;
            if (player_) own = store_->standing(*player_, id);
            if (!top || (player_ && !own)) {
                pages.clear();
                break;
            }
            pages.push_back({title, std::move(*top), std::move(own)});
        }
    }
    debug(pages.empty() ? "showing the leaderboards: they cannot be read"
                        : "showing " + std::to_string(pages.size()) + " leaderboard(s)");
    board_->show(std::move(pages), player_);
    screens_.open(*board_);
}

nlohmann::json LocalGameServices::state() const {
    nlohmann::json state = {{"provider", "local"},
                            {"player", player_ ? nlohmann::json(*player_) : nlohmann::json()},
                            {"asking", dialog_ && dialog_->isOpen()}};
    if (board_ && board_->isOpen()) state["leaderboard"] = board_->shown();
    return state;
}

}  // namespace hop
