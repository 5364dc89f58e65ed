#include "engine/headless/Trace.h"

namespace hop {

FileTrace::FileTrace(const std::string& path) : out_(path, std::ios::trunc) {}

void FileTrace::write(const nlohmann::json& line) {
    out_ << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
    out_.flush();
}

}  // namespace hop
