#pragma once
// The suite model's message boxes and profile served by the application
// layer of platform/win: AfxMessageBox and the application's profile.
// Header-only: only a target that links cw_win includes it, so the suite
// library itself needs no widgets. Bind once at start-up:
//   static CWinSuiteMessages messages; CSuiteEnvironment::SetMessages(&messages);
//   static CWinSuiteProfile profile; CSuiteEnvironment::SetProfile(&profile);

#include "suite/suiteenvironment.h"

#include "platform/win/messagebox.h"
#include "platform/win/winapp.h"
#include "platform/win/wintypes.h"

class CWinSuiteMessages : public ISuiteMessages
{
  public:
    void Show(const QString& text, Icon icon) override
    {
        const UINT type = icon == Stop          ? MB_ICONSTOP
                          : icon == Exclamation ? MB_ICONEXCLAMATION
                                                : MB_ICONINFORMATION;
        AfxMessageBox(text, MB_OK | type);
    }
    bool Confirm(const QString& text) override
    {
        return AfxMessageBox(text, MB_YESNO | MB_ICONEXCLAMATION) == IDYES;
    }
};

// Falls back to the defaults when there is no application object (tools).
class CWinSuiteProfile : public ISuiteProfile
{
  public:
    int GetInt(const QString& section, const QString& key, int def) override
    {
        CWinApp* app = AfxGetApp();
        return app ? app->GetProfileInt(section, key, def) : def;
    }
    QString GetString(const QString& section, const QString& key, const QString& def) override
    {
        CWinApp* app = AfxGetApp();
        return app ? app->GetProfileString(section, key, def) : def;
    }
    void WriteInt(const QString& section, const QString& key, int value) override
    {
        if (CWinApp* app = AfxGetApp())
            app->WriteProfileInt(section, key, value);
    }
    void WriteString(const QString& section, const QString& key, const QString& value) override
    {
        if (CWinApp* app = AfxGetApp())
            app->WriteProfileString(section, key, value);
    }
};
