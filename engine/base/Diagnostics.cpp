/*
 * Formats a diagnostic's text, logs it and appends the record to the innermost live capture.
 * Captures form a stack linked through outer_ with g_capture as its top, so they must be destroyed
 * in reverse order of construction. g_mutex guards that top pointer and the append, so readers on
 * several threads can report at once.
 */
#include "engine/base/Diagnostics.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

#include "engine/base/Log.h"

namespace eng {

namespace {
DiagnosticsCapture* g_capture = nullptr;
std::mutex g_mutex;  // a reader may run on a worker thread

std::string formatted(const char* format, va_list args) {
    // The measuring pass uses up args, so the writing pass needs its own copy.
    va_list again;
    va_copy(again, args);
    const int length = std::vsnprintf(nullptr, 0, format, args);
    std::string message;
    if (length > 0) {
        // vsnprintf's closing NUL lands on the terminator std::string keeps anyway.
        message.resize(static_cast<size_t>(length));
        std::vsnprintf(message.data(), message.size() + 1, format, again);
    }
    va_end(again);
    return message;
}

}  // namespace

void report(Diagnostic diagnostic) {
    // Logged before locking, so g_mutex is never held during the log call.
    logLine(diagnostic.message);
    std::lock_guard<std::mutex> lock(g_mutex);
    if (g_capture) {
        g_capture->diagnostics_.push_back(std::move(diagnostic));
    }
}

void diagnose(DiagnosticKind kind, const std::string& subject, const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string message = formatted(format, args);
    va_end(args);
    report({kind, subject, std::move(message)});
}

std::string diagnosticMessage(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string message = formatted(format, args);
    va_end(args);
    return message;
}

DiagnosticsCapture::DiagnosticsCapture() {
    std::lock_guard<std::mutex> lock(g_mutex);
    outer_ = g_capture;
    g_capture = this;
}

DiagnosticsCapture::~DiagnosticsCapture() {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_capture = outer_;
}

}  // namespace eng
