/*
 * Reports this program's installed version through an interface whose maker can be replaced.
 * SetOffering must accept the identifier before GetVersion will answer; until then GetVersion
 * fails and leaves its argument untouched.
 */
#include "platform/suitesvc/installinfo.h"

namespace installinfo {

namespace {
// This installation: the one offering it knows is this program.
class CInstalled : public IInstallationInfo {
public:
    long SetOffering(const QString& identifier) override
    {
        // An unknown identifier also cancels an earlier success.
        m_known = identifier == QLatin1String("org.casewright.client");
        return m_known ? S_OK_ : E_FAIL_;
    }
    long GetVersion(QString& version) override
    {
        if (!m_known)
            return E_FAIL_;
        version = QStringLiteral(CW_INSTALLED_VERSION);
        return S_OK_;
    }

private:
    bool m_known = false;
};

std::function<std::unique_ptr<IInstallationInfo>()>& Factory()
{
    // Being local, it is built on first use, whatever the order of static initialization.
    static std::function<std::unique_ptr<IInstallationInfo>()> factory;
    return factory;
}
} // namespace

std::unique_ptr<IInstallationInfo> Create()
{
    if (Factory())
        return Factory()();
    return std::make_unique<CInstalled>();
}

void SetFactory(std::function<std::unique_ptr<IInstallationInfo>()> factory) { Factory() = std::move(factory); }

} // namespace installinfo
