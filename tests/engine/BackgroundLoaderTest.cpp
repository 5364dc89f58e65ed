// The background loader: jobs run away from the thread that gives them, one after another in
// the order given, and their results and errors come back through their futures.

#include "engine/content/BackgroundLoader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

namespace hop::test {
namespace {

TEST(BackgroundLoader, JobsRunOnOneOtherThreadInTheOrderGiven) {
    BackgroundLoader& loader = BackgroundLoader::instance();
    // The first job holds the thread until every job is queued, so the order is not luck.
    std::atomic<bool> queued{false};
    std::vector<int> order;  // written by the loader's thread only, read after the last future
    std::vector<std::thread::id> threads(4);
    std::vector<std::future<void>> done;
    done.push_back(loader.run([&] {
        while (!queued) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        threads[0] = std::this_thread::get_id();
        order.push_back(0);
    }));
    for (int i = 1; i < 4; ++i)
        done.push_back(loader.run([&, i] {
            threads[static_cast<size_t>(i)] = std::this_thread::get_id();
            order.push_back(i);
        }));
    queued = true;
    for (auto& d : done) d.get();
    EXPECT_THAT(order, ::testing::ElementsAre(0, 1, 2, 3));
    for (const std::thread::id& id : threads) {
        EXPECT_NE(id, std::this_thread::get_id());
        EXPECT_EQ(id, threads[0]);
    }
}

TEST(BackgroundLoader, AResultOrWhatAJobThrewReachesItsFuture) {
    BackgroundLoader& loader = BackgroundLoader::instance();
    auto answer = loader.run([] { return std::vector<int>{4, 2}; });
    auto broken = loader.run([]() -> int { throw std::runtime_error("no such tune"); });
    auto after = loader.run([] { return 7; });
    EXPECT_THAT(answer.get(), ::testing::ElementsAre(4, 2));
    try {
        broken.get();
        ADD_FAILURE() << "the job's error did not reach its future";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "no such tune");
    }
    EXPECT_EQ(after.get(), 7);  // a job that throws does not stop the ones after it
}

}  // namespace
}  // namespace hop::test
