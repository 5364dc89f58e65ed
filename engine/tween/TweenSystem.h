#pragma once
// The tween service behind Engine::tweens(). Requests are checked and turned into fixed-size
// records at once; the frame's tween phase starts the ones whose delay is over (applying the
// replacement rule) and advances the running ones on game time. Records, the lists that order
// them and each fade's list of renderers are pooled, so starting and ending tweens in steady
// play allocates nothing.
//
// Wiring: World world(...); TweenSystem tweens; world.addSystem(tweens); world.setTweenService(tweens);

#include "engine/tween/Ease.h"
#include "engine/scene/WorldSystem.h"
#include "platform/Math.h"
#include "platform/Refs.h"
#include "platform/Tween.h"

#include <cstdint>
#include <vector>

namespace hop {

enum class TweenLoop : uint8_t { None, Loop, PingPong };

class TweenSystem final : public TweenService, public WorldSystem {
public:
    TweenSystem();
    ~TweenSystem() override;
    TweenSystem(const TweenSystem&) = delete;
    TweenSystem& operator=(const TweenSystem&) = delete;

    // --- TweenService ---
    void request(SceneObject& object, TweenOp op, std::span<const TweenArg> args) override;
    void request(SceneObject& object, std::string_view op, std::span<const TweenArg> args) override;
    void stop(SceneObject& object) override;
    int count(const SceneObject& object) const override;

    // --- WorldSystem ---
    /// Begins the requests whose delay is over, then advances the running tweens. Tweens
    /// read the world's game clock, which the frame has already moved on by `dt` (0 while
    /// paused), so their delays run out in the same frames as delayed calls of equal delay.
    void onTweens(World& world, float dt) override;
    /// A switched-off object's tweens hold still, delays included, and go on from where they
    /// were when it is switched on again.
    void onObjectDeactivated(SceneObject& object) override;
    void onObjectActivated(SceneObject& object) override;
    void onObjectRemoved(SceneObject& object) override;

    /// Requests waiting for their delay or running, over all objects.
    int activeCount() const;

private:
    static constexpr uint32_t kNone = 0xffffffffu;
    enum class State : uint8_t { Free, Waiting, Running, Ended };

    struct FadeTarget {
        ObjectRef owner;  // the object the renderer sits on (a child may go first)
        float* alpha;
        float from;
    };

    // What a request asked for, with defaults filled in. Two requests with equal settings
    // carry exactly the same arguments.
    struct Settings {
        Vec3 amount{};      // target, offset, factor, amplitude or alpha (in x), per the op
        uint8_t axes = 0;   // bit 0: x, 1: y, 2: z; which parts of `amount` were given
        TweenOp op = TweenOp::MoveTo;
        Ease curve = Ease::OutExpo;
        TweenLoop loop = TweenLoop::None;
        bool bySpeed = false;
        float time = 1;     // the duration, or the speed when `bySpeed`
        float delay = 0;
        friend bool operator==(const Settings&, const Settings&) = default;
    };

    struct Record {
        Settings settings;
        ObjectRef target;
        State state = State::Free;
        bool paused = false;  // the object is switched off
        bool fresh = false;   // began in this tween phase, already applied
        bool turned = false;  // a move-by's object has turned since it began
        double begin = 0;     // when the request begins (after its delay), in game time
        double pausedAt = 0;
        float duration = 0;
        float invDuration = 0;
        float applied = 0;    // the eased value of the last step
        Vec3 from{};          // to forms: the value when the request began; move-by: the world angles then
        Vec3 change{};        // by forms: the whole change (move-by: along the object's own axes)
        // By forms and shakes lay their path on a base that takes in whatever else changed
        // the value since they last wrote it.
        Vec3 base{}, written{}, path{};
        Vec3 axisX{}, axisY{};  // move-by: the object's own axes when it began
        uint32_t fade = kNone;  // index into fadeLists_
        uint32_t prevOnObject = kNone, nextOnObject = kNone;
    };

    bool parse(SceneObject& object, TweenOp op, std::span<const TweenArg> args, Settings& out) const;
    void refuse(SceneObject& object, TweenOp op, std::string_view why) const;
    uint32_t allocate();
    void link(uint32_t index, uint32_t slot);
    void unlink(uint32_t index);
    void end(uint32_t index);
    /// Begins the waiting requests whose delay is over, in request order.
    void beginWaiting(double now);
    void begin(uint32_t index, SceneObject& object, double now);
    void advance(Record& r, SceneObject& object, double now);
    void apply(Record& r, SceneObject& object, float e);
    void setPaused(SceneObject& object, bool paused);
    float shakeNoise();

    std::vector<Record> records_;
    std::vector<uint32_t> free_;
    std::vector<uint32_t> waiting_;  // in request order
    std::vector<uint32_t> running_;  // in the order they began
    std::vector<uint32_t> byObject_;  // first record of each object, by its handle's slot
    std::vector<std::vector<FadeTarget>> fadeLists_;
    std::vector<uint32_t> freeFadeLists_;
    double lastClock_ = -1;  // the game clock at the last tween phase
    uint64_t noise_ = 0;
    bool noiseSeeded_ = false;
};

}  // namespace hop
