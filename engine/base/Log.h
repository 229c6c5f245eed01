// The debug log: plain lines, no levels. Tests read it through a LogCapture.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace eng {

// printf-style; one call is one line (a trailing newline is not needed).
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logLine(const std::string& line);

// One sink may watch every line as it is written (a run's event log), whatever captures or
// prints it. It is called under the log's lock, from whichever thread logged: keep it short and
// never log from inside it. An empty function removes it.
using LogSink = std::function<void(const std::string& line)>;
void setLogSink(LogSink sink);

// While a capture is alive, every line is also kept in it (and stderr stays quiet unless
// echo is asked for). Captures nest; the innermost one sees the lines. Main thread only.
class LogCapture {
public:
    explicit LogCapture(bool echo = false);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<std::string>& lines() const { return lines_; }
    bool contains(const std::string& fragment) const;
    size_t count(const std::string& fragment) const;
    void clear() { lines_.clear(); }

private:
    friend void logLine(const std::string& line);
    std::vector<std::string> lines_;
    bool echo_;
    LogCapture* outer_;
};

}  // namespace eng
