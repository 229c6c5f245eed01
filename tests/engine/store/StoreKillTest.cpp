// The durability promise under real kills: a child flushes generation after generation and is
// SIGKILLed at random instants; what survives must be one whole generation, never older than
// the last one the child saw flushed.
#include "engine/store/Store.h"

#include "engine/base/Log.h"
#include "tests/engine/store/StoreTestSupport.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>

using eng::Store;

namespace {

constexpr int kKeys = 20;
constexpr int kRounds = 50;

void writeGeneration(Store& store, int g) {
    for (int i = 0; i < kKeys; ++i) {
        if (i % 2 == 0) {
            store.setIntegerForKey("int." + std::to_string(i), g * 1000 + i);
        } else {
            store.setBoolForKey("flag." + std::to_string(i), (g + i) % 3 == 0);
        }
    }
    // A key that comes and goes, so deletions are part of every batch too.
    if (g % 2 == 1) {
        store.setIntegerForKey("odd", g);
    } else {
        store.deleteValueForKey("odd");
    }
    store.setIntegerForKey("generation", g);
}

// "" when the store holds exactly generation g, else the first key that does not.
std::string mismatch(Store& store, int g) {
    for (int i = 0; i < kKeys; ++i) {
        bool same =
            i % 2 == 0 ? store.getIntegerForKey("int." + std::to_string(i), -1) == g * 1000 + i
                       : store.hasKey("flag." + std::to_string(i)) &&
                             store.getBoolForKey("flag." + std::to_string(i)) == ((g + i) % 3 == 0);
        if (!same) {
            return "key " + std::to_string(i);
        }
    }
    if (store.hasKey("odd") != (g % 2 == 1) || (g % 2 == 1 && store.getIntegerForKey("odd") != g)) {
        return "key odd";
    }
    return "";
}

// Continues from whatever survived and reports each generation once its flush has returned.
[[noreturn]] void runWriter(const std::string& file, int reportFd) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);  // never outlive a test that died
    auto store = Store::open(file);
    for (int g = store->getIntegerForKey("generation") + 1;; ++g) {
        writeGeneration(*store, g);
        store->flush();
        if (::write(reportFd, &g, sizeof g) != sizeof g) {
            ::_exit(1);
        }
    }
}

TEST(StoreKillTest, KillAtAnyInstantLeavesOneWholeFlushedGeneration) {
    storetest::TempDir dir;
    const std::string file = dir.path("progress.sqlite");
    std::mt19937 random(20261223);
    std::uniform_int_distribution<int> delayMicros(0, 3000);
    int lastReported = 0;
    int lastSurvivor = 0;

    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(fds[0]);
            runWriter(file, fds[1]);
        }
        ::close(fds[1]);
        // Most kills land anywhere, opening included; every tenth waits for a first flush so
        // that the run makes progress however slow the machine is.
        int g = 0;
        if (round % 10 == 9 && ::read(fds[0], &g, sizeof g) == sizeof g) {
            lastReported = std::max(lastReported, g);
        }
        ::usleep(static_cast<useconds_t>(delayMicros(random)));
        ::kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
        while (::read(fds[0], &g, sizeof g) == sizeof g) {
            lastReported = std::max(lastReported, g);
        }
        ::close(fds[0]);

        // The store first, so that it is what meets the dead child's WAL; the raw check runs
        // beside it (with the store still open, closing the check cannot checkpoint).
        eng::LogCapture log;
        auto store = Store::open(file);
        ASSERT_TRUE(log.lines().empty()) << testing::PrintToString(log.lines());
        ASSERT_TRUE(store->isPersistent());
        ASSERT_EQ(storetest::rawQuery(file, "PRAGMA integrity_check"), "ok");
        int survivor = store->getIntegerForKey("generation");
        EXPECT_GE(survivor, lastReported);
        EXPECT_GE(survivor, lastSurvivor);
        if (survivor > 0) {
            ASSERT_EQ(mismatch(*store, survivor), "") << "generation " << survivor;
        }
        lastSurvivor = survivor;
    }
    EXPECT_GE(lastReported, kRounds / 10);
}

}  // namespace
