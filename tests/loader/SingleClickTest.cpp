/*
 * Checks the SingleClick rule, which turns a left-button release into a reported single click only
 * once a wait has passed with no double click or cancel in between. run replays a scripted list of
 * steps against one rule built with a 450 ms wait. Each step's offset is added to a zero time
 * point to act as the fake clock, and run records the offsets at which waitEnded answered true.
 * The table test compares those offsets with the expected ones, and the second test reads deadline
 * and pending directly around one release.
 */
#include "SingleClick.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Clock = SingleClick::Clock;

// What the icon reports, at a time of the fake clock.
struct Step {
    enum Kind { LeftUp, DoubleClick, Cancel, Tick } kind;
    std::chrono::milliseconds at;
};

struct Case {
    const char* name;
    // Passed unchanged to both leftUp and waitEnded on every step of the case, so a case with
    // false can never yield a click.
    bool clickAssigned;
    std::vector<Step> steps;
    std::vector<std::chrono::milliseconds> clicks; // when the click is reported
};

std::vector<std::chrono::milliseconds> run(const Case& c) {
    SingleClick rule(450ms);
    // A default time point is the clock's epoch, so each step's offset is also its time since
    // start. With the release at 100ms the 450ms wait ends at 550ms, which is why the first case
    // reports 550 and not 549.
    const Clock::time_point start{};
    std::vector<std::chrono::milliseconds> clicks;
    for (const Step& step : c.steps) {
        const Clock::time_point now = start + step.at;
        switch (step.kind) {
        case Step::LeftUp:
            rule.leftUp(now, c.clickAssigned);
            break;
        case Step::DoubleClick:
            rule.doubleClick();
            break;
        case Step::Cancel:
            rule.cancel();
            break;
        case Step::Tick:
            // Tick is the only step that polls the rule, so a click can be recorded only at a
            // Tick's offset, never at a release.
            if (rule.waitEnded(now, c.clickAssigned))
                clicks.push_back(step.at);
            break;
        }
    }
    return clicks;
}

TEST(SingleClick, ReportsOnlyASingleClickAndOnlyAfterTheWait) {
    const Case cases[] = {
        {"a single click, after the wait",
         true,
         {{Step::LeftUp, 100ms}, {Step::Tick, 549ms}, {Step::Tick, 550ms}},
         {550ms}},
        {"reported once",
         true,
         {{Step::LeftUp, 0ms}, {Step::Tick, 450ms}, {Step::Tick, 900ms}},
         {450ms}},
        {"a double click gives none",
         true,
         {{Step::LeftUp, 0ms},
          {Step::DoubleClick, 150ms},
          {Step::LeftUp, 160ms},
          {Step::Tick, 450ms}},
         {}},
        {"nobody listens", false, {{Step::LeftUp, 0ms}, {Step::Tick, 450ms}}, {}},
        {"disabled meanwhile",
         true,
         {{Step::LeftUp, 0ms}, {Step::Cancel, 100ms}, {Step::Tick, 450ms}},
         {}},
        {"a click after a double click counts again",
         true,
         {{Step::LeftUp, 0ms},
          {Step::DoubleClick, 100ms},
          {Step::LeftUp, 110ms},
          {Step::Tick, 450ms},
          {Step::LeftUp, 1000ms},
          {Step::Tick, 1450ms}},
         {1450ms}},
    };
    for (const Case& c : cases) {
        // Names the failing case in the assertion output, since all cases share one test.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(run(c), c.clicks);
    }
}

TEST(SingleClick, TheDeadlineIsTheWaitAfterTheUp) {
    SingleClick rule(450ms);
    EXPECT_FALSE(rule.deadline());
    const Clock::time_point up = Clock::time_point{} + 1000ms;
    rule.leftUp(up, true);
    ASSERT_TRUE(rule.deadline());
    EXPECT_EQ(*rule.deadline(), up + 450ms);
    EXPECT_TRUE(rule.pending());
    // 449ms after the release is one short of the deadline, so the click stays pending. At exactly
    // 450ms it is reported, and both deadline and pending are cleared.
    EXPECT_FALSE(rule.waitEnded(up + 449ms, true));
    EXPECT_TRUE(rule.pending());
    EXPECT_TRUE(rule.waitEnded(up + 450ms, true));
    EXPECT_FALSE(rule.deadline());
    EXPECT_FALSE(rule.pending());
}

} // namespace
