#include "desktop/EventLog.h"

#include <cerrno>
#include <cmath>
#include <cstring>

#include "engine/scene/Director.h"

namespace aha {

EventLog::EventLog(Clock clock)
    : clock_(std::move(clock)), mainThread_(std::this_thread::get_id()) {
    if (!clock_) {
        clock_ = [] { return eng::Director::getInstance()->getTotalTime(); };
    }
}

EventLog::~EventLog() {
    if (file_ != nullptr) {
        std::fclose(file_);
    }
}

bool EventLog::openFile(const std::string& path, std::string& error) {
    FILE* file = std::fopen(path.c_str(), "w");
    if (file == nullptr) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    if (file_ != nullptr) {
        std::fclose(file_);
    }
    file_ = file;
    return true;
}

double EventLog::now() {
    if (std::this_thread::get_id() == mainThread_) {
        const double t = clock_();
        lastTime_.store(t);
        return t;
    }
    return lastTime_.load();
}

void EventLog::tick() {
    now();
}

std::string EventLog::format(double t, const std::string& kind,
                             const nlohmann::ordered_json& fields) {
    nlohmann::ordered_json event;
    // Frames add up float steps: 210 of them make 3.50000007 s. Milliseconds read better and
    // lose nothing a script could ask about.
    event["t"] = std::round(t * 1000.0) / 1000.0;
    event["kind"] = kind;
    if (fields.is_object()) {
        for (const auto& [key, value] : fields.items()) {
            event[key] = value;
        }
    }
    // A log line may carry bytes that are not UTF-8 (a broken file name): replace them rather
    // than lose the event.
    return event.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

void EventLog::add(const std::string& kind, nlohmann::ordered_json fields) {
    const double t = now();
    std::string line = format(t, kind, fields);
    std::lock_guard<std::mutex> lock(mutex_);
    if (file_ != nullptr && !fileFailed_) {
        // Flushed line by line: after a crash the file still shows what led up to it.
        if (std::fputs(line.c_str(), file_) < 0 || std::fputc('\n', file_) == EOF ||
            std::fflush(file_) != 0) {
            fileFailed_ = true;
        }
    }
    window_.push_back(std::move(line));
}

void EventLog::mark() {
    std::lock_guard<std::mutex> lock(mutex_);
    window_.clear();
}

std::vector<std::string> EventLog::linesSinceMark() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return window_;
}

std::optional<std::string> EventLog::findSinceMark(const std::string& text) const {
    std::lock_guard<std::mutex> lock(mutex_);
    for (const auto& line : window_) {
        if (line.find(text) != std::string::npos) {
            return line;
        }
    }
    return std::nullopt;
}

bool EventLog::fileFailed() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return fileFailed_;
}

}  // namespace aha
