#pragma once
#include <string_view>

namespace hop {

enum class RunningPlatform { Android, IPhone, Desktop };

/// What the game may ask of the application around it.
class AppServices {
public:
    virtual ~AppServices() = default;
    /// Ends the application cleanly at the end of this frame.
    virtual void quit() = 0;
    /// Opens an http or https address in the platform's browser. Any other address is
    /// refused with a log line; nothing is ever passed to a shell.
    virtual void openUrl(std::string_view address) = 0;
    /// A request for this many frames per second; the platform honours it as far as it can.
    virtual void setTargetFrameRate(int framesPerSecond) = 0;
    virtual int targetFrameRate() const = 0;
    virtual RunningPlatform platform() const = 0;
};

}  // namespace hop
