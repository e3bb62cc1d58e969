// The Tree Values dialog in the full client on the demo project: values
// moved between the trees with the mouse, per-source filters, Cancel, the
// Test Plan mode, and the fill without a window that collects every key.
#include "harnessfixture.h"

#include "platform/vex/vextypes.h"
#include "platform/win/scriptedmessageboxes.h"
#include "platform/win/wintypes.h"
#include "tpreports/treevalues.h"

#include <QPushButton>
#include <QTreeWidget>

namespace {

QStringList Texts(const QTreeWidget* tree)
{
    QStringList out;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        out << tree->topLevelItem(i)->text(0);
    return out;
}

QTreeWidgetItem* ItemNamed(const QTreeWidget* tree, const QString& text)
{
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        if (tree->topLevelItem(i)->text(0) == text)
            return tree->topLevelItem(i);
    return nullptr;
}

class TreeValuesTest : public HarnessTest {
protected:
    void TearDown() override
    {
        CTreeValues::SetFilterEditor({});
        HarnessTest::TearDown();
    }

    QString KeyOf(const char* type, const QString& name) const
    {
        return m_server->AssetByName(QLatin1String(type), name)->Key();
    }

    QStringList KeysOf(const char* type) const
    {
        QStringList keys;
        const auto assets = m_server->Assets(QLatin1String(type));
        for (long i = 1; i <= assets->Count(); ++i)
            keys << assets->Item(i)->Key();
        return keys;
    }

    static void Click(QTreeWidget* tree, const QString& text)
    {
        QTreeWidgetItem* item = ItemNamed(tree, text);
        ASSERT_NE(item, nullptr) << text.toStdString();
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
        ASSERT_EQ(tree->currentItem(), item);
    }

    static QPushButton* Button(QDialog* dlg, int id)
    {
        return dlg->findChild<QPushButton*>(QString::number(id));
    }

    static void Press(QDialog* dlg, int id)
    {
        QPushButton* b = Button(dlg, id);
        ASSERT_NE(b, nullptr);
        ASSERT_TRUE(b->isEnabled()) << id;
        QTest::mouseClick(b, Qt::LeftButton);
    }

    // Shows dlg modally; answer runs on the open dialog.
    int Show(CTreeValues& dlg, std::function<void(CTreeValues&, QDialog*)> answer)
    {
        bool seen = false;
        AnswerModal<QDialog>([&](QDialog* w) { answer(dlg, w); }, &seen);
        const int result = dlg.DoModal();
        EXPECT_TRUE(seen);
        return result;
    }
};

// The filters a report had before the dialog survive Cancel: the filter
// array goes back to what it held when the dialog opened.
TEST_F(TreeValuesTest, MovesSourcesFiltersThemAndCancelKeepsTheEarlierFilters)
{
    const QString sheet = KeyOf(vex::type::TestInputSource, QStringLiteral("Shop spreadsheet"));
    const QString model = KeyOf(vex::type::TestInputSource, QStringLiteral("Shop model"));
    auto filters = std::make_shared<CVexVariantArray>();
    filters->Add(QStringLiteral("Name contains Login"), sheet);
    const CVexVariantArray before = *filters;
    QStringList currents;
    CTreeValues::SetFilterEditor([&](QWidget*, const vex::IVexAssetPtr& source, const QString& current) {
        currents << source->Name() + QStringLiteral(": ") + current;
        return QStringLiteral("Folder = %1").arg(source->Name());
    });

    auto moveAndFilter = [&](CTreeValues& d, QDialog* w) {
        EXPECT_EQ(Texts(d.AvailableTree()), (QStringList{"Shop model", "Shop requirements"}));
        EXPECT_EQ(Texts(d.SelectedTree()), QStringList{"Shop spreadsheet"});
        EXPECT_TRUE(Button(w, CTreeValues::IDC_FILTER)->isEnabled());
        Click(d.AvailableTree(), QStringLiteral("Shop model"));
        Press(w, CTreeValues::IDC_ADD);
        EXPECT_EQ(Texts(d.SelectedTree()), (QStringList{"Shop spreadsheet", "Shop model"}));
        EXPECT_EQ(Texts(d.AvailableTree()), QStringList{"Shop requirements"});
        // Two filters of one source leave one entry, with the latest text.
        for (const char* name : {"Shop model", "Shop spreadsheet", "Shop spreadsheet"}) {
            Click(d.SelectedTree(), QLatin1String(name));
            Press(w, CTreeValues::IDC_FILTER);
        }
    };

    // The same moves and filters, ended with the button given.
    const auto run = [&](CTreeValues& dlg, int button) {
        dlg.m_strFieldName = QStringLiteral("Test Input");
        dlg.m_strKeyList = {sheet};
        dlg.m_pFilterArray = filters;
        return Show(dlg, [&](CTreeValues& d, QDialog* w) {
            moveAndFilter(d, w);
            Press(w, button);
        });
    };
    {
        CTreeValues dlg;
        EXPECT_EQ(run(dlg, CTreeValues::IDC_CANCEL), IDCANCEL);
        EXPECT_EQ(dlg.m_strKeyList, QStringList{sheet});
        EXPECT_EQ(*filters, before);
        EXPECT_EQ(dlg.m_pFilterArray, filters);
    }
    EXPECT_EQ(currents, (QStringList{"Shop model: ", "Shop spreadsheet: Name contains Login",
                                     "Shop spreadsheet: Folder = Shop spreadsheet"}));

    currents.clear();
    CTreeValues dlg;
    const int result = run(dlg, CTreeValues::IDC_OK);
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(dlg.m_strKeyList, (QStringList{sheet, model}));
    EXPECT_EQ(dlg.m_nCount, 2);
    ASSERT_EQ(filters->Count(), 2);
    EXPECT_EQ(filters->Value(model).toString(), QStringLiteral("Folder = Shop model"));
    EXPECT_EQ(filters->Value(sheet).toString(), QStringLiteral("Folder = Shop spreadsheet"));
}

// Without an array of its own the dialog makes one on the first filter;
// Cancel gives the caller none back.
TEST_F(TreeValuesTest, CancelDropsAFilterArrayTheDialogMade)
{
    CTreeValues::SetFilterEditor([](QWidget*, const vex::IVexAssetPtr&, const QString&) {
        return QStringLiteral("Name begins REQ");
    });
    CTreeValues dlg;
    dlg.m_strFieldName = QStringLiteral("Test Input");
    const int result = Show(dlg, [&](CTreeValues& d, QDialog* w) {
        EXPECT_FALSE(Button(w, CTreeValues::IDC_FILTER)->isEnabled());
        Press(w, CTreeValues::IDC_ADD_ALL);
        EXPECT_EQ(Texts(d.SelectedTree()).size(), 3);
        Press(w, CTreeValues::IDC_FILTER);
        EXPECT_NE(d.m_pFilterArray, nullptr);
        Press(w, CTreeValues::IDC_CANCEL);
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(dlg.m_pFilterArray, nullptr);
    EXPECT_TRUE(dlg.m_strKeyList.isEmpty());
}

// Test plans: a chosen plan that is gone is dropped without a word, Filter
// never comes on, ">" and "<" without a selected item say so.
TEST_F(TreeValuesTest, TestPlanModeDropsMissingKeysAndNeverFilters)
{
    const QString web = KeyOf(vex::type::TestPlan, QStringLiteral("Web shop"));
    const QString mobile = KeyOf(vex::type::TestPlan, QStringLiteral("Mobile app"));
    CScriptedMessageBoxes boxes;
    boxes.Expect(QStringLiteral("Please select an item."));
    boxes.Expect(QStringLiteral("Please select an item."));
    CTreeValues dlg;
    dlg.m_strFieldName = QStringLiteral("Test Plan");
    dlg.m_strKeyList = {QStringLiteral("999999"), web};
    const int result = Show(dlg, [&](CTreeValues& d, QDialog* w) {
        EXPECT_EQ(Texts(d.SelectedTree()), QStringList{"Web shop"});
        EXPECT_EQ(Texts(d.AvailableTree()), QStringList{"Mobile app"});
        EXPECT_EQ(d.AvailableTree()->currentItem(), nullptr);
        EXPECT_FALSE(Button(w, CTreeValues::IDC_FILTER)->isEnabled());
        Press(w, CTreeValues::IDC_ADD);   // nothing selected in Available
        Press(w, CTreeValues::IDC_ADD_ALL);
        EXPECT_EQ(Texts(d.SelectedTree()), (QStringList{"Web shop", "Mobile app"}));
        Press(w, CTreeValues::IDC_REMOVE_ALL);
        // Moved items go to the end, in their order.
        EXPECT_EQ(Texts(d.AvailableTree()), (QStringList{"Web shop", "Mobile app"}));
        Press(w, CTreeValues::IDC_REMOVE);   // the Selected tree is empty
        Click(d.AvailableTree(), QStringLiteral("Web shop"));
        Press(w, CTreeValues::IDC_ADD);
        EXPECT_FALSE(Button(w, CTreeValues::IDC_FILTER)->isEnabled());
        Press(w, CTreeValues::IDC_OK);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(dlg.m_strKeyList, QStringList{web});
    EXPECT_TRUE(boxes.AllShown());
    EXPECT_NE(web, mobile);
}

// Without a window the dialog collects every key of its mode in the
// project's order; a mode it does not know collects nothing.
TEST_F(TreeValuesTest, FillWithoutTheTreeCollectsEveryKey)
{
    const struct {
        const char* mode;
        const char* type;
    } cases[] = {{"Test Plan", vex::type::TestPlan}, {"Test Input", vex::type::TestInputSource}, {"Owner", nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        CTreeValues dlg;
        dlg.m_bTree = false;
        dlg.m_strFieldName = QLatin1String(c.mode);
        dlg.FillAvailable();
        const QStringList expected = c.type ? KeysOf(c.type) : QStringList{};
        EXPECT_EQ(dlg.m_strKeyList, expected);
        EXPECT_EQ(dlg.m_nCount, int(expected.size()));
        if (c.type)
            EXPECT_GE(expected.size(), 2);
    }
}

} // namespace
