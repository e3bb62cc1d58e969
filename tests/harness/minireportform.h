/*
 * Puts a small view in front of a CReportFormProtocol: button clicks and query changes go to the
 * protocol, which reaches the form again through the IReportForm overrides. The widgets are made
 * in CreateViewWidget and are null before it, so it has to run before OnInitialUpdate or the
 * accessors are used. OnInitialUpdate then ties the protocol to the document and loads the fields
 * from its asset, and WriteDefinition puts the same properties back. The Kind argument picks the
 * traits that supply the control ids and the way a change is marked.
 */
#pragma once
// A small report definition form for the tests of the forms' shared
// protocol and documents: a title, one required choice, the Save, Save As
// and Close buttons and the query list with New and Edit, wired as a real
// form wires them.
#include "tpreports/reportformprotocol.h"

#include "platform/vex/reportruncodes.h"
#include "platform/win/view.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

template <int Kind>
class CMiniReportForm : public CView, public IReportForm {
public:
    static constexpr int IDC_TITLE = 10001;
    static constexpr int IDC_REQUIRED = 10002;

    // The protocol receives the form while it is still being constructed, before the widget
    // pointers are set, so the overrides that read widgets cannot be used yet.
    CMiniReportForm() : m_protocol(ReportFormTraits::ForKind(Kind), *this) {}

    CReportFormProtocol& Protocol() override { return m_protocol; }
    CWnd& FormWnd() override { return *this; }
    // The property names must match those read in OnInitialUpdate. The required choice is stored
    // as its index, 0 for "Owner" and 1 for "Iteration", so reordering the items changes the
    // meaning of stored definitions.
    void WriteDefinition(CTestPlanReportAsset& asset) override
    {
        asset.SetProperty(QString::fromLatin1(ReportRunCodes::kTitle), m_title->text());
        asset.SetProperty(QStringLiteral("Required"), m_required->currentIndex());
        asset.SetProperty(QString::fromLatin1(ReportRunCodes::kTestCaseQuery), m_protocol.QueryKeyForDefinition());
    }
    void RememberSavedValues() override { m_savedTitle = m_title->text(); }
    // Qt gives an index of -1 when a combo box has no current item.
    bool RequiredChoiceEmpty() const override { return m_required->currentIndex() < 0; }

    void OnInitialUpdate() override
    {
        // Comes first because the calls below ask the protocol for its asset and whether that is
        // stored.
        m_protocol.Start(GetDocument());
        // An asset can be there without being stored; the form then starts with an empty title and
        // the first choice.
        if (CTestPlanReportAsset* asset = m_protocol.Asset(); asset && m_protocol.IsStored()) {
            m_title->setText(asset->Property(QString::fromLatin1(ReportRunCodes::kTitle)).toString());
            const QVariant required = asset->Property(QStringLiteral("Required"));
            // A definition without this property falls back to the first item.
            m_required->setCurrentIndex(required.isValid() ? required.toInt() : 0);
        } else {
            m_required->setCurrentIndex(0);
        }
        // The list is filled before the stored query is selected, as an empty list has no entry to
        // select.
        m_protocol.FillQueryList();
        if (CTestPlanReportAsset* asset = m_protocol.Asset())
            m_protocol.SelectStoredQuery(asset->Property(QString::fromLatin1(ReportRunCodes::kTestCaseQuery)).toString());
        RememberSavedValues();
    }

    QLineEdit* Title() const { return m_title; }
    QComboBox* Required() const { return m_required; }
    QComboBox* Queries() const { return m_queries; }
    QPushButton* Button(UINT id) const { return qobject_cast<QPushButton*>(GetDlgItemWidget(int(id))); }

protected:
    QWidget* CreateViewWidget(QWidget* parent) override
    {
        const ReportFormTraits& t = ReportFormTraits::ForKind(Kind);
        auto* w = new QWidget(parent);
        auto* layout = new QFormLayout(w);
        // The object name repeats the id as text, so a test can also find a control with
        // findChild.
        auto number = [](QWidget* c, int id) {
            c->setProperty("cwCtrlId", id);
            c->setObjectName(QString::number(id));
            return c;
        };
        m_title = new QLineEdit(w);
        layout->addRow(QStringLiteral("Title"), number(m_title, IDC_TITLE));
        m_required = new QComboBox(w);
        m_required->addItems({QStringLiteral("Owner"), QStringLiteral("Iteration")});
        layout->addRow(QStringLiteral("Required"), number(m_required, IDC_REQUIRED));
        m_queries = new QComboBox(w);
        layout->addRow(QStringLiteral("Query"), number(m_queries, int(t.queryListId)));
        auto button = [&](const QString& text, UINT id) {
            auto* b = new QPushButton(text, w);
            layout->addRow(number(b, int(id)));
            return b;
        };
        // The widget is the connection's context, so the handlers that capture the form are
        // disconnected when the widget is destroyed.
        QObject::connect(button(QStringLiteral("New..."), t.newQueryId), &QPushButton::clicked, w,
                         [this] { m_protocol.OnNewQuery(); });
        QObject::connect(button(QStringLiteral("Edit..."), t.editQueryId), &QPushButton::clicked, w,
                         [this] { m_protocol.OnEditQuery(); });
        QObject::connect(button(QStringLiteral("&Save"), t.saveId), &QPushButton::clicked, w,
                         [this] { m_protocol.OnSave(); });
        QPushButton* saveAs = button(QStringLiteral("Save As..."), t.saveAsId);
        // As a form resource has it: Save As waits for a stored definition.
        saveAs->setEnabled(false);
        QObject::connect(saveAs, &QPushButton::clicked, w, [this] { m_protocol.OnSaveAs(); });
        QObject::connect(button(QStringLiteral("&Close"), t.closeId), &QPushButton::clicked, w,
                         [this] { m_protocol.OnClose(); });
        // textEdited reports only typing by the user, so the setText call during loading does not
        // mark the form as changed.
        QObject::connect(m_title, &QLineEdit::textEdited, w, [this] { Changed(); });
        // Unlike textEdited, this signal also comes from changes made in code, so filling or
        // selecting in the list during loading can reach OnQueryChange.
        QObject::connect(m_queries, &QComboBox::currentIndexChanged, w, [this] { m_protocol.OnQueryChange(); });
        return w;
    }

private:
    void Changed()
    {
        // Kinds with this trait off need the separate MarkModified call first; SetModified follows
        // for either setting.
        if (!m_protocol.Traits().setModifiedSetsFlag)
            m_protocol.MarkModified();
        m_protocol.SetModified(true);
    }

    CReportFormProtocol m_protocol;
    QLineEdit* m_title = nullptr;
    QComboBox* m_required = nullptr;
    QComboBox* m_queries = nullptr;
    QString m_savedTitle;
};
