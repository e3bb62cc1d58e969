#pragma once
// The configuration grid (control 6026): the project's configurations as
// rows and its configuration attributes as columns, with each
// configuration's value of each attribute edited in place and written to the
// datastore by Save.
//
// Layout: row 0 is the header row (attribute names), column 0 the header
// column (configuration names); configurations are rows 1 and up. Each
// attribute takes a pair of columns starting at an odd column: the value,
// typed in place, and a narrow pick cell whose click offers the attribute's
// listed values. A configuration stores its value of an attribute as its
// property named after the attribute; an attribute lists its values in its
// property "Values".
//
//   grid.Load(project);               every configuration and attribute
//   grid.SetReadOnly(!mayChange);
//   ... the user edits; Modified() is emitted; GetModified() is true
//   grid.Save(project);               writes the changed values
//
// Calls that reach the datastore throw _com_error; the grid catches nothing.
#include "platform/vex/vexserver.h"

#include <QTableWidget>

class CVexConfigGrid : public QTableWidget
{
    Q_OBJECT
public:
    static constexpr int kControlId = 6026;
    static constexpr const char* kValuesProperty = "Values";

    explicit CVexConfigGrid(QWidget* parent = nullptr);

    // Unsaved changes are held.
    bool GetModified() const { return m_modified; }
    // A column pair for the attribute at the end (flag 1) unless one of
    // that name is shown; 0 when added, 1 when it was there.
    long AddAttribute(const vex::IVexAssetPtr& attribute, long flag);
    // A row for the configuration at the end unless one of that name is
    // shown; true when added.
    bool AddConfiguration(const vex::IVexAssetPtr& configuration, long flag);
    // The configuration of a row, the attribute of a column (either column
    // of its pair); null outside them.
    vex::IVexAssetPtr GetConfiguration(long row) const;
    vex::IVexAssetPtr GetAttribute(long column) const;
    // Every configuration and attribute of the project, anew; unsaved
    // changes are dropped.
    void Load(const vex::IVexProjectPtr& project);
    // Deletes the asset from the datastore, then its row or column pair.
    void DeleteConfiguration(long row);
    void DeleteAttribute(long column);
    // Writes every changed value, one commit per configuration; 0 on
    // success. A refused write throws; what is not yet written stays
    // marked as changed.
    long Save(const vex::IVexProjectPtr& project);
    // Re-reads the attribute of the column pair (its name and values).
    long UpdateAttributeColumn(long column);
    // Ends an edit in progress, before a column is updated.
    long PrepareColumnUpdate();
    // First column of the attribute of that name; -1 when none.
    long FindAttribute(const QString& name) const;
    void SetReadOnly(bool readOnly);
    bool IsReadOnly() const { return m_readOnly; }
    // The current cell; 0 when there is one, 1 when not (both -1).
    long GetSelectedCell(long& row, long& column) const;
    // Clipboard of the selected value cells (tab-separated text). Paste
    // and Cut change nothing in a read-only grid and answer false.
    bool Copy();
    bool Paste();
    bool Cut();

    // The value cell of a configuration and attribute (both by name).
    QString Value(const QString& configuration, const QString& attribute) const;
    int ConfigurationCount() const { return rowCount() - 1; }
    int AttributeCount() const { return (columnCount() - 1) / 2; }
    // The first column of the pair that holds column.
    static int PairStart(int column) { return column % 2 == 0 ? column - 1 : column; }
    static bool IsValueColumn(int column) { return column >= 1 && column % 2 == 1; }

signals:
    // A context menu was asked for on a cell; x and y in the grid's
    // coordinates, both -1 when asked from the keyboard.
    void ContextMenuRequested(long row, long column, long value, long x, long y);
    // The user changed a value.
    void Modified();

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    struct Column
    {
        vex::IVexAssetPtr attribute;
        QStringList values;
    };
    void Reset();
    void AppendConfigurationRow(const vex::IVexAssetPtr& configuration);
    void AppendAttributePair(const vex::IVexAssetPtr& attribute);
    void FillHeaderCell(int row, int column, const QString& text);
    void FillValueCells(int row);
    // The value cell and pick cell of an attribute's pair in a row.
    void FillPair(int row, int column, const QString& value);
    void SetValue(int row, int column, const QString& text);
    void OnItemChanged(QTableWidgetItem* item);
    void OfferValues(int row, int column);
    void ApplyReadOnly();

    vex::IVexProjectPtr m_project;
    QList<vex::IVexAssetPtr> m_configurations;   // row r is m_configurations[r - 1]
    QList<Column> m_attributes;                  // pair k starts at column 2k + 1
    bool m_modified = false;
    bool m_readOnly = false;
    int m_filling = 0;
};
