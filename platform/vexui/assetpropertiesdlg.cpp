/*
 * Shows one asset's name, description and properties, and stores the edits. The constructor
 * divides the properties: the description and each property with a definition get an editor, and
 * the rest go into a read-only table. m_custom keeps each definition with its editor, so that
 * accept can check the numbers first and only then rename, stage the differences and commit them
 * together. Without the change right the same form opens read-only.
 */
#include "platform/vexui/assetpropertiesdlg.h"

#include "platform/controls/assetref.h"
#include "platform/controls/errortext.h"

#include "platform/controls/localetime.h"
#include "platform/vexui/assetform.h"
#include "platform/vexui/assetnamedlg.h"
#include "platform/vexui/propertynames.h"
#include "platform/vexui/queryeditdlg.h"

#include <QDateTime>
#include <QGuiApplication>
#include <QScreen>

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleValidator>
#include <QLocale>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

const QString CAssetPropertiesDlg::kDescription = QStringLiteral("Description");

CAssetPropertiesDlg::CAssetPropertiesDlg(const QString& caption, vex::IVexAssetPtr asset,
                                         const vex::IVexProjectPtr& project, QWidget* parent)
    : QDialog(parent), m_asset(std::move(asset)), m_project(project), m_name(new QLineEdit(this)),
      m_description(new QPlainTextEdit(this)), m_values(new QTableWidget(this)), m_error(new QLabel(this))
{
    // Every way to the dialog titles it alike: by the name of the type.
    setWindowTitle(caption.isEmpty() ? tr("%1 Properties").arg(CVexPropertyNames::AssetTypeLabel(m_asset->Type()))
                                     : caption);
    // Decided once for the whole form; accept asks again before it stores. A null project or a
    // failed query gives a read-only dialog.
    try {
        m_editable = project && project->CurrentUser()->HasRight(m_asset->Type(), vex::right::Change) != 0;
    } catch (const _com_error&) {
        m_editable = false;
    }
    m_name->setText(m_asset->Name());
    m_name->setReadOnly(!m_editable);
    m_name->setMaxLength(vex::kMaxNameLength);
    m_description->setPlainText(m_asset->Property(kDescription).toString());
    m_description->setReadOnly(!m_editable);
    auto* form = new QFormLayout;
    form->addRow(tr("&Name:"), m_name);
    form->addRow(tr("Type:"), new QLabel(CVexPropertyNames::AssetTypeLabel(m_asset->Type()), this));
    QString path;
    // A path that cannot be read leaves the location blank instead of keeping the dialog from
    // opening.
    try {
        path = m_asset->FullPath();
    } catch (const _com_error&) {
    }
    form->addRow(tr("Location:"), new QLabel(path, this));
    form->addRow(tr("Key:"), new QLabel(m_asset->Key(), this));
    form->addRow(tr("&Description:"), m_description);

    QStringList keys = m_asset->PropertyNames();
    // What remains in keys ends up in the table, so each property that gets an editor is taken
    // out.
    keys.removeAll(kDescription);
    QList<vex::PropertyDefinition> definitions;
    try {
        // If this fails, the custom properties remain in keys and appear as plain table rows.
        definitions = project ? project->PropertyDefinitions(m_asset->Type()) : QList<vex::PropertyDefinition>{};
    } catch (const _com_error&) {
        // Shown without them.
    }
    for (const vex::PropertyDefinition& d : definitions) {
        keys.removeAll(d.name);
        const QVariant stored = m_asset->Property(d.name);
        // The default is only displayed, not stored: with no stored value and a default of "Low",
        // the editor shows "Low" and the asset still holds nothing.
        const QString value = stored.isValid() ? stored.toString() : d.defaultValue;
        QWidget* editor = nullptr;
        if (d.kind == vex::PropertyDefinition::Choice) {
            auto* box = new QComboBox(this);
            // The blank entry lets the user clear the choice and stands for an empty value.
            box->addItem(QString());
            box->addItems(d.choices);
            if (!value.isEmpty() && !d.choices.contains(value))
                box->addItem(value);   // a value stored before the choices changed
            // findText gives -1 for a text it does not find, which would leave the box without a
            // selection; max turns that into the blank entry at 0.
            box->setCurrentIndex(std::max(0, box->findText(value)));
            box->setEnabled(m_editable);
            editor = box;
        } else {
            auto* line = new QLineEdit(value, this);
            line->setReadOnly(!m_editable);
            line->setMaxLength(vex::kMaxNameLength * 8);
            if (d.kind == vex::PropertyDefinition::Number) {
                auto* number = new QDoubleValidator(line);
                number->setLocale(QLocale::c());
                line->setValidator(number);
            }
            editor = line;
        }
        editor->setObjectName(d.name);
        form->addRow(d.name + QLatin1Char(':'), editor);
        // Definition and editor stay paired in form order, which is also the order in which accept
        // checks them.
        m_custom << qMakePair(d, editor);
    }
    QList<QPair<QString, QString>> rows;
    for (const QString& key : keys) {
        const QVariant value = m_asset->Property(key);
        rows << qMakePair(key, value.metaType().id() == QMetaType::QDateTime
                                   ? LocaleDateTimeText(value.toDateTime())
                                   : PropertyValueText(project, m_asset->Type(), key, value));
    }
    // Sorted by the displayed label under the locale's rules, since the raw key may differ from
    // what the user reads.
    std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) {
        return CVexPropertyNames::AssetPropertyLabel(a.first).localeAwareCompare(
                   CVexPropertyNames::AssetPropertyLabel(b.first)) < 0;
    });
    m_values->setColumnCount(2);
    m_values->setHorizontalHeaderLabels({tr("Property"), tr("Value")});
    m_values->setRowCount(int(rows.size()));
    m_values->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_values->verticalHeader()->hide();
    m_values->horizontalHeader()->setStretchLastSection(true);
    for (int r = 0; r < rows.size(); ++r) {
        auto* label = new QTableWidgetItem(CVexPropertyNames::AssetPropertyLabel(rows[r].first));
        // The label may be a translated or friendlier text, so the tooltip gives the key itself.
        label->setToolTip(rows[r].first);
        m_values->setItem(r, 0, label);
        auto* value = new QTableWidgetItem(rows[r].second);
        value->setToolTip(rows[r].second);
        m_values->setItem(r, 1, value);
    }
    m_values->resizeColumnsToContents();
    m_error->setWordWrap(true);
    m_error->hide();
    auto* buttons = new QDialogButtonBox(
        m_editable ? QDialogButtonBox::Ok | QDialogButtonBox::Cancel : QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CAssetPropertiesDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CAssetPropertiesDlg::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    // The values get the room; the description scrolls past a few lines.
    m_description->setFixedHeight(m_description->fontMetrics().lineSpacing() * 4 + 2 * m_description->frameWidth() + 8);
    layout->addWidget(m_values, 1);
    layout->addWidget(m_error);
    layout->addWidget(buttons);
    // Wide enough for the names and values, within the screen.
    const int content = m_values->columnWidth(0) + m_values->columnWidth(1) + 2 * m_values->frameWidth() +
                        layout->contentsMargins().left() + layout->contentsMargins().right() + 24;
    // Without a parent the primary screen sets the limit; if there is no screen at all, 1000
    // pixels do.
    QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    const int room = screen ? screen->availableGeometry().width() * 9 / 10 : 1000;
    // On a screen 1920 wide, room is 1728, so content of 600 is kept and content of 2000 is cut to
    // 1728. The inner max keeps the upper bound from falling below 420, as std::clamp requires.
    resize(std::clamp(content, 420, std::max(420, room)), 420);
}

void CAssetPropertiesDlg::accept()
{
    // A read-only dialog closes without storing anything.
    if (!m_editable) {
        QDialog::accept();
        return;
    }
    const QString name = m_name->text().trimmed();
    if (!assetform::CheckName(name, m_error))
        return;
    // All numbers are checked before the asset is touched, so a bad one in the last field leaves
    // no rename or staged value behind.
    for (const auto& [definition, editor] : m_custom) {
        const QString text = EditorText(editor).trimmed();
        bool ok = true;
        // An empty text passes, which allows a number to be cleared.
        if (definition.kind == vex::PropertyDefinition::Number && !text.isEmpty())
            text.toDouble(&ok);
        // The validator lets unfinished input such as "-" stand while typing, so the text still
        // needs this check.
        if (!ok) {
            assetform::ShowError(m_error, tr("\"%1\" must be a number.").arg(definition.name));
            editor->setFocus();
            return;
        }
    }
    try {
        if (!assetform::CheckChangeRight(m_project, m_asset, m_error))
            return;
        // Done before any value is staged, so a refused name leaves nothing to undo.
        if (name != m_asset->Name())
            m_asset->Rename(name);
        bool changed = false;
        const QString description = m_description->toPlainText();
        // Compared with the stored text, so an unchanged description is not staged.
        if (description != m_asset->Property(kDescription).toString()) {
            m_asset->SetProperty(kDescription, description);
            changed = true;
        }
        for (const auto& [definition, editor] : m_custom) {
            const QString text = EditorText(editor).trimmed();
            const QVariant stored = m_asset->Property(definition.name);
            // An untouched default stays a default until someone sets it.
            if (stored.isValid() ? text == stored.toString() : text == definition.defaultValue)
                continue;
            // Numbers are staged as the typed text as well, so "2.50" keeps its last zero.
            m_asset->SetProperty(definition.name, text);
            changed = true;
        }
        // A rename alone needs no commit here, and an untouched form stores nothing.
        if (changed)
            m_asset->Commit();
    } catch (const _com_error& e) {
        // Without this, values staged before the failure would stay on the asset and blur the
        // comparison with stored values at the next OK.
        DropStaged(m_asset);
        // The dialog stays open with what was typed.
        m_error->setText(ErrorText(e));
        m_error->show();
        return;
    }
    QDialog::accept();
}

QWidget* CAssetPropertiesDlg::CustomEditor(const QString& name) const
{
    // The match is exact, including case; a name without a definition gives null. The editors are
    // children of the dialog, so the caller must not delete them.
    for (const auto& entry : m_custom)
        if (entry.first.name == name)
            return entry.second;
    return nullptr;
}

QString CAssetPropertiesDlg::EditorText(const QWidget* editor)
{
    // Covers the two kinds of editor that the constructor makes; another widget, or null, gives an
    // empty text.
    if (auto* box = qobject_cast<const QComboBox*>(editor))
        return box->currentText();
    if (auto* line = qobject_cast<const QLineEdit*>(editor))
        return line->text();
    return {};
}
