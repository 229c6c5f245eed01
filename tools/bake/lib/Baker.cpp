// The bake loop: hash inputs, skip what is up to date, run the rest on a few threads, then
// report and stamp in step order so that --jobs never changes what is printed or written.
#include "tools/bake/lib/Baker.h"

#include "engine/base/FileBytes.h"
#include "engine/base/Log.h"
#include "tools/bake/lib/BakeContext.h"
#include "tools/bake/lib/BakeStamps.h"
#include "tools/bake/lib/ContentHash.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <map>
#include <set>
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
        hash.addField(readFileBytes(full).value_or(""));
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

// One chosen step: its input hash, whether it runs, and its context once it does.
struct Job {
    BakeStep* step;
    std::string hash;
    bool run = false;
    std::unique_ptr<BakeContext> ctx;
};

// The steps `only` selects, in order. Empty, with the report saying why, when two steps share a
// name (their stamps would skip or rebake each other) or `only` names a step that is not there.
std::vector<BakeStep*> chooseSteps(const BakeStepList& steps, const std::vector<std::string>& only,
                                   BakeReport& report) {
    std::set<std::string> names;
    for (const auto& s : steps) {
        if (!names.insert(s->name()).second) {
            eng::log("bake: two steps are named '%s'; nothing baked", s->name().c_str());
            report.failed.push_back(s->name());
            return {};
        }
    }
    for (const std::string& wanted : only) {
        const bool known = std::any_of(steps.begin(), steps.end(),
                                       [&](const auto& s) { return matches(s->name(), wanted); });
        if (!known) {
            std::string all;
            for (const auto& s : steps) {
                all += (all.empty() ? "" : ", ") + s->name();
            }
            eng::log("bake: no step named '%s' (steps: %s)", wanted.c_str(), all.c_str());
            report.unknownStep = true;
        }
    }
    std::vector<BakeStep*> chosen;
    if (report.unknownStep) {
        return chosen;
    }
    for (const auto& s : steps) {
        if (selected(s->name(), only)) {
            chosen.push_back(s.get());
        }
    }
    return chosen;
}

void runOne(Job& job) {
    try {
        job.step->run(*job.ctx);
    } catch (const std::exception& e) {
        // A step bug or a library throw must cost that step only, not the whole bake.
        job.ctx->fail(std::string("unexpected error: ") + e.what());
    } catch (...) {
        job.ctx->fail("unexpected error");
    }
}

// The jobs that run, on up to `jobs` threads.
void runJobs(const std::vector<Job*>& pending, int jobs) {
    const size_t workers = std::min(pending.size(), static_cast<size_t>(std::max(1, jobs)));
    if (workers <= 1) {
        for (Job* job : pending) {
            runOne(*job);
        }
        return;
    }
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
void failSharedOutputs(std::vector<Job>& jobs) {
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
}

// What each step did, in step order, into the log, the report and the stamps.
void reportJobs(const std::vector<Job>& jobs, BakeStamps& stamps, BakeReport& report) {
    for (const auto& job : jobs) {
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
}

// Only a plain path below out is ours to remove; the stamp file is read from disk and a damaged
// one must not reach outside the pack.
bool insideOut(const std::string& relative) {
    const fs::path path(relative);
    if (relative.empty() || path.is_absolute() || relative == Baker::kStampFile) {
        return false;
    }
    return std::none_of(path.begin(), path.end(),
                        [](const fs::path& part) { return part == ".." || part == "."; });
}

// What the last bake wrote that no step writes now: the outputs a rebaked step dropped, and
// everything of a step that no longer exists (its record goes too). A failed step keeps its
// old outputs; a step that was not selected keeps its record.
void removeStale(const BakeStamps& before, BakeStamps& stamps, const std::vector<Job>& jobs,
                 const BakeStepList& steps, const BakeOptions& options, BakeReport& report) {
    std::set<std::string> known;
    for (const auto& step : steps) {
        known.insert(step->name());
    }
    std::set<std::string> candidates;
    for (const auto& job : jobs) {
        if (job.run && !job.ctx->failed()) {
            if (const BakeStamps::Stamp* old = before.find(job.step->name())) {
                candidates.insert(old->outputs.begin(), old->outputs.end());
            }
        }
    }
    // With `only`, the rest of the record is simply not looked at.
    for (const std::string& name :
         options.only.empty() ? before.steps() : std::vector<std::string>{}) {
        if (!known.count(name)) {
            candidates.insert(before.find(name)->outputs.begin(), before.find(name)->outputs.end());
            stamps.erase(name);
        }
    }
    std::set<std::string> live;
    for (const std::string& name : stamps.steps()) {
        live.insert(stamps.find(name)->outputs.begin(), stamps.find(name)->outputs.end());
    }
    for (const auto& job : jobs) {
        if (job.run && job.ctx->failed()) {
            if (const BakeStamps::Stamp* old = before.find(job.step->name())) {
                live.insert(old->outputs.begin(), old->outputs.end());
            }
        }
    }
    for (const std::string& relative : candidates) {
        if (live.count(relative) || !insideOut(relative)) {
            continue;
        }
        std::error_code ec;
        if (fs::remove(options.outDir / relative, ec)) {
            eng::log("removed: %s (no step writes it any more)", relative.c_str());
            report.removed.push_back(relative);
        }
    }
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
    const std::vector<BakeStep*> chosen = chooseSteps(steps_, options_.only, report);
    if (!report.failed.empty() || report.unknownStep) {
        return report;
    }

    const fs::path stampFile = options_.outDir / kStampFile;
    BakeStamps stamps;
    stamps.load(stampFile);
    const BakeStamps before = stamps;
    std::vector<Job> jobs;
    std::vector<Job*> pending;
    for (BakeStep* step : chosen) {
        Job job{step, hashInputs(*step, options_.srcDir), false, nullptr};
        const BakeStamps::Stamp* old = stamps.find(step->name());
        job.run =
            options_.force || !old || old->hash != job.hash || !outputsExist(*old, options_.outDir);
        jobs.push_back(std::move(job));
    }
    for (auto& job : jobs) {
        if (job.run) {
            job.ctx = std::make_unique<BakeContext>(options_.srcDir, options_.outDir);
            pending.push_back(&job);
        }
    }
    runJobs(pending, options_.jobs);
    failSharedOutputs(jobs);
    reportJobs(jobs, stamps, report);
    const size_t recorded = before.steps().size();
    removeStale(before, stamps, jobs, steps_, options_, report);
    if (!report.baked.empty() || !report.failed.empty() || stamps.steps().size() != recorded) {
        stamps.save(stampFile);
    }
    return report;
}

}  // namespace eng::bake
