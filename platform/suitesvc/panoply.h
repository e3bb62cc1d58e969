// The suite-services object shared by the maker's tools: the suite's About,
// the extended help, and the name of the host the tool runs on. A tool
// derives its own product class and answers the identification questions.
#pragma once

#include "platform/vex/comerror.h"

#include <QByteArray>
#include <QString>

#include <functional>

class QWidget;

namespace VeltranSuite {

class Panoply {
public:
    Panoply(const QString& product, float version);
    virtual ~Panoply();
    Panoply(const Panoply&) = delete;
    Panoply& operator=(const Panoply&) = delete;

    // The product's identification, in this order.
    virtual QString PlaceholderPath() const = 0;
    virtual QString SuiteName() const = 0;
    virtual QString ProductName() const = 0;
    virtual QString ItemWord() const = 0;
    virtual QString OperationWord() const = 0;
    virtual QString RequestWord() const = 0;

    QString Product() const { return m_product; }
    float Version() const { return m_version; }

    // The suite's About: suite, product and version in an information box.
    void AboutSuite(QWidget* parent = nullptr);

    // Extended help is there when the tool gave one.
    bool IsExtendedHelpAvailable() const { return static_cast<bool>(m_extendedHelp); }
    void SetExtendedHelp(std::function<void()> help) { m_extendedHelp = std::move(help); }
    // Throws _com_error when no extended help is there.
    void InvokeExtendedHelp();

    // The name of this computer as the suite knows it; a remote session's
    // client address is kept beside it, never inside it.
    QString HostName() const { return m_hostName; }
    void HostName(const QString& name) { m_hostName = name; }
    QString ClientAddress() const { return m_clientAddress; }
    void SetClientAddress(const QString& address) { m_clientAddress = address; }

private:
    QString m_product;
    float m_version;
    QString m_hostName;
    QString m_clientAddress;
    std::function<void()> m_extendedHelp;
};

// Shows a caught datastore error: its description, else its number.
void DisplayError(const _com_error& e);

// The IPv4 text ("10.1.2.3") of a remote session's client-address record:
// the address family in its first four bytes, then the address bytes, of
// which the third to sixth (record offsets 6 to 9) carry the IPv4 address.
// Empty for a record too short to hold one.
QString ClientAddressText(const QByteArray& record);

} // namespace VeltranSuite
