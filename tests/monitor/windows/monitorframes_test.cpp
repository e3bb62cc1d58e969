// The monitor's frames: view key, tester flag, placement on destruction.
#include "tests/monitor/monitorwindowfixture.h"

#include "monitor/monitordoc.h"

using namespace montest;

namespace {
class MonitorFrames : public MonitorWindowTest {};
} // namespace

TEST_F(MonitorFrames, OpensWithItsKey)
{
    auto* t = AddTemplate<CMonitorDoc, CMonitorChildFrame, CStandInView>("Groups");
    auto* f = OpenWindow(t, "Suite");
    ASSERT_NE(f, nullptr);
}
