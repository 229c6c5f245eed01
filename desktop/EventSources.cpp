/*
 * Hooks one lambda into each engine watch point, and each call of a lambda becomes one
 * EventLog::add. The lambdas hold a bare `this` and reach the log through it, so the destructor
 * must put empty functions in their place before the object is gone.
 */
#include "desktop/EventSources.h"

#include <nlohmann/json.hpp>

#include "engine/base/Log.h"
#include "engine/events/NotificationCenter.h"
#include "engine/platform/RedactedUrl.h"
#include "engine/store/Store.h"

namespace aha {

EventSources::EventSources(EventLog& events, eng::HttpClient* http) : events_(events), http_(http) {
    // Called under the log's lock from any thread: EventLog::add takes only its own lock and
    // never logs.
    eng::setLogSink([this](const std::string& line) { events_.add("log", {{"text", line}}); });

    eng::Store* store = eng::Store::getInstance();
    store->setWriteObserver(
        [this](const std::string& key, const std::optional<eng::StoreValue>& value) {
            nlohmann::json v = nullptr;  // deleted
            // The store value is a number even for a Bool: a Bool holding 1 is logged as true, a
            // value of another type holding 1 as 1.
            if (value) {
                v = value->type == eng::StoreValue::Type::Bool ? nlohmann::json(value->value != 0)
                                                               : nlohmann::json(value->value);
            }
            events_.add("store", {{"key", key}, {"value", v}});
        });
    store->setFlushObserver([this] { events_.add("flush"); });

    eng::NotificationCenter::getInstance()->setPostObserver([this](const std::string& name) {
        events_.add("notify", {{"name", name}});
    });

    if (http_ != nullptr) {
        http_->setExchangeObserver(
            [this](const eng::HttpRequest& request, const eng::HttpResponse& response) {
                // On failure the error text stands where "ok" would, beside whatever status the
                // response carries.
                events_.add("http", {{"url", eng::redactedUrl(request.url)},
                                     {"status", response.statusCode},
                                     {"result", response.succeeded ? "ok" : response.error}});
            });
    }
}

// The log sink goes last, so a line logged while the other observers are being removed still
// reaches the event log.
EventSources::~EventSources() {
    if (http_ != nullptr) {
        http_->setExchangeObserver({});
    }
    eng::NotificationCenter::getInstance()->setPostObserver({});
    eng::Store* store = eng::Store::getInstance();
    store->setWriteObserver({});
    store->setFlushObserver({});
    eng::setLogSink({});
}

}  // namespace aha
