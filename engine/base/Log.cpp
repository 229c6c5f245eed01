/*
 * Passes each line to the sink first, then to the innermost capture, and last to stderr unless
 * that capture keeps it quiet. log only formats its text and hands it to logLine, where one mutex
 * covers all three steps. Captures form a stack linked through outer_, so they must be destroyed
 * in the reverse order of their creation.
 */
#include "engine/base/Log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace eng {

namespace {
LogCapture* g_capture = nullptr;
LogSink g_sink;
std::mutex g_mutex;  // lines may come from a worker thread (HTTP); keep them whole
}  // namespace

void logLine(const std::string& line) {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (g_sink) {
        g_sink(line);
    }
    if (g_capture) {
        g_capture->lines_.push_back(line);
        if (!g_capture->echo_) {
            return;
        }
    }
    std::fprintf(stderr, "%s\n", line.c_str());
}

void log(const char* format, ...) {
    char stackBuffer[512];
    va_list args;
    va_start(args, format);
    // The first vsnprintf uses up args, so a second pass needs its own copy. It returns the full
    // length even when it cuts the text: 511 characters fit the buffer, 512 take the second pass.
    va_list copy;
    va_copy(copy, args);
    int n = std::vsnprintf(stackBuffer, sizeof stackBuffer, format, args);
    va_end(args);
    if (n < 0) {
        va_end(copy);
        return;
    }
    std::string line;
    if (static_cast<size_t>(n) < sizeof stackBuffer) {
        line.assign(stackBuffer, static_cast<size_t>(n));
    } else {
        line.resize(static_cast<size_t>(n) + 1);
        std::vsnprintf(line.data(), line.size(), format, copy);
        line.resize(static_cast<size_t>(n));
    }
    va_end(copy);
    logLine(line);
}

void setLogSink(LogSink sink) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_sink = std::move(sink);
}

LogCapture::LogCapture(bool echo) : echo_(echo) {
    std::lock_guard<std::mutex> lock(g_mutex);
    outer_ = g_capture;
    g_capture = this;
}

LogCapture::~LogCapture() {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_capture = outer_;
}

bool LogCapture::contains(const std::string& fragment) const {
    return count(fragment) > 0;
}

size_t LogCapture::count(const std::string& fragment) const {
    size_t n = 0;
    for (const auto& l : lines_) {
        if (l.find(fragment) != std::string::npos) {
            ++n;
        }
    }
    return n;
}

}  // namespace eng
