// This program's suite-services product: made on first use, kept until the
// program ends.
#pragma once

#include "platform/suitesvc/panoply.h"

#include <functional>
#include <optional>

class PointProduct : public VeltranSuite::Panoply {
public:
    PointProduct();
    ~PointProduct() override;

    QString PlaceholderPath() const override;
    QString SuiteName() const override;
    QString ProductName() const override;
    QString ItemWord() const override;
    QString OperationWord() const override;
    QString RequestWord() const override;

    // The remote-session check: the client-address record of the current
    // session when the program runs in a remote session, nothing otherwise.
    // Throws _com_error when the check fails. None is installed by default
    // (no remote sessions here): the answer is then negative.
    using SessionQuery = std::function<std::optional<QByteArray>()>;
    static void SetSessionQuery(SessionQuery query);

    // Asks the session check and, in a remote session, notes the client's
    // address beside the host name. Failures count as "not remote".
    void ReadSession();
};

// The program-wide suite-services object, made on the first call.
PointProduct& GetSuiteServices();
// Tests: forget the object so that the next call makes a new one.
void ResetSuiteServices();
