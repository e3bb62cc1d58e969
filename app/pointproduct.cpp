/*
 * Makes the program's one suite-services object on demand and gives it the client's address in a
 * remote session. GetSuiteServices creates the object and runs ReadSession once, so
 * SetSessionQuery has to be called before that to affect the first read. ResetSuiteServices drops
 * the object but keeps the query.
 */
#include "app/pointproduct.h"

#include "platform/win/messagebox.h"
#include "platform/win/winapp.h"

#include <memory>

namespace {
PointProduct::SessionQuery& Query()
{
    static PointProduct::SessionQuery query;
    return query;
}
std::unique_ptr<PointProduct>& Instance()
{
    static std::unique_ptr<PointProduct> instance;
    return instance;
}
} // namespace

PointProduct::PointProduct() : Panoply(QStringLiteral("Casewright"), 7.1f)
{
    // The program's manual is its extended help.
    SetExtendedHelp([] {
        if (CWinApp* app = AfxGetApp())
            app->WinHelp(0, HELP_FINDER);
    });
}

PointProduct::~PointProduct() = default;

QString PointProduct::PlaceholderPath() const { return QStringLiteral("c:\\placeholder\\path"); }
QString PointProduct::SuiteName() const { return QStringLiteral("VeltranTest"); }
QString PointProduct::ProductName() const { return QStringLiteral("Casewright"); }
QString PointProduct::ItemWord() const { return QStringLiteral("item"); }
QString PointProduct::OperationWord() const { return QStringLiteral("operation"); }
QString PointProduct::RequestWord() const { return QStringLiteral("request"); }

void PointProduct::SetSessionQuery(SessionQuery query) { Query() = std::move(query); }

void PointProduct::ReadSession()
{
    // Calling an empty std::function would throw, so no query simply means no remote session.
    if (!Query())
        return;
    std::optional<QByteArray> record;
    try {
        record = Query()();
    } catch (const _com_error& e) {
        VeltranSuite::DisplayError(e);
        return;
    } catch (...) {
        AfxMessageBox(QStringLiteral("Error Checking WTS Session"));
        return;
    }
    if (!record)
        return;
    const QString address = VeltranSuite::ClientAddressText(*record);
    if (!address.isEmpty())
        SetClientAddress(address);
}

PointProduct& GetSuiteServices()
{
    std::unique_ptr<PointProduct>& p = Instance();
    if (!p) {
        // Stored before ReadSession runs, so a nested call to GetSuiteServices finds this object
        // and does not make a second.
        p = std::make_unique<PointProduct>();
        p->ReadSession();
    }
    return *p;
}

// References returned earlier by GetSuiteServices dangle after this.
void ResetSuiteServices() { Instance().reset(); }
