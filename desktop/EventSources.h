// Connects the engine's watch points to the event log for one run: every log line, store
// write and flush, named notification and HTTP exchange. Everything is disconnected again when
// this object goes, before the log it writes to.
#pragma once

#include "desktop/EventLog.h"
#include "engine/platform/HttpClient.h"

namespace aha {

class EventSources {
public:
    // The store is the shared one, so the writable path must be set already. `http` may be
    // null (no network in this run); it must outlive this object.
    EventSources(EventLog& events, eng::HttpClient* http);
    ~EventSources();
    EventSources(const EventSources&) = delete;
    EventSources& operator=(const EventSources&) = delete;

private:
    EventLog& events_;
    eng::HttpClient* http_;
};

}  // namespace aha
