#pragma once
// What the program does for the requests of other tools. The main frame
// implements it; the dispatcher (CInterToolDispatcher) calls it on the
// user-interface thread once a request has passed its checks.

#include <QString>

#include <functional>

class CInterToolHandler
{
public:
    virtual ~CInterToolHandler() = default;

    // The open project's path, compared exactly with a request's field 1;
    // empty when no project is open (every request is then refused).
    virtual QString GetProjectPath() const = 0;

    // Requests 204 and 300: open the named test log, or activate its window.
    virtual void OpenTestLogByName(const QString& build, const QString& logFolder, const QString& log) = 0;

    // Requests 200 to 203. This edition has no suite component and no suite
    // windows, so by default they are ignored. 200 and 201 name their suite
    // or test script by name (field 2) or, when that is empty, by key
    // (field 3).
    virtual void OpenSuiteByName(const QString& name) {}
    virtual void OpenSuiteByKey(const QString& key) {}
    virtual void NewSuiteFromTestScript(const QString& scriptName) {}
    virtual void NewSuiteFromTestScriptKey(const QString& scriptKey) {}
    virtual void RunSuiteFromDialog(const QString& suiteName) {}
    virtual void NewSuite() {}

    // A request for another project: message 741 through the message-box
    // service.
    virtual void ShowProjectMismatch();
};

// Requests 203 and 201 reach the new-suite paths of a build that has suite
// windows and registers them; while none are registered they are ignored.
struct CNewSuiteRequestHandlers {
    std::function<void()> newSuite;
    std::function<void(const QString& scriptName)> fromTestScript;
};
void SetNewSuiteRequestHandlers(CNewSuiteRequestHandlers handlers);
const CNewSuiteRequestHandlers& NewSuiteRequestHandlers();
