#pragma once
// The run trace: one JSON object a line, each with the frame, the game time, the real time
// and the event name. Tools and scenario tests read it.

#include "platform/Time.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <functional>
#include <string>

namespace hop {

class TraceSink {
public:
    virtual ~TraceSink() = default;
    virtual void write(const nlohmann::json& line) = 0;
};

/// Writes each line to a file as it happens, so a crashed run still leaves its trace.
class FileTrace final : public TraceSink {
public:
    explicit FileTrace(const std::string& path);
    bool ok() const { return static_cast<bool>(out_); }
    void write(const nlohmann::json& line) override;

private:
    std::ofstream out_;
};

/// Keeps the lines in memory (tests).
class MemoryTrace final : public TraceSink {
public:
    void write(const nlohmann::json& line) override { lines.push_back(line); }
    std::vector<nlohmann::json> lines;
};

/// Stamps each event with the frame and the clocks and hands it to the sink, if there is one.
/// Everything in the engine that traces goes through one of these.
class TraceEvents {
public:
    explicit TraceEvents(const Time& time) : time_(time) {}
    void setSink(TraceSink* sink) { sink_ = sink; }
    /// Building an event's fields costs something: check this first.
    bool on() const { return sink_ != nullptr; }
    void emit(const char* event, nlohmann::json fields = nlohmann::json::object());

private:
    const Time& time_;
    TraceSink* sink_ = nullptr;
};

}  // namespace hop
