#pragma once
// The item dialogs through the harness: a demo suite open in a suite window
// (its view gives the dialogs the suite's events and read-only state), and
// answers to the dialogs given with real key and mouse events from a timer
// started before the dialog blocks.
#include "tests/harness/harnessfixture.h"

#include "platform/vex/vextypes.h"
#include "platform/win/dialog.h"
#include "suite/suite.h"
#include "suiteedit/scheddoc.h"
#include "suiteedit/scheduleview.h"
#include "app/scheduledocumentopener.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>

class ItemDialogTest : public HarnessTest
{
  protected:
    static inline const QString kEveryKind = QStringLiteral("Load - browse and buy");

    void SetUp() override
    {
        HarnessTest::SetUp();
        OpenSuite(kEveryKind);
    }

    void TearDown() override
    {
        // Nothing may be left waiting for a person.
        if (auto* left = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            ADD_FAILURE() << "a dialog was left open: " << left->windowTitle().toStdString();
            left->reject();
        }
        HarnessTest::TearDown();
    }

    void OpenSuite(const QString& name, bool quiet = true)
    {
        const auto asset = SuiteAssetNamed(m_app->m_spServer, name);
        m_doc = dynamic_cast<CSchedDoc*>(OpenScheduleDocument(asset, FALSE, quiet));
        ASSERT_NE(m_doc, nullptr);
        m_view = m_doc->GetScheduleView();
        ASSERT_NE(m_view, nullptr);
    }

    CSuite& Suite() const { return m_doc->GetSuite(); }

    // Runs answer on the first modal dialog whose title starts with title;
    // a dialog that never comes fails the test, and one the answer left
    // open is closed, so that a fault cannot hang the run.
    static void OnDialog(const QString& title, std::function<void(QDialog*)> answer, bool* seen = nullptr,
                         int limitMs = 10000)
    {
        auto* poll = new QTimer(QCoreApplication::instance());
        auto started = std::make_shared<QElapsedTimer>();
        started->start();
        QObject::connect(poll, &QTimer::timeout, poll, [=] {
            auto* dlg = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (dlg && dlg->windowTitle().startsWith(title)) {
                poll->stop();
                poll->deleteLater();
                if (seen)
                    *seen = true;
                QPointer<QDialog> guard(dlg);
                // CW_KEEP_SHOTS=folder keeps a picture of each dialog as it opens.
                if (const QByteArray keep = qgetenv("CW_KEEP_SHOTS"); !keep.isEmpty())
                    dlg->grab().save(QString::fromLocal8Bit(keep) + QLatin1Char('/') + dlg->windowTitle() +
                                     QStringLiteral(".png"));
                answer(dlg);
                // An answer that failed part way may leave its dialog open:
                // close it rather than hang.
                if (guard && guard->isVisible())
                    QTimer::singleShot(3000, guard, [guard] {
                        if (guard && guard->isVisible()) {
                            ADD_FAILURE() << "the answer left " << guard->windowTitle().toStdString() << " open";
                            guard->reject();
                        }
                    });
                return;
            }
            if (started->elapsed() > limitMs) {
                poll->stop();
                poll->deleteLater();
                ADD_FAILURE() << "no dialog " << title.toStdString() << " came";
                if (dlg)
                    dlg->reject();
            }
        });
        poll->start(20);
    }

    template <class T> static T* Ctrl(QWidget* dlg, int id)
    {
        auto* w = dlg->findChild<T*>(QString::number(id));
        EXPECT_NE(w, nullptr) << "no control " << id;
        return w;
    }

    static void Click(QWidget* dlg, int id)
    {
        auto* b = Ctrl<QAbstractButton>(dlg, id);
        if (!b)
            return;
        ASSERT_TRUE(b->isEnabled()) << "button " << id << " is disabled";
        QTest::mouseClick(b, Qt::LeftButton);
    }

    // Replaces an edit's text as the user does: select all, type.
    static void Type(QWidget* dlg, int id, const QString& text)
    {
        QWidget* w = dlg->findChild<QWidget*>(QString::number(id));
        ASSERT_NE(w, nullptr) << "no control " << id;
        if (auto* c = qobject_cast<QComboBox*>(w); c && c->isEditable())
            w = c->lineEdit();
        w->setFocus();
        // Select everything (as a triple click does) and type over it.
        if (auto* e = qobject_cast<QLineEdit*>(w)) {
            e->selectAll();
            if (!e->text().isEmpty())
                QTest::keyClick(w, Qt::Key_Backspace);
        }
        QTest::keyClicks(w, text);
    }

    // Moves a drop-down list to an index with the keyboard.
    static void ChooseIndex(QWidget* dlg, int id, int index)
    {
        auto* c = Ctrl<QComboBox>(dlg, id);
        ASSERT_NE(c, nullptr);
        c->setFocus();
        QTest::keyClick(c, Qt::Key_Home);
        for (int i = 0; i < index; ++i)
            QTest::keyClick(c, Qt::Key_Down);
        ASSERT_EQ(c->currentIndex(), index);
    }

    static void ClickRow(QListWidget* list, int row, bool twice = false)
    {
        const QPoint at = list->visualItemRect(list->item(row)).center();
        // A double click is a click and then the second press, as the
        // window system delivers it.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        if (twice)
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    }

    static QStringList Rows(const QListWidget* list)
    {
        QStringList rows;
        for (int i = 0; i < list->count(); ++i)
            rows << list->item(i)->text();
        return rows;
    }

    CSchedDoc* m_doc = nullptr;
    CScheduleView* m_view = nullptr;
};
