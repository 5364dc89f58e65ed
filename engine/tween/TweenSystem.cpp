/*
 * Runs timed changes to an object's position, scale, rotation or colour alpha, from a checked
 * request to the last step. A request becomes a record in a shared pool, queued in waiting_ and
 * linked into a chain for its object's slot. In each tween phase, beginWaiting starts the records
 * whose delay is over and moves them to running_, then onTweens advances the running ones: advance
 * turns the clock into eased progress and apply writes the value. Ending a record only marks and
 * unlinks it; its index returns to the pool when the phase next sweeps the list holding it, so an
 * index still listed is not handed out again.
 */
#include "engine/tween/TweenSystem.h"

#include "engine/scene/ObjectBuilder.h"
#include "engine/scene/World.h"
#include "platform/Components.h"
#include "platform/Log.h"
#include "platform/SceneObject.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <string>

namespace hop {

namespace {

// A run of frames whose steps add up to a duration may fall short of it by rounding; a
// tween that is this close to its end has arrived.
constexpr double kArrivalSlack = 1e-6;

// X, Y and Z must stay first, as 0, 1 and 2: parse uses their values directly as axis numbers.
enum class Arg : uint8_t { X, Y, Z, Position, Scale, Rotation, Amount, A, Time, Speed, Delay, EaseType, LoopType };

// Indexed by Arg, so the names must stand in the order of that enum. None may be empty, since
// parse looks at the first letter of each.
constexpr std::array<std::string_view, 13> kArgNames{"x",      "y",      "z",     "position", "scale",
                                                     "rotation", "amount", "a",   "time",     "speed",
                                                     "delay",  "easetype", "looptype"};

// One bit for each argument, so that a set of them fits in a uint32_t: Arg::Time is 8 and gives
// 256.
constexpr uint32_t bit(Arg a) { return 1u << static_cast<unsigned>(a); }
constexpr uint32_t kCommon = bit(Arg::Time) | bit(Arg::Speed) | bit(Arg::Delay) | bit(Arg::EaseType) | bit(Arg::LoopType);
constexpr uint32_t kAxes = bit(Arg::X) | bit(Arg::Y) | bit(Arg::Z);

// What parse needs to know about one operation: its name, and a bit mask of the arguments it
// accepts.
struct OpInfo {
    std::string_view name;
    uint32_t allowed;
    Arg vector;  // the argument that gives all three axes at once
};

// Indexed by TweenOp in info() and turned back into a TweenOp by the request that takes a name, so
// the rows must follow the order of that enum. fadeTo takes no vector: it lists 'a' as its main
// argument, and parse makes an exception for it.
constexpr std::array<OpInfo, 8> kOps{{
    {"moveTo", kCommon | kAxes | bit(Arg::Position), Arg::Position},
    {"moveBy", kCommon | kAxes | bit(Arg::Amount), Arg::Amount},
    {"scaleTo", kCommon | kAxes | bit(Arg::Scale), Arg::Scale},
    {"scaleBy", kCommon | kAxes | bit(Arg::Amount), Arg::Amount},
    {"rotateTo", kCommon | kAxes | bit(Arg::Rotation), Arg::Rotation},
    {"rotateBy", kCommon | kAxes | bit(Arg::Amount), Arg::Amount},
    {"shakePosition", kCommon | kAxes | bit(Arg::Amount), Arg::Amount},
    {"fadeTo", kCommon | bit(Arg::A), Arg::A},
}};

const OpInfo& info(TweenOp op) { return kOps[static_cast<size_t>(op)]; }

std::string quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

// std::to_string writes six decimals, so there is a point at which the stripping of zeros stops:
// 100 goes from "100.000000" to "100." and then to "100", and 2.5 becomes "2.5".
std::string number(double v) {
    std::string s = std::to_string(v);
    while (s.size() > 1 && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
}

// Checked on the double, before parse narrows it to float: 1e300 is finite but has no float value.
bool fitsFloat(double v) { return std::isfinite(v) && std::fabs(v) <= FLT_MAX; }

float get(const Vec3& v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }
void set(Vec3& v, int axis, float value) { (axis == 0 ? v.x : axis == 1 ? v.y : v.z) = value; }

// The end is returned as it stands because a + (b - a) may miss b by rounding.
float lerp(float a, float b, float e) { return e == 1 ? b : a + (b - a) * e; }

// The given axes of `target` laid over `current`, each eased from `from`.
Vec3 lerpAxes(Vec3 current, const Vec3& from, const Vec3& target, uint8_t axes, float e) {
    // An axis that was not given keeps the value the object has now, so other code can go on
    // changing it while the tween runs.
    if (axes & 1) current.x = lerp(from.x, target.x, e);
    if (axes & 2) current.y = lerp(from.y, target.y, e);
    if (axes & 4) current.z = lerp(from.z, target.z, e);
    return current;
}

// Bit 0 of axes stands for x, bit 1 for y and bit 2 for z; the other axes become 0.
Vec3 masked(const Vec3& v, uint8_t axes) {
    return {(axes & 1) ? v.x : 0.0f, (axes & 2) ? v.y : 0.0f, (axes & 4) ? v.z : 0.0f};
}

// Counts only the tweened axes. From (0, 0, 0) to (3, 4, 9) with axes 3, which is x and y, the
// distance is 5.
float distance(const Vec3& a, const Vec3& b, uint8_t axes) { return masked(b - a, axes).length(); }

// Most tweened objects have no parent, and their world position and angles are their own
// fields: read and written in place, without the walk up the hierarchy.
Vec3 worldPosition(const SceneObject& object) {
    return object.parent() ? object.position() : object.localPosition();
}
void setWorldPosition(SceneObject& object, Vec3 position) {
    if (object.parent()) object.setPosition(position);
    else object.setLocalPosition(position);
}
Vec3 worldAngles(const SceneObject& object) {
    return object.parent() ? object.worldRotation() : object.rotation();
}

// The value a by form or a shake works on.
Vec3 channel(TweenOp op, const SceneObject& object) {
    // The default serves moveBy and shakePosition, which work on the world position. Scale and
    // rotation are the object's own values, not the world ones. apply must read and write this
    // same value, or its own step would look like a change made by others.
    switch (op) {
        case TweenOp::ScaleBy: return object.localScale();
        case TweenOp::RotateBy: return object.rotation();
        default: return worldPosition(object);
    }
}

// Visits the object itself first, then its children at every depth.
template <class Visit>
void forTree(SceneObject& object, const Visit& visit) {
    visit(object);
    for (SceneObject* child : object.children()) forTree(*child, visit);
}

}  // namespace

std::string_view tweenOpName(TweenOp op) { return info(op).name; }

namespace {
// Room made ahead for the tweens of a busy stage, so that play itself does not grow the pool.
constexpr size_t kTweensAhead = 512;
// These are starting sizes, not limits: allocate, link and begin grow the pools when more is
// needed.
constexpr size_t kFadeListsAhead = 64;
constexpr size_t kFadeTargetsAhead = 8;
constexpr size_t kSlotsAhead = 4096;
}  // namespace

TweenSystem::TweenSystem() {
    records_.reserve(kTweensAhead);
    free_.reserve(kTweensAhead);
    waiting_.reserve(kTweensAhead);
    running_.reserve(kTweensAhead);
    byObject_.reserve(kSlotsAhead);
    // The lists are created here, not just reserved, because the numbers put into freeFadeLists_
    // below must already name existing lists.
    fadeLists_.resize(kFadeListsAhead);
    for (auto& list : fadeLists_) list.reserve(kFadeTargetsAhead);
    freeFadeLists_.reserve(kFadeListsAhead);
    // Filled from the highest number down, so that back() hands out list 0 first.
    for (uint32_t i = kFadeListsAhead; i-- > 0;) freeFadeLists_.push_back(i);
}
TweenSystem::~TweenSystem() = default;

// ----- Requests -----

void TweenSystem::refuse(SceneObject& object, TweenOp op, std::string_view why) const {
    object.engine().log().write(ObjectBuilder::path(object) + ": tween " + std::string(tweenOpName(op)) +
                                " refused: " + std::string(why));
}

// Checks the arguments one by one and stops at the first bad one, with one log line. On false,
// `out` may be partly filled and must not be used. With no time and no speed given, the tween
// lasts 1.
bool TweenSystem::parse(SceneObject& object, TweenOp op, std::span<const TweenArg> args, Settings& out) const {
    const OpInfo& opInfo = info(op);
    out = Settings{};
    out.op = op;
    uint32_t seen = 0;
    Vec3 axisValues{};
    uint8_t axisGiven = 0;
    bool vectorGiven = false;
    Vec3 vector{};
    bool speedGiven = false;
    float time = 1, speed = 0;

    for (const TweenArg& arg : args) {
        // Requests are made every frame (a trail makes two per dot): check length and first
        // letter before the whole name.
        size_t found = kArgNames.size();
        for (size_t i = 0; i < kArgNames.size(); ++i) {
            const std::string_view candidate = kArgNames[i];
            if (candidate.size() == arg.name.size() && candidate[0] == arg.name[0] && candidate == arg.name) {
                found = i;
                break;
            }
        }
        // When no name matched, `found` is 13, which is no Arg; the test on the next line looks at
        // that first, before the bit is used.
        const Arg name = static_cast<Arg>(found);
        if (found == kArgNames.size() || !(opInfo.allowed & bit(name))) {
            refuse(object, op, "unknown argument " + quoted(arg.name));
            return false;
        }
        if (seen & bit(name)) {
            refuse(object, op, "argument " + quoted(arg.name) + " is given twice");
            return false;
        }
        seen |= bit(name);

        const TweenValue& v = arg.value;
        const bool wantsName = name == Arg::EaseType || name == Arg::LoopType;
        // fadeTo's main argument is a plain number, so it must not be asked for as a vector.
        const bool wantsVector = name == opInfo.vector && op != TweenOp::FadeTo;
        const TweenValue::Kind wanted =
            wantsName ? TweenValue::Kind::Name : wantsVector ? TweenValue::Kind::Vector : TweenValue::Kind::Number;
        if (v.kind() != wanted) {
            // Indexed by TweenValue::Kind, so the texts must follow the order of its values.
            static constexpr std::array<std::string_view, 3> kKinds{"a number", "a name", "a vector"};
            refuse(object, op, "argument " + quoted(arg.name) + " must be " +
                                   std::string(kKinds[static_cast<size_t>(wanted)]) + ", not " +
                                   std::string(kKinds[static_cast<size_t>(v.kind())]));
            return false;
        }
        if (wanted == TweenValue::Kind::Number && !fitsFloat(v.number())) {
            refuse(object, op, "argument " + quoted(arg.name) + " must be a finite number");
            return false;
        }
        if (wanted == TweenValue::Kind::Vector) {
            const Vec3 p = v.vector();
            if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) {
                refuse(object, op, "argument " + quoted(arg.name) + " must be a finite vector");
                return false;
            }
        }

        switch (name) {
            case Arg::X: case Arg::Y: case Arg::Z: {
                // x, y and z are 0, 1 and 2 in Arg, which makes the argument its own axis number.
                const int axis = static_cast<int>(name);
                set(axisValues, axis, static_cast<float>(v.number()));
                axisGiven |= static_cast<uint8_t>(1u << axis);
                break;
            }
            case Arg::A:
                // Alpha travels in the x place with axis bit 1, so the code below handles it like
                // a single axis; begin and apply read it back as amount.x.
                axisValues.x = static_cast<float>(v.number());
                axisGiven |= 1;
                break;
            case Arg::Position: case Arg::Scale: case Arg::Rotation: case Arg::Amount:
                vector = v.vector();
                vectorGiven = true;
                break;
            case Arg::Time: case Arg::Speed: case Arg::Delay: {
                const float value = static_cast<float>(v.number());
                if (value < 0) {
                    refuse(object, op, "argument " + quoted(arg.name) + " must not be negative (" + number(v.number()) + ")");
                    return false;
                }
                // A speed divides the distance in begin, so 0 is refused. The test is made on the
                // float, which also catches a double so small that it became 0 when narrowed. A
                // time of 0 is allowed and finishes at its first step.
                if (name == Arg::Speed && value == 0) {
                    refuse(object, op, "argument 'speed' must be above 0");
                    return false;
                }
                if (name == Arg::Time) time = value;
                else if (name == Arg::Speed) speed = value, speedGiven = true;
                else out.delay = value;
                break;
            }
            case Arg::EaseType: {
                const auto curve = easeNamed(v.name());
                if (!curve) {
                    refuse(object, op, "argument 'easetype' names no ease curve: " + quoted(v.name()));
                    return false;
                }
                out.curve = *curve;
                break;
            }
            case Arg::LoopType: {
                const std::string_view loop = v.name();
                if (loop == "none") out.loop = TweenLoop::None;
                else if (loop == "loop") out.loop = TweenLoop::Loop;
                else if (loop == "pingPong") out.loop = TweenLoop::PingPong;
                else {
                    refuse(object, op, "argument 'looptype' must be none, loop or pingPong, not " + quoted(loop));
                    return false;
                }
                break;
            }
        }
    }

    // The vector gives every axis; single axes given beside it take its place.
    Vec3 amount = vectorGiven ? vector : Vec3{};
    // For example, position (1, 2, 3) with x = 5 gives (5, 2, 3) on all axes, whatever order the
    // arguments came in. With y = 4 alone the amount is (0, 4, 0) and axes is 2, so x and z are
    // left alone.
    for (int axis = 0; axis < 3; ++axis)
        if (axisGiven & (1u << axis)) set(amount, axis, get(axisValues, axis));
    out.axes = vectorGiven ? 7 : axisGiven;
    if (out.axes == 0) {
        refuse(object, op,
               op == TweenOp::FadeTo
                   ? std::string("argument 'a' is missing")
                   : "nothing to animate: give 'x', 'y', 'z' or " + quoted(kArgNames[static_cast<size_t>(opInfo.vector)]));
        return false;
    }
    out.amount = masked(amount, out.axes);
    out.bySpeed = speedGiven;  // a speed, when given, decides the duration
    // This field holds a speed when bySpeed is set and a duration otherwise. begin turns a speed
    // into a duration once it knows how far there is to go.
    out.time = speedGiven ? speed : time;
    return true;
}

// Arguments are checked now, but the object's starting value is read only when the tween begins,
// in a later step of the tween phase. With a delay, the tween therefore starts from wherever the
// object is by then.
void TweenSystem::request(SceneObject& object, TweenOp op, std::span<const TweenArg> args) {
    if (object.isDestroyed()) return;
    Settings settings;
    if (!parse(object, op, args, settings)) return;

    const double now = object.engine().time().now;
    const uint32_t index = allocate();
    // Taken after allocate, which may grow records_ and move the records.
    Record& r = records_[index];
    r = Record{};
    r.settings = settings;
    r.target = object.ref();
    r.state = State::Waiting;
    r.begin = now + settings.delay;
    // On an inactive object the tween is paused from birth. pausedAt is now, so setPaused later
    // moves begin by the whole time spent inactive and the full delay is still to run.
    r.paused = !object.activeInHierarchy();
    r.pausedAt = now;
    // Needs r.target to be set already: unlink finds the head of the chain through the target's
    // slot.
    link(index, r.target.slot());
    waiting_.push_back(index);
}

void TweenSystem::request(SceneObject& object, std::string_view op, std::span<const TweenArg> args) {
    for (size_t i = 0; i < kOps.size(); ++i)
        if (kOps[i].name == op) return request(object, static_cast<TweenOp>(i), args);
    object.engine().log().write(ObjectBuilder::path(object) + ": no tween operation " + quoted(op));
}

void TweenSystem::stop(SceneObject& object) {
    const uint32_t slot = object.ref().slot();
    if (slot >= byObject_.size()) return;
    for (uint32_t i = byObject_[slot]; i != kNone;) {
        // Read before end(), because unlink clears the record's links.
        const uint32_t next = records_[i].nextOnObject;
        end(i);
        i = next;
    }
}

int TweenSystem::count(const SceneObject& object) const {
    const ObjectRef ref = object.ref();
    if (ref.slot() >= byObject_.size()) return 0;
    int n = 0;
    // A slot number alone does not identify an object, so the whole reference is compared as well.
    for (uint32_t i = byObject_[ref.slot()]; i != kNone; i = records_[i].nextOnObject)
        if (records_[i].target == ref) ++n;
    return n;
}

int TweenSystem::activeCount() const {
    int n = 0;
    // The lists may still hold ended records that have not been swept, so the state decides.
    // Paused tweens count as active.
    for (const std::vector<uint32_t>* list : {&waiting_, &running_})
        for (uint32_t i : *list) n += records_[i].state == State::Waiting || records_[i].state == State::Running;
    return n;
}

// ----- Pools -----

uint32_t TweenSystem::allocate() {
    if (!free_.empty()) {
        const uint32_t index = free_.back();
        free_.pop_back();
        return index;
    }
    records_.emplace_back();
    return static_cast<uint32_t>(records_.size() - 1);
}

// Puts the record at the head of its slot's chain, so the newest comes first. Slots not seen
// before get kNone, the mark of an empty chain.
void TweenSystem::link(uint32_t index, uint32_t slot) {
    if (slot >= byObject_.size()) byObject_.resize(slot + 1, kNone);
    Record& r = records_[index];
    r.prevOnObject = kNone;
    r.nextOnObject = byObject_[slot];
    if (r.nextOnObject != kNone) records_[r.nextOnObject].prevOnObject = index;
    byObject_[slot] = index;
}

void TweenSystem::unlink(uint32_t index) {
    Record& r = records_[index];
    // A record with no predecessor is the head of the chain, so the slot itself must be pointed at
    // the next one.
    if (r.prevOnObject != kNone) records_[r.prevOnObject].nextOnObject = r.nextOnObject;
    else byObject_[r.target.slot()] = r.nextOnObject;
    if (r.nextOnObject != kNone) records_[r.nextOnObject].prevOnObject = r.prevOnObject;
    r.prevOnObject = r.nextOnObject = kNone;
}

// Ends a record at once; the tween phase hands it back to the pool when it next sweeps the
// list that holds it.
void TweenSystem::end(uint32_t index) {
    Record& r = records_[index];
    // Makes a second call harmless; otherwise the record would be unlinked twice.
    if (r.state != State::Waiting && r.state != State::Running) return;
    r.state = State::Ended;
    unlink(index);
    if (r.fade != kNone) {
        // Clearing keeps the list's memory for the next fade that takes it.
        fadeLists_[r.fade].clear();
        freeFadeLists_.push_back(r.fade);
        r.fade = kNone;
    }
}

// ----- The tween phase -----

void TweenSystem::onTweens(World& world, float) {
    // Done on the first tween phase because the seed comes from the world, which the constructor
    // does not get. The flag keeps later frames from restarting the sequence.
    if (!noiseSeeded_) {
        noise_ = world.options().seed ^ 0x9e3779b97f4a7c15ull;
        noiseSeeded_ = true;
    }
    const double now = world.time().now;
    // Runs before the clock is compared, so a tween whose delay is over begins even while the
    // clock stands still.
    beginWaiting(now);
    // While the clock stands still (paused) the tweens stay as they are: a shake would
    // otherwise draw new offsets every frame.
    const bool clockMoved = now != lastClock_;
    lastClock_ = now;

    size_t kept = 0;
    for (size_t i = 0; i < running_.size(); ++i) {
        const uint32_t index = running_[i];
        Record& r = records_[index];
        if (r.state == State::Running && !r.paused) {
            // beginWaiting has already given this tween its first step in this phase; a second one
            // would make a shake draw new offsets twice.
            if (r.fresh) {
                r.fresh = false;
            } else if (SceneObject* object = r.target.get()) {
                if (clockMoved) advance(r, *object, now);
            } else {
                end(index);
            }
        }
        // Tested after the step, since advance may have just ended the tween. Only here, or in
        // beginWaiting for the other list, does an index become free again.
        if (r.state == State::Ended) {
            r.state = State::Free;
            free_.push_back(index);
        } else {
            // Records that stay are moved forward over the freed ones, which keeps their order and
            // needs no second list.
            running_[kept++] = index;
        }
    }
    running_.resize(kept);
}

void TweenSystem::beginWaiting(double now) {
    size_t kept = 0;
    for (size_t i = 0; i < waiting_.size(); ++i) {
        const uint32_t index = waiting_[i];
        Record& r = records_[index];
        if (r.state == State::Waiting) {
            // While paused, begin is out of date: it is moved only on resuming, so it must not be
            // compared with the clock yet.
            if (r.paused || now < r.begin) {
                waiting_[kept++] = index;
                continue;
            }
            if (SceneObject* object = r.target.get()) begin(index, *object, now);
            else end(index);
            // begin may also have ended the record, when it finished at once or repeated a running
            // tween. Such a record never entered running_, so it is freed here.
            if (records_[index].state == State::Running) continue;  // now in running_
        }
        records_[index].state = State::Free;
        free_.push_back(index);
    }
    waiting_.resize(kept);
}

void TweenSystem::begin(uint32_t index, SceneObject& object, double now) {
    const Settings s = records_[index].settings;
    const ObjectRef ref = records_[index].target;

    // One tween of each kind and form per object: the newcomer takes over, unless it asks
    // for exactly what is already running.
    for (uint32_t i = byObject_[ref.slot()]; i != kNone;) {
        const uint32_t next = records_[i].nextOnObject;
        const Record& other = records_[i];
        // Only running tweens give way. Others still waiting out their delay stay queued and take
        // over in turn when they begin.
        if (i != index && other.state == State::Running && other.settings.op == s.op && other.target == ref) {
            // The settings must match in full, including time, curve and loop. The running tween
            // then goes on undisturbed instead of starting over.
            if (other.settings == s) {
                end(index);
                return;
            }
            end(i);
        }
        i = next;
    }

    Record& r = records_[index];
    float length = 0;
    switch (s.op) {
        case TweenOp::MoveTo:
            r.from = object.position();
            length = distance(r.from, s.amount, s.axes);
            break;
        case TweenOp::MoveBy:
            // For moveBy, `from` holds the rotation at the start, not a position: apply compares
            // it with the current angles to see whether the object has turned. z always goes along
            // the world's z axis.
            r.from = object.worldRotation();
            r.axisX = object.rightAxis();
            r.axisY = object.upAxis();
            r.change = s.amount;
            length = s.amount.length();
            break;
        case TweenOp::ScaleTo:
            r.from = object.localScale();
            length = distance(r.from, s.amount, s.axes);
            break;
        case TweenOp::ScaleBy: {
            const Vec3 scale = object.localScale(), factor = s.amount;
            // The change is what must be added to reach scale * factor: scale 2 with factor 3
            // gives 4, ending at 6. The mask matters, because an axis that was not given has
            // factor 0 and would otherwise shrink to nothing.
            r.change = masked({scale.x * (factor.x - 1), scale.y * (factor.y - 1), scale.z * (factor.z - 1)}, s.axes);
            length = r.change.length();
            break;
        }
        case TweenOp::RotateTo:
            r.from = object.worldRotation();
            length = distance(r.from, s.amount, s.axes);
            break;
        case TweenOp::RotateBy:
            // The amount is in full turns: 0.25 becomes 90. With a speed, the length is therefore
            // measured in the same angle units, not in turns.
            r.change = s.amount * 360.0f;
            length = r.change.length();
            break;
        case TweenOp::ShakePosition:
            length = s.amount.length();
            break;
        case TweenOp::FadeTo: {
            // Free lists are used first; a new one is added only when they have run out.
            if (freeFadeLists_.empty()) {
                r.fade = static_cast<uint32_t>(fadeLists_.size());
                fadeLists_.emplace_back();
            } else {
                r.fade = freeFadeLists_.back();
                freeFadeLists_.pop_back();
            }
            std::vector<FadeTarget>& targets = fadeLists_[r.fade];
            // The targets and their starting alphas are collected once. An object that joins the
            // tree later is not faded by this tween.
            forTree(object, [&](SceneObject& o) {
                for (const auto& c : o.components()) {
                    float* alpha = nullptr;
                    const void* type = c->typeKey();
                    if (type == &componentTypeKey<Sprite>) alpha = &static_cast<Sprite&>(*c).color.a;
                    else if (type == &componentTypeKey<Text>) alpha = &static_cast<Text&>(*c).color.a;
                    else if (type == &componentTypeKey<Image>) alpha = &static_cast<Image&>(*c).color.a;
                    if (alpha) targets.push_back({o.ref(), alpha, *alpha});
                }
            });
            // Each target has its own distance to go, and a speed applies to the longest: fading
            // to 0 from alphas 1 and 0.4 at speed 2 takes 0.5 for both.
            for (const FadeTarget& t : targets) length = std::max(length, std::fabs(s.amount.x - t.from));
            break;
        }
    }
    // Nothing has been added yet, so the base and the last written value are the same. Only the by
    // forms and shakes use them in apply.
    r.base = r.written = channel(s.op, object);
    r.path = {};
    r.turned = false;

    // A distance of 10 at speed 5 lasts 2. A distance of 0 gives duration 0, and advance then ends
    // the tween at its first step.
    r.duration = s.bySpeed ? length / s.time : s.time;
    r.invDuration = r.duration > 0 ? 1 / r.duration : 0;
    r.applied = 0;
    r.state = State::Running;
    r.fresh = true;
    // The first step counts the time already gone since the delay ran out: a begin of 10 first
    // seen at 10.25 starts 0.25 in. A tween that finishes right here is not added to running_.
    advance(r, object, now);
    if (r.state == State::Running) running_.push_back(index);
}

// A step of every running tween each frame: advance and apply are built into the tween
// phase's loop (the compiler would otherwise keep them apart, as each has two callers).
[[gnu::always_inline]] inline void TweenSystem::advance(Record& r, SceneObject& object, double now) {
    const Settings& s = r.settings;
    const double elapsed = now - r.begin;
    // A duration of 0 ends even a looping tween, and is caught before progress is computed. The
    // last step passes exactly 1 instead of asking the curve, so it lands on the end value.
    if (!(r.duration > 0) || (s.loop == TweenLoop::None && elapsed >= r.duration - kArrivalSlack)) {
        apply(r, object, 1);
        // The index is worked out from the address, so `r` must be an element of records_, never a
        // copy.
        end(static_cast<uint32_t>(&r - records_.data()));
        return;
    }
    const double progress = elapsed * r.invDuration;
    double t = progress;
    if (s.loop == TweenLoop::Loop) {
        // Keeps the fraction only: progress 2.25 is a quarter of the way through the third round.
        t = progress - std::floor(progress);
    } else if (s.loop == TweenLoop::PingPong) {
        // Progress 1.25 gives half 0.625 and t 1.25, which is folded to 0.75: a quarter of the way
        // back.
        const double half = progress * 0.5;
        t = 2 * (half - std::floor(half));  // 0..2: there, then back
        if (t > 1) t = 2 - t;
    }
    apply(r, object, ease(s.curve, static_cast<float>(t)));
}

[[gnu::always_inline]] inline void TweenSystem::apply(Record& r, SceneObject& object, float e) {
    const Settings& s = r.settings;
    Vec3 path{};
    switch (s.op) {
        case TweenOp::MoveTo:
            setWorldPosition(object, lerpAxes(worldPosition(object), r.from, s.amount, s.axes, e));
            return;
        case TweenOp::ScaleTo:
            object.setLocalScale(lerpAxes(object.localScale(), r.from, s.amount, s.axes, e));
            return;
        case TweenOp::RotateTo: {
            // Angles are world angles; the object keeps only its own share of them.
            const Vec3 parent = object.parent() ? object.parent()->worldRotation() : Vec3{};
            // Starts from the object's own angles, so axes that were not given keep them. The
            // parent's angles are read at each step, which holds the world angles on course while
            // the parent turns.
            Vec3 local = object.rotation();
            for (int axis = 0; axis < 3; ++axis)
                if (s.axes & (1u << axis)) set(local, axis, lerp(get(r.from, axis), get(s.amount, axis), e) - get(parent, axis));
            object.setRotation(local);
            return;
        }
        case TweenOp::FadeTo:
            // The alpha pointer leads into a component of the owner, so the owner reference is
            // tested before anything is written through it. A child destroyed during the fade is
            // passed over.
            for (const FadeTarget& t : fadeLists_[r.fade])
                if (t.owner) *t.alpha = lerp(t.from, s.amount.x, e);
            return;
        case TweenOp::MoveBy: {
            const Vec3& d = r.change;
            // Until the object turns, the path is computed from the start each time and gathers no
            // rounding error.
            if (!r.turned && worldAngles(object) == r.from) {
                path = r.axisX * (d.x * e) + r.axisY * (d.y * e) + Vec3{0, 0, d.z * e};
            } else {
                // Once the object turns, each step goes along the axes it has then.
                r.turned = true;
                const Vec3 along = object.rightAxis() * d.x + object.upAxis() * d.y + Vec3{0, 0, d.z};
                // Only the share since the last step is added, along the present axes. With d.x =
                // 4 and a turn noticed between e 0.25 and 0.5, the 1 already covered keeps its old
                // direction and the next 1 goes along the new right axis.
                path = r.path + along * (e - r.applied);
            }
            break;
        }
        case TweenOp::ScaleBy:
        case TweenOp::RotateBy:
            path = r.change * e;
            break;
        case TweenOp::ShakePosition: {
            // The shake fades out as e nears 1. At exactly 1 the path is zero and no noise is
            // drawn, so the object returns to its base.
            const float strength = 1 - e;
            if (strength != 0) {
                if (s.axes & 1) path.x = s.amount.x * strength * shakeNoise();
                if (s.axes & 2) path.y = s.amount.y * strength * shakeNoise();
                if (s.axes & 4) path.z = s.amount.z * strength * shakeNoise();
            }
            break;
        }
    }

    // By forms and shakes add up with other changes of the same value: whatever moved it
    // since the last step joins the base, so alone they end exactly at base + change.
    const Vec3 current = channel(s.op, object);
    // For example, a move by 10 from 0 has written 5 at the halfway point. If other code then puts
    // the object at 8, the base becomes 3 and the tween ends at 13.
    if (!(current == r.written)) r.base += current - r.written;
    const Vec3 value = r.base + path;
    r.path = path;
    r.applied = e;
    // What the object reads back is what the next step compares with. Scale, rotation and a
    // root's position keep the value exactly; a child's position goes through its parents and
    // may come back rounded.
    r.written = value;
    switch (s.op) {
        case TweenOp::ScaleBy: object.setLocalScale(value); break;
        case TweenOp::RotateBy: object.setRotation(value); break;
        default:
            setWorldPosition(object, value);
            // Reading the position back keeps that rounding from being taken for someone else's
            // move at the next step, where it would creep into the base.
            if (object.parent()) r.written = object.position();
            break;
    }
}

float TweenSystem::shakeNoise() {
    // SplitMix64: a small generator of our own, so shakes never shift the game's draws.
    uint64_t z = (noise_ += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    z ^= z >> 31;
    // The top 24 bits fit a float exactly and are scaled to the range from -1 up to, but not
    // including, 1.
    return static_cast<float>(z >> 40) * (2.0f / 16777216.0f) - 1.0f;
}

// ----- Objects -----

void TweenSystem::setPaused(SceneObject& object, bool paused) {
    const ObjectRef ref = object.ref();
    if (ref.slot() >= byObject_.size()) return;
    const double now = object.engine().time().now;
    for (uint32_t i = byObject_[ref.slot()]; i != kNone; i = records_[i].nextOnObject) {
        Record& r = records_[i];
        // Skipping records already in the wanted state keeps a repeated call from restarting
        // pausedAt or moving begin twice.
        if (r.paused == paused || r.target != ref) continue;
        if (paused) {
            r.pausedAt = now;
        } else {
            // With begin 10, a pause at 12 and a resume at 15, begin becomes 13 and the elapsed
            // time is still 2.
            r.begin += now - r.pausedAt;  // the delay and the run both wait while it is off
        }
        r.paused = paused;
    }
}

void TweenSystem::onObjectDeactivated(SceneObject& object) { setPaused(object, true); }
void TweenSystem::onObjectActivated(SceneObject& object) { setPaused(object, false); }
// Unlinks the object's tweens at once, whether waiting, running or paused; the next tween phase
// returns their records to the pool.
void TweenSystem::onObjectRemoved(SceneObject& object) { stop(object); }

}  // namespace hop
