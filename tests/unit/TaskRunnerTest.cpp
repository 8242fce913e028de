// The one background path's queue rules, with works that wait for the test.
#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "base/Internet.h"
#include "base/TaskRunner.h"

namespace {

using namespace std::chrono_literals;

// Stands in for the window: collects the order in which works ran and
// finishes were told, and finishes on this thread when notified.
class TaskRunnerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(runner.Start([this] {
            std::lock_guard<std::mutex> lock(mutex);
            ++notified;
            wake.notify_all();
        }));
    }
    void TearDown() override {
        Release();
        runner.Stop();
    }

    // A work that records its name, then waits until Release when held.
    CTaskRunner::Work Work(const std::string& name, bool held = false) {
        return [this, name, held] {
            {
                std::lock_guard<std::mutex> lock(mutex);
                ran.push_back(name);
                started.notify_all();
            }
            if (!held) return;
            std::unique_lock<std::mutex> lock(mutex);
            started.wait(lock, [this] { return released; });
        };
    }
    // A work that records its name, then waits until the runner cancels it.
    CTaskRunner::Work HeldUntilCancelled(const std::string& name) {
        return [this, name] {
            bool cancelled = false;
            const DownloadAbortHook hook([this, &cancelled] {
                std::lock_guard<std::mutex> lock(mutex);
                cancelled = true;
                started.notify_all();
            });
            std::unique_lock<std::mutex> lock(mutex);
            ran.push_back(name);
            started.notify_all();
            started.wait(lock, [&cancelled] { return cancelled; });
        };
    }
    CTaskRunner::Finish Finish(const std::string& name) {
        return [this, name](bool abandoned) { finished.push_back(name + (abandoned ? " abandoned" : "")); };
    }
    void WaitUntilRunning(const std::string& name) {
        std::unique_lock<std::mutex> lock(mutex);
        ASSERT_TRUE(started.wait_for(lock, 5s, [&] { return !ran.empty() && ran.back() == name; })) << name;
    }
    void Release() {
        std::lock_guard<std::mutex> lock(mutex);
        released = true;
        started.notify_all();
    }
    // Finishes what has ended until count finishes were told.
    void FinishUntil(size_t count) {
        const auto deadline = std::chrono::steady_clock::now() + 5s;
        while (finished.size() < count && std::chrono::steady_clock::now() < deadline) {
            {
                std::unique_lock<std::mutex> lock(mutex);
                wake.wait_for(lock, 10ms, [this] { return notified > 0; });
                notified = 0;
            }
            runner.RunFinished();
        }
        ASSERT_EQ(finished.size(), count);
    }

    CTaskRunner runner;
    std::mutex mutex;
    std::condition_variable started;
    std::condition_variable wake;
    int notified = 0;
    bool released = false;
    std::vector<std::string> ran;
    std::vector<std::string> finished;
};

const TaskOptions kClick{};
const TaskOptions kStartPage{TaskKind::Startup, false, false, {}};
const TaskOptions kStartHeadline{TaskKind::Startup, true, true, {}};
const TaskOptions kTicker{TaskKind::Startup, false, false, {}};
const TaskOptions kRefresh{TaskKind::Background, false, true, {}};

}  // namespace

TEST_F(TaskRunnerTest, ANewerClickReplacesTheWaitingOneAndWaitsForTheRunningOne) {
    runner.Submit(Work("first", true), Finish("first"), kClick);
    WaitUntilRunning("first");
    runner.Submit(Work("second"), Finish("second"), kClick);
    runner.Submit(Work("third"), Finish("third"), kClick);
    EXPECT_TRUE(runner.Busy());
    Release();
    FinishUntil(2);
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "third"}));
    EXPECT_EQ(finished, (std::vector<std::string>{"first", "third"}));
    EXPECT_FALSE(runner.Busy());
}

TEST_F(TaskRunnerTest, ClicksGoBeforeStartupAndBackgroundWorkAndKeepTheStartPageAndTicker) {
    // The start page holds the thread while the rest is queued.
    runner.Submit(Work("start page", true), Finish("start page"), kStartPage);
    WaitUntilRunning("start page");
    runner.Submit(Work("headline"), Finish("headline"), kStartHeadline);
    runner.Submit(Work("ticker"), Finish("ticker"), kTicker);
    runner.Submit(Work("refresh"), Finish("refresh"), kRefresh);
    runner.Submit(Work("category"), Finish("category"), kClick);
    Release();
    FinishUntil(4);
    EXPECT_EQ(ran, (std::vector<std::string>{"start page", "category", "ticker", "refresh"}));
    EXPECT_EQ(finished, (std::vector<std::string>{"start page", "category", "ticker", "refresh"}));
}

TEST_F(TaskRunnerTest, AClickAbandonsAStalledStartupDownloadAndItsFinishIsToldSo) {
    // The headline's download stalls until it is broken off, as a platform
    // download does when its cancel is triggered.
    std::promise<void> downloading;
    runner.Submit(
        [&] {
            bool cancelled = false;
            {
                const DownloadAbortHook hook([] {});
                downloading.set_value();
                for (int i = 0; i < 500 && !hook.Cancelled(); ++i) std::this_thread::sleep_for(10ms);
                cancelled = hook.Cancelled();
            }
            std::lock_guard<std::mutex> lock(mutex);
            ran.push_back(cancelled ? "headline broken off" : "headline stalled on");
        },
        Finish("headline"), kStartHeadline);
    downloading.get_future().wait();
    runner.Submit(Work("ticker"), Finish("ticker"), kTicker);
    runner.Submit(Work("category"), Finish("category"), kClick);
    FinishUntil(3);
    EXPECT_EQ(ran, (std::vector<std::string>{"headline broken off", "category", "ticker"}));
    EXPECT_EQ(finished, (std::vector<std::string>{"headline abandoned", "category", "ticker"}));
}

TEST_F(TaskRunnerTest, AClickNeverAbandonsARunningClick) {
    runner.Submit(
        [&] {
            const DownloadAbortHook hook([] {});
            {
                std::lock_guard<std::mutex> lock(mutex);
                ran.push_back("first");
                started.notify_all();
            }
            std::unique_lock<std::mutex> lock(mutex);
            started.wait(lock, [this] { return released; });
            ran.push_back(hook.Cancelled() ? "first broken off" : "first whole");
        },
        Finish("first"), kClick);
    WaitUntilRunning("first");
    runner.Submit(Work("second"), Finish("second"), kClick);
    Release();
    FinishUntil(2);
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "first whole", "second"}));
}

TEST_F(TaskRunnerTest, ADelayedTaskWaitsUnlessAClickReplacesIt) {
    TaskOptions delayed = kStartHeadline;
    delayed.delay = 60s;
    runner.Submit(Work("headline"), Finish("headline"), delayed);
    runner.Submit(Work("category"), Finish("category"), kClick);
    FinishUntil(1);
    EXPECT_EQ(ran, std::vector<std::string>{"category"});
}

// Stop clears the waiting task before it cancels the running one, which
// ends only then: the waiting task can never start.
TEST_F(TaskRunnerTest, StopDropsWaitingTasksAndFinishesNothing) {
    runner.Submit(HeldUntilCancelled("running"), Finish("running"), kClick);
    WaitUntilRunning("running");
    runner.Submit(Work("waiting"), Finish("waiting"), kClick);
    runner.Stop();
    runner.RunFinished();
    EXPECT_TRUE(finished.empty());
    EXPECT_EQ(ran, std::vector<std::string>{"running"});
}

TEST(TaskRunnerWithoutThread, SubmitRunsWorkAndFinishAtOnce) {
    CTaskRunner runner;
    std::vector<std::string> order;
    runner.Submit([&] { order.push_back("work"); }, [&](bool abandoned) { order.push_back(abandoned ? "x" : "finish"); },
                  TaskOptions{});
    EXPECT_EQ(order, (std::vector<std::string>{"work", "finish"}));
}
