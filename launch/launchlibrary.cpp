/*
 * Holds one process-wide atomic pointer for each of two libraries, exchanged by the setters. The
 * launch getter calls Load() on every request, while the survey getter returns its pointer without
 * doing so.
 */
#include "launch/launchlibrary.h"

#include <atomic>

namespace {
std::atomic<ILaunchLibrary*> g_launchLibrary{nullptr};
std::atomic<ISurveyLibrary*> g_surveyLibrary{nullptr};
} // namespace

ILaunchLibrary* LoadLaunchLibrary()
{
    ILaunchLibrary* library = g_launchLibrary.load();
    return library && library->Load() ? library : nullptr;
}

ILaunchLibrary* SetLaunchLibrary(ILaunchLibrary* library)
{
    return g_launchLibrary.exchange(library);
}

ISurveyLibrary* InstalledSurveyLibrary()
{
    return g_surveyLibrary.load();
}

ISurveyLibrary* SetSurveyLibrary(ISurveyLibrary* library)
{
    return g_surveyLibrary.exchange(library);
}
