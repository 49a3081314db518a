#pragma once
// A fixture that several benchmarks of a program share: made on first use, ended by
// EndSharedFixtures() in main before the application object goes, since it holds widgets.

#include <functional>
#include <memory>
#include <vector>

namespace bench {

inline std::vector<std::function<void()>>& SharedFixtureEnds()
{
    static std::vector<std::function<void()>> ends;
    return ends;
}

template <class T> T& SharedFixture()
{
    static std::unique_ptr<T> fixture;
    if (!fixture) {
        fixture = std::make_unique<T>();
        SharedFixtureEnds().push_back([] { fixture.reset(); });
    }
    return *fixture;
}

// Ends every shared fixture, the last made first.
inline void EndSharedFixtures()
{
    auto& ends = SharedFixtureEnds();
    while (!ends.empty()) {
        const std::function<void()> end = std::move(ends.back());
        ends.pop_back();
        end();
    }
}

} // namespace bench
