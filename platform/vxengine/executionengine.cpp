#include "platform/vxengine/executionengine.h"

namespace vxengine {

struct ExecutionEngine::Impl {
    EngineOptions options;
    std::vector<IRunObserver*> observers;
    RunSummary summary;
    RunInfo info;
};

ExecutionEngine::ExecutionEngine(EngineOptions options) : d(std::make_unique<Impl>())
{
    d->options = options;
}

ExecutionEngine::~ExecutionEngine() = default;

void ExecutionEngine::AddObserver(IRunObserver* observer)
{
    d->observers.push_back(observer);
}

bool ExecutionEngine::Start(const RunInput&, QString* error)
{
    if (error)
        *error = QStringLiteral("The execution engine is not built yet.");
    return false;
}

bool ExecutionEngine::Start(Plan, const QString&, QString* error)
{
    if (error)
        *error = QStringLiteral("The execution engine is not built yet.");
    return false;
}

void ExecutionEngine::Stop() {}
void ExecutionEngine::Cancel() {}
bool ExecutionEngine::Wait(int) { return true; }
bool ExecutionEngine::Running() const { return false; }
RunPhase ExecutionEngine::Phase() const { return RunPhase::Ended; }
const RunSummary& ExecutionEngine::Summary() const { return d->summary; }
const RunInfo& ExecutionEngine::Info() const { return d->info; }

void InstallExecutionEngine() {}
void SetObserverProvider(ObserverProvider) {}
std::shared_ptr<ExecutionEngine> CurrentRun() { return nullptr; }
RunInput RunInputFromBlock(const LaunchInfoBlock&) { return {}; }

} // namespace vxengine
