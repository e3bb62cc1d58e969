// The suite-services object's host name and a remote session's client
// address: the address is kept beside the host name, never run into it, and
// a failing session check leaves both as they were.
#include "app/pointproduct.h"
#include "platform/vex/vexerror.h"
#include "platform/win/scriptedmessageboxes.h"

#include <QStringList>
#include <QSysInfo>

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>

namespace {

// A client-address record: family 2, then the address bytes, of which the
// third to sixth carry the IPv4 address.
QByteArray Record(std::initializer_list<int> ipv4)
{
    QByteArray r(4 + 20, '\0');
    // The other three bytes of the four-byte family stay 0.
    r[0] = 2;
    // Four family bytes and two unused address bytes come first, so for {10, 1, 2, 3} the values
    // land at indexes 6 to 9.
    int i = 6;
    for (int b : ipv4)
        r[i++] = static_cast<char>(b);
    return r;
}

// The session query and the services object outlive a single test. The query also captures locals
// of its test by reference, so it must not stay installed for the next one.
struct SuiteServices : ::testing::Test {
    void TearDown() override
    {
        PointProduct::SetSessionQuery({});
        ResetSuiteServices();
    }
};

TEST_F(SuiteServices, ClientAddressStaysApartFromTheHostName)
{
    enum Outcome { Remote, NotRemote, Short, DatastoreError, OtherError };
    struct Case {
        const char* what;
        Outcome outcome;
        QByteArray record;
        const char* address;
        // Text of the message box expected while the object is made, or null when none should
        // come.
        const char* box;
    };
    // The address ends at index 9, so a usable record has at least 10 bytes; the short one has 9
    // and gives an empty address without a message. Bytes above 127 are negative in a signed char
    // and must still print as 192, 168, 200 and 255.
    const Case cases[] = {
        {"remote session", Remote, Record({10, 1, 2, 3}), "10.1.2.3", nullptr},
        {"bytes above 127", Remote, Record({192, 168, 200, 255}), "192.168.200.255", nullptr},
        {"not remote", NotRemote, {}, "", nullptr},
        {"record too short", Short, QByteArray(9, '\1'), "", nullptr},
        {"datastore error", DatastoreError, {}, "", "session check failed"},
        {"other failure", OtherError, {}, "", "Error Checking WTS Session"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // GetSuiteServices keeps the object it made, so without a reset the second case would look
        // at the first case's address.
        ResetSuiteServices();
        PointProduct::SetSessionQuery([&]() -> std::optional<QByteArray> {
            switch (c.outcome) {
            case Remote:
            case Short:
                return c.record;
            case NotRemote:
                return std::nullopt;
            case DatastoreError:
                vex::ThrowError(5, "session check failed");
            case OtherError:
                throw std::runtime_error("no component");
            }
            return std::nullopt;
        });
        // The script has to be in place before GetSuiteServices, because the session check and its
        // message happen while the object is made.
        CScriptedMessageBoxes boxes;
        if (c.box)
            boxes.Expect(c.box);
        PointProduct& p = GetSuiteServices();
        EXPECT_TRUE(boxes.AllShown());
        EXPECT_EQ(p.HostName(), QSysInfo::machineHostName()) << "the host name is left as it was";
        EXPECT_EQ(p.ClientAddress(), c.address);
    }
}

TEST_F(SuiteServices, MadeOnceWithTheProductsIdentification)
{
    PointProduct& p = GetSuiteServices();
    EXPECT_EQ(&p, &GetSuiteServices());
    EXPECT_EQ(p.Product(), "Casewright");
    // 7.1 has no exact binary form, hence the comparison with a float tolerance.
    EXPECT_FLOAT_EQ(p.Version(), 7.1f);
    EXPECT_EQ(p.SuiteName(), "VeltranTest");
    EXPECT_EQ(p.ProductName(), "Casewright");
    EXPECT_EQ(QStringList({p.ItemWord(), p.OperationWord(), p.RequestWord()}),
              QStringList({"item", "operation", "request"}));
    // With an argument HostName sets the name; without one it reads it.
    p.HostName("PC7");
    EXPECT_EQ(p.HostName(), "PC7");
}

} // namespace
