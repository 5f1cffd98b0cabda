// The import workers: outcomes collected in order, failures rethrown at collection, waiting in
// the caller's own loop, and an early end that drops what has not started.
#include "media/ImportPool.h"
#include "media/PageImport.h"
#include "model/Project.h"

#include "ImageTestFiles.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace fs = std::filesystem;
using namespace lw::test;

TEST(PageImportPool, OutcomesInSubmissionOrder) {
    std::atomic<int> done{0};
    std::vector<int> results(40, -1);
    lw::ImportPool pool(2, [&] { ++done; });
    for (int i = 0; i < 40; ++i)
        pool.Submit([&results, i] {
            if (i % 7 == 3)
                throw std::runtime_error("job " + std::to_string(i) + " failed");
            results[static_cast<std::size_t>(i)] = i * i;
        });
    for (std::size_t i = 0; i < 40; ++i) {
        if (i % 7 == 3) {
            EXPECT_THROW(pool.Collect(i), std::runtime_error);
            continue;
        }
        pool.Collect(i);
        EXPECT_TRUE(pool.IsDone(i));
        EXPECT_EQ(results[i], static_cast<int>(i * i));
    }
    EXPECT_THROW(pool.Collect(0), std::logic_error);
    EXPECT_THROW(pool.Collect(40), std::out_of_range);
}

TEST(PageImportPool, CancellingDropsJobsNotStarted) {
    std::mutex mutex;
    std::condition_variable changed;
    bool started = false;
    bool release = false;
    std::atomic<int> ran{0};
    lw::ImportPool pool(1);
    pool.Submit([&] {
        std::unique_lock lock(mutex);
        started = true;
        changed.notify_all();
        changed.wait(lock, [&] { return release; });
        ++ran;
    });
    for (int i = 0; i < 10; ++i)
        pool.Submit([&] { ++ran; });
    {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return started; });
    }
    // The one worker is busy with the first job: the other ten have not started.
    pool.CancelPending();
    {
        std::lock_guard lock(mutex);
        release = true;
    }
    changed.notify_all();
    pool.Collect(0);
    for (std::size_t i = 1; i <= 10; ++i)
        EXPECT_THROW(pool.Collect(i), std::future_error);
    EXPECT_EQ(ran.load(), 1);
    // The pool still takes new work afterwards.
    pool.Submit([&] { ++ran; });
    pool.Collect(11);
    EXPECT_EQ(ran.load(), 2);
}

TEST(PageImportPool, ImportWaitsInTheCallersLoop) {
    // A stand-in for the host's message loop: wake posts an empty task from a worker; waiting
    // runs posted tasks (and other work: `turns` counts them) until the condition holds.
    struct Loop {
        std::mutex mutex;
        std::condition_variable posted;
        std::deque<int> tasks;
        int turns = 0;
        std::thread::id owner = std::this_thread::get_id();
        std::atomic<bool> wokenFromAnotherThread{true};
    } loop;
    const auto folder = FreshFolder("import-pool-loop");
    std::vector<fs::path> files;
    for (int i = 0; i < 8; ++i) {
        files.push_back(folder / ("p" + std::to_string(i) + ".jpg"));
        WriteImage(files.back(), 2400 + i, 1600, Format::Jpeg);
    }
    lw::ImportCallbacks callbacks;
    callbacks.wake = [&] {
        if (std::this_thread::get_id() == loop.owner)
            loop.wokenFromAnotherThread = false;
        std::lock_guard lock(loop.mutex);
        loop.tasks.push_back(0);
        loop.posted.notify_all();
    };
    int waits = 0;
    callbacks.waitUntil = [&](const std::function<bool()>& ready) {
        ++waits;
        std::unique_lock lock(loop.mutex);
        while (!ready()) {
            loop.posted.wait(lock, [&] { return !loop.tasks.empty(); });
            loop.tasks.pop_front();
            ++loop.turns;
        }
    };
    lw::TProject project;
    const auto pages = lw::ImportPages(project, files, folder / "Temp", callbacks);
    ASSERT_EQ(pages.size(), files.size());
    for (std::size_t i = 0; i < files.size(); ++i)
        EXPECT_EQ(pages[i]->Photo->Caption, "p" + std::to_string(i));
    EXPECT_TRUE(loop.wokenFromAnotherThread);
    EXPECT_LE(waits, static_cast<int>(files.size()));
}
