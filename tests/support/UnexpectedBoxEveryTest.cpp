// Compiled into a test program, every test of it runs under the guard of
// UnexpectedBox.h, from before its fixture is set up to after it is torn down.

#include "tests/support/UnexpectedBox.h"

#include <memory>

namespace {

class TGuardEveryTest : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { FGuard = std::make_unique<unexpectedbox::TGuard>(); }
    void OnTestEnd(const ::testing::TestInfo&) override { FGuard.reset(); }
    std::unique_ptr<unexpectedbox::TGuard> FGuard;
};

[[maybe_unused]] const bool Registered = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new TGuardEveryTest);
    return true;
}();

}  // namespace
