/*
 * Turns an event and its fields into one JSON object, which a file sink stores as one flushed
 * line.
 */
#include "engine/headless/Trace.h"

namespace hop {

FileTrace::FileTrace(const std::string& path) : out_(path, std::ios::trunc) {}

void FileTrace::write(const nlohmann::json& line) {
    // Invalid UTF-8 is replaced, where dump would throw by default; indent -1 keeps the object on
    // one line.
    out_ << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
    out_.flush();
}

void TraceEvents::emit(const char* event, nlohmann::json fields) {
    if (!sink_) return;
    nlohmann::json line{{"f", time_.frame}, {"t", time_.now}, {"rt", time_.unscaledNow}, {"ev", event}};
    // Copied after the stamps, so a field named "f" would overwrite the frame.
    for (auto& [key, value] : fields.items()) line[key] = std::move(value);
    sink_->write(line);
}

}  // namespace hop
