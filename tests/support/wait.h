// The one wait of the GUI and end-to-end tests: poll a condition until it
// holds or a deadline passes. A wait that times out fails the running test
// at once, saying what it waited for; the result lets the caller stop there.
//   if (!WaitFor("the About box to close", [&] { return !::IsWindow(about); })) return;
//   ASSERT_TRUE(WaitFor("the output file", [&] { ... }, std::chrono::seconds(60)));
#pragma once

#include <chrono>
#include <functional>
#include <string>

namespace kestrum::test {

constexpr std::chrono::milliseconds kPollInterval{50};
// Long enough for a step on a small machine that other builds keep busy.
constexpr std::chrono::milliseconds kWaitTimeout{30000};

// Checks done() every kPollInterval. True as soon as it holds; after the
// timeout, one last check, then a test failure "timed out after N ms waiting
// for <what>" and false.
bool WaitFor(const std::string& what, const std::function<bool()>& done,
             std::chrono::milliseconds timeout = kWaitTimeout);

}  // namespace kestrum::test
