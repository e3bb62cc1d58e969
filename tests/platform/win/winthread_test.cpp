// Self-deleting threads: the object goes on its own thread once the thread
// has ended, and the ended thread is joined afterwards, so that nothing
// outlives the program.
#include "platform/win/winthread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>

namespace {

std::atomic<int> g_deleted{0};

class CShortThread : public CWinThread {
public:
    CShortThread() { m_bAutoDelete = TRUE; }
    ~CShortThread() override { ++g_deleted; }

protected:
    // Ends at once, before its creator may even look at it again.
    int Run() override { return 0; }
};

} // namespace

TEST(WinThread, SelfDeletingThreadsDeleteThemselvesAndAreJoined)
{
    g_deleted = 0;
    for (int i = 0; i < 20; ++i) {
        DWORD id = 0;
        ASSERT_TRUE((new CShortThread)->CreateThread(&id));
        EXPECT_NE(id, 0u);
    }
    EXPECT_TRUE(CWinThread::WaitForAutoDeleteThreads(std::chrono::seconds(10)));
    EXPECT_EQ(g_deleted.load(), 20);
    EXPECT_EQ(CWinThread::RunningAutoDeleteThreads(), 0);
}
