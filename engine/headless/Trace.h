#pragma once
// The run trace: one JSON object a line, each with the frame, the game time, the real time
// and the event name. Tools and scenario tests read it.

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

}  // namespace hop
