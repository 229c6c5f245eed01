// The bake loop: hash inputs, skip what is up to date, run the rest on a few threads, then
// report and stamp in step order so that --jobs never changes what is printed or written.
#include "tools/bake/lib/Baker.h"

#include "engine/base/Log.h"
#include "tools/bake/lib/BakeContext.h"
#include "tools/bake/lib/BakeStamps.h"
#include "tools/bake/lib/ContentHash.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <thread>

namespace eng::bake {

namespace fs = std::filesystem;

namespace {

// `only` is a step's own name or its family ("sheet" for "sheet:common").
bool matches(const std::string& name, const std::string& only) {
    if (name == only) {
        return true;
    }
    return name.size() > only.size() && name.compare(0, only.size(), only) == 0 &&
           name[only.size()] == ':';
}

bool selected(const std::string& name, const std::vector<std::string>& only) {
    return only.empty() || std::any_of(only.begin(), only.end(),
                                       [&](const std::string& o) { return matches(name, o); });
}

std::string hashInputs(const BakeStep& step, const fs::path& srcDir) {
    std::vector<std::string> inputs = step.inputs(srcDir);
    std::sort(inputs.begin(), inputs.end());
    inputs.erase(std::unique(inputs.begin(), inputs.end()), inputs.end());
    ContentHash hash;
    hash.addField(step.version());
    for (const auto& input : inputs) {
        hash.addField(input);
        fs::path p(input);
        fs::path full = p.is_absolute() ? p : srcDir / p;
        std::error_code ec;
        if (!fs::is_regular_file(full, ec)) {
            hash.addField("<missing>");
            continue;
        }
        std::ifstream in(full, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        hash.addField(bytes.str());
    }
    return hash.hex();
}

bool outputsExist(const BakeStamps::Stamp& stamp, const fs::path& outDir) {
    std::error_code ec;
    for (const auto& o : stamp.outputs) {
        if (!fs::is_regular_file(outDir / o, ec)) {
            return false;
        }
    }
    return true;
}

}  // namespace

Baker::Baker(BakeOptions options) : options_(std::move(options)) {}

void Baker::addStep(std::unique_ptr<BakeStep> step) {
    if (step) {
        steps_.push_back(std::move(step));
    }
}

void Baker::addSteps(BakeStepList steps) {
    for (auto& s : steps) {
        addStep(std::move(s));
    }
}

BakeReport Baker::run() {
    BakeReport report;
    // Stamps are keyed by name: two steps sharing one would skip or rebake each other.
    std::set<std::string> names;
    for (const auto& s : steps_) {
        if (!names.insert(s->name()).second) {
            eng::log("bake: two steps are named '%s'; nothing baked", s->name().c_str());
            report.failed.push_back(s->name());
            return report;
        }
    }
    std::vector<BakeStep*> chosen;
    for (const auto& s : steps_) {
        if (selected(s->name(), options_.only)) {
            chosen.push_back(s.get());
        }
    }
    for (const std::string& only : options_.only) {
        const bool known = std::any_of(steps_.begin(), steps_.end(),
                                       [&](const auto& s) { return matches(s->name(), only); });
        if (!known) {
            std::string names;
            for (const auto& s : steps_) {
                names += (names.empty() ? "" : ", ") + s->name();
            }
            eng::log("bake: no step named '%s' (steps: %s)", only.c_str(), names.c_str());
            report.unknownStep = true;
        }
    }
    if (report.unknownStep) {
        return report;
    }

    const fs::path stampFile = options_.outDir / kStampFile;
    BakeStamps stamps;
    stamps.load(stampFile);

    struct Job {
        BakeStep* step;
        std::string hash;
        bool run = false;
        std::unique_ptr<BakeContext> ctx;
    };
    std::vector<Job> jobs;
    for (BakeStep* step : chosen) {
        Job job{step, hashInputs(*step, options_.srcDir), false, nullptr};
        const BakeStamps::Stamp* old = stamps.find(step->name());
        job.run =
            options_.force || !old || old->hash != job.hash || !outputsExist(*old, options_.outDir);
        jobs.push_back(std::move(job));
    }

    std::vector<Job*> pending;
    for (auto& job : jobs) {
        if (job.run) {
            job.ctx = std::make_unique<BakeContext>(options_.srcDir, options_.outDir);
            pending.push_back(&job);
        }
    }
    auto runOne = [](Job& job) {
        try {
            job.step->run(*job.ctx);
        } catch (const std::exception& e) {
            // A step bug or a library throw must cost that step only, not the whole bake.
            job.ctx->fail(std::string("unexpected error: ") + e.what());
        } catch (...) {
            job.ctx->fail("unexpected error");
        }
    };
    const size_t workers =
        std::min(pending.size(), static_cast<size_t>(std::max(1, options_.jobs)));
    if (workers <= 1) {
        for (Job* job : pending) {
            runOne(*job);
        }
    } else {
        std::atomic<size_t> next{0};
        std::vector<std::thread> pool;
        for (size_t w = 0; w < workers; ++w) {
            pool.emplace_back([&] {
                for (size_t i = next++; i < pending.size(); i = next++) {
                    runOne(*pending[i]);
                }
            });
        }
        for (auto& t : pool) {
            t.join();
        }
    }

    // Two steps writing one file would make the result depend on which finished last.
    std::map<std::string, std::string> writer;
    for (auto& job : jobs) {
        if (!job.run) {
            continue;
        }
        for (const auto& o : job.ctx->outputs()) {
            auto [it, fresh] = writer.emplace(o, job.step->name());
            if (!fresh && it->second != job.step->name()) {
                job.ctx->fail(o + ": also written by step " + it->second);
            }
        }
    }

    for (auto& job : jobs) {
        const std::string name = job.step->name();
        if (!job.run) {
            eng::log("up to date: %s", name.c_str());
            report.upToDate.push_back(name);
            continue;
        }
        for (const auto& line : job.ctx->lines()) {
            eng::log("%s: %s%s", name.c_str(), line.error ? "error: " : "", line.text.c_str());
        }
        if (job.ctx->failed()) {
            eng::log("FAILED: %s", name.c_str());
            report.failed.push_back(name);
            stamps.erase(name);
        } else {
            eng::log("baked: %s", name.c_str());
            report.baked.push_back(name);
            stamps.set(name, {job.hash, job.ctx->outputs()});
        }
    }
    if (!report.baked.empty() || !report.failed.empty()) {
        stamps.save(stampFile);
    }
    return report;
}

}  // namespace eng::bake
